// Replays that change barlines elsewhere in the score part: measure numbers,
// the controller points keyed by them and the barlines' extents follow.

#include <map>

#include "store/edits/Barlines.h"
#include "store/edits/MeasureNumbers.h"
#include "store/records/RecordLayouts.h"
#include "tests/store/undo/UndoFixture.h"

namespace lyr::test {
namespace {

using namespace layout;

// One score part of three systems, one staff each (40 high, origin at page x
// 50, right end at 2400), each holding four measures that end at a barline;
// measures numbered.
class UndoRenumberTest : public UndoFixture {
protected:
    static constexpr int kHeight = 40;
    static constexpr int kLeft = 50;

    void SetUp() override {
        UndoFixture::SetUp();
        if (HasFatalFailure()) return;
        auto types = EmfStaffTypeTable(data);
        fld::SetU16(types, stafftypes::kCount, 1);
        fld::SetU16(types, stafftypes::Entry(0) + stafftypes::kLines, 5);
        fld::SetU16(types, stafftypes::Entry(0) + stafftypes::kTypeSize, kHeight);
        fld::SetU16(types, stafftypes::Entry(0) + stafftypes::kSpacing, 10);
        AddPart("Piano", 1, {1, 1, 1});
        if (HasFatalFailure()) return;
        // Anchor ids run on through the whole part: 1 to 4 in the first system, 5 to 8 in the
        // second, 9 to 12 in the third. m_anchorSystem keeps the system of each, so a logged
        // renumbering can be traced to its system by id alone.
        std::uint16_t anchor = 1;
        for (int system = 0; system < 3; ++system) {
            // Put inserts through row 0, so row 0 has to stand on the system's staff before the
            // first chord goes in.
            ASSERT_EQ(SeekTo(0, 0, 0, system, 0), kDepthStaff);
            for (const auto& [chordX, barlineX] : {std::pair{100, 500}, {600, 1000}, {1100, 1500}, {1600, 2300}}) {
                PutChord(chordX);
                const int barline = Put(kTypeBarl, barlineX);
                SetField(Record(barline), rec::barl::kKind, rec::barl::kSingle);
                SetField(Record(barline), rec::barl::kAnchorId, anchor);
                m_anchorSystem[anchor++] = system;
            }
        }
        ASSERT_EQ(EmfNumberMeasures(data, 0), 1);
        // The first barline of the part carries 2, and the last barline of a system carries its
        // number negated. The first system takes 2, 3, 4 and -5, so the second goes on with 6, 7,
        // 8 and -9.
        ASSERT_EQ(Numbers(1), (std::vector<int>{6, 7, 8, -9}));
        Baseline();
    }

    // Looked up anew on each call, so that no span has to be kept across an insert.
    std::span<std::uint8_t> Block() const { return EmfCurrentStaffBlock(data, 0); }
    std::span<std::uint8_t> Record(int offset) const {
        auto stream = Block().subspan(staff::kStream);
        const auto at = static_cast<std::size_t>(offset);
        // The byte at offset 4 of a record is its length, so the span covers this record and stops
        // before the next.
        return stream.subspan(at, stream[at + 4]);
    }
    // A record with a box over the staff's height just before the system end.
    int Put(int type, int left) {
        // The new record goes in where the system end stands and pushes that end back. Successive
        // calls therefore append in order, and the offset read here is the new record's own.
        const int at = fld::U16(Block(), staff::kSendOffset);
        CursorRow(data, 0).SetCurrentRecord(at);
        if (!EmfInsertRecord(data, 0, TypeSize(type), type)) {
            ADD_FAILURE() << "insert of type " << type << " refused";
            return -1;
        }
        if (TypeHasBox(type)) {
            // The top is laid at 0. The realignment tests rely on this, because a barline that was
            // realigned has its top at -20 instead.
            WriteRect16(Record(at), rec::hdr::kBoxOffset,
                        {static_cast<std::int16_t>(left), 0, static_cast<std::int16_t>(left + 2),
                         static_cast<std::int16_t>(kHeight)});
        }
        return at;
    }
    // The records must follow each other as chord, stem, note. Each Put appends, so an offset
    // returned earlier still points at its record when the fields are filled in.
    void PutChord(int left) {
        const int chord = Put(kTypeVrte, left);
        SetField(Record(chord), rec::vrte::kStemCount, 1);
        const int stem = Put(kTypeStem, left);
        SetField(Record(stem), rec::stem::kStemBits, 1 << 4);
        SetField(Record(stem), rec::stem::kDuration, 4);
        Put(kTypeNote, left);
    }
    // Uses row 3, so that row 0, which decides what a snapshot records, stays where the test put
    // it. The walk ends when NextElement returns a negative offset.
    std::vector<int> Barlines(int system) {
        EXPECT_EQ(SeekTo(3, 0, 0, system, 0), kDepthStaff);
        const StaffStreamView view(EmfCurrentStaffBlock(data, 3));
        std::vector<int> offsets;
        for (int at = 0; at >= 0; at = view.NextElement(at)) {
            if (view.TypeAt(at) == kTypeBarl) offsets.push_back(at);
        }
        return offsets;
    }
    // The system's numbers as a reader sees them: what an edit left owed is numbered first.
    std::vector<int> Numbers(int system) {
        EmfEnsureAllMeasureNumbers(data);
        std::vector<int> numbers;
        for (const int at : Barlines(system)) {
            const StaffStreamView view(EmfCurrentStaffBlock(data, 3));
            numbers.push_back(GetField(view.Stream().subspan(static_cast<std::size_t>(at),
                                                             static_cast<std::size_t>(view.LengthAt(at))),
                                       rec::barl::kMeasure.field));
        }
        return numbers;
    }
    // The renumbering of the second system's controller points, by anchor id.
    std::map<int, std::pair<int, int>> SecondSystemRekeys() const {
        // One pair is kept per anchor, the last one logged, so a test clears the log before the
        // replay it looks at. Ids that SetUp did not hand out are passed over.
        std::map<int, std::pair<int, int>> rekeys;
        for (const MeasureRenumber& change : midi.rekeyed) {
            const auto system = m_anchorSystem.find(change.anchorId);
            if (system != m_anchorSystem.end() && system->second == 1) {
                rekeys[change.anchorId] = {change.oldNumber, change.newNumber};
            }
        }
        return rekeys;
    }

    // A barline inserted into the first system as a step of `marker`.
    void InsertBarlineStep(int marker) {
        // The snapshots are taken from row 0's place, so it has to stand in the first system
        // before the edit begins.
        ASSERT_EQ(SeekTo(0, 0, 0, 0, 0), kDepthStaff);
        ASSERT_EQ(EmfPushCursorSnapshot(header, marker), 1);
        const CShortRect rect = ReadRect16(Block(), staff::kRect);
        // The point is in page coordinates: x is 50 + 300 = 350, which is 300 into the staff and
        // so between the chord at 100 and the barline at 500. A result of 0xFFFF means that
        // nothing was inserted.
        ASSERT_NE(EmfInsertBarlineAtPoint(data, PackStaffPoint(kLeft + 300, (rect.top + rect.bottom) / 2),
                                          rec::barl::kSingle),
                  0xFFFF);
        // Row 0 goes back to the same staff so that the group recorded after the edit covers the
        // same systems as the one before it.
        ASSERT_EQ(SeekTo(0, 0, 0, 0, 0), kDepthStaff);
        ASSERT_EQ(EmfPushLevelSnapshots(header, marker), 1);
        ASSERT_EQ(Numbers(1), (std::vector<int>{7, 8, 9, -10}));
    }

private:
    std::map<int, int> m_anchorSystem;
};

TEST_F(UndoRenumberTest, UndoAndRedoOfASystemStepRenumberTheFollowingSystems) {
    InsertBarlineStep(kUndoSystem);
    // Drops what the insertion itself logged, so that the pairs compared below come from the undo.
    midi.rekeyed.clear();

    ASSERT_EQ(EmfUndo(header, nullptr), kUndoSystem);
    EXPECT_EQ(Numbers(0), (std::vector<int>{2, 3, 4, -5}));
    EXPECT_EQ(Numbers(1), (std::vector<int>{6, 7, 8, -9}));
    // Each pair is the old and the new number. Anchor 5 goes from 7 back to 6, and anchor 8, at
    // the system's last barline, from -10 to -9 with its sign kept.
    EXPECT_EQ(SecondSystemRekeys(), (std::map<int, std::pair<int, int>>{
                                        {5, {7, 6}}, {6, {8, 7}}, {7, {9, 8}}, {8, {-10, -9}}}))
        << "the controller points keyed by the second system's measures come back";

    midi.rekeyed.clear();
    ASSERT_EQ(EmfRedo(header, nullptr), kUndoSystem);
    EXPECT_EQ(Numbers(1), (std::vector<int>{7, 8, 9, -10}));
    EXPECT_EQ(SecondSystemRekeys().size(), 4u);
}

TEST_F(UndoRenumberTest, UndoOfASystemStepRealignsTheSystemsBarlines) {
    InsertBarlineStep(kUndoSystem);
    ASSERT_EQ(EmfUndo(header, nullptr), kUndoSystem);
    for (const int at : Barlines(0)) {
        EXPECT_EQ(StaffStreamView(EmfCurrentStaffBlock(data, 3)).BoxAt(at).top, -kHeight / 2)
            << "the one staff of the system is the first: its barlines reach half a staff above it";
    }
}

TEST_F(UndoRenumberTest, RedoOfATwoSystemStepRenumbers) {
    // With row 0 in the first system this marker records the second one too, while the third is in
    // no snapshot.
    InsertBarlineStep(kUndoTwoSystems);
    ASSERT_EQ(EmfUndo(header, nullptr), kUndoTwoSystems);
    // Both systems come back from their snapshots; the third is numbered
    // again (as any later edit of the part would).
    EXPECT_EQ(Numbers(1), (std::vector<int>{6, 7, 8, -9}));
    ASSERT_EQ(EmfNumberMeasures(data, 0), 1);
    ASSERT_EQ(Numbers(2), (std::vector<int>{10, 11, 12, -13}));
    ASSERT_EQ(EmfRedo(header, nullptr), kUndoTwoSystems);
    // The first system now has five barlines, 2 to -6. The third has no snapshot to come back
    // from, so its move from 10 to 11 shows that the redo led to a renumbering.
    EXPECT_EQ(Numbers(0), (std::vector<int>{2, 3, 4, 5, -6}));
    EXPECT_EQ(Numbers(1), (std::vector<int>{7, 8, 9, -10}));
    EXPECT_EQ(Numbers(2), (std::vector<int>{11, 12, 13, -14}));
}

TEST_F(UndoRenumberTest, RedoOfAVersionRealignsItsBarlines) {
    ScoreData work = MakeWorkScore();
    ASSERT_TRUE(work);
    ASSERT_TRUE(CommitVersion());
    // The commit made another version active. Barlines reads through `data`, so `data` has to
    // follow here, and again through the out parameter of the undo and redo below.
    data = Active();
    // The new version's barlines are left with the boxes the records were laid with.
    ASSERT_EQ(EmfUndo(header, &data), kUndoVersion);
    ASSERT_EQ(EmfRedo(header, &data), kUndoVersion);
    for (int system = 0; system < 3; ++system) {
        for (const int at : Barlines(system)) {
            EXPECT_EQ(StaffStreamView(EmfCurrentStaffBlock(data, 3)).BoxAt(at).top, -kHeight / 2)
                << "system " << system;
        }
    }
}

}  // namespace
}  // namespace lyr::test
