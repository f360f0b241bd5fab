/*
 * Checks how selection marks are set, cleared and looked up at block and record level. A block
 * carries its mark as kBlockSelected in its first byte, a record as bit 0 of its flags in the
 * staff stream. The level tests build a tree of pages, systems and staves and mark from row 0's
 * position downward, while the range and staff tests work on one stream whose records are
 * addressed by offset. Searches for selected stems depend on both kinds of mark, so the two have
 * to be kept in step.
 */
#include <gtest/gtest.h>

#include <vector>

#include "store/blocks/BlockFields.h"
#include "store/blocks/ScopeWalk.h"
#include "store/blocks/StaffWalk.h"
#include "store/clipboard/SelectionMarks.h"
#include "store/cursor/CursorRow.h"
#include "tests/store/edits/ChordStreamFixture.h"

namespace lyr::test {
namespace {

using namespace layout;

// Two pages of three systems of two staves; every staff holds one chord.
class SelectionLevelsTest : public ScoreFixture {
protected:
    void SetUp() override {
        ScoreFixture::SetUp();
        // A fatal assertion in the base SetUp ends only that function, so the failure is tested
        // here before the score is used.
        if (HasFatalFailure()) return;
        AddPart("Piano", 2, {2, 2, 2});
        ForEachStaff(data, [this](const StaffPlace& place, MemBlock) {
            SeekTo(0, place.part, place.page, place.system, place.staff);
            // The row's current record is put on the offset held in kSendOffset first, because the
            // insertion works from the row's position.
            CursorRow(data, 0).SetCurrentRecord(fld::U16(EmfCurrentStaffBlock(data, 0), staff::kSendOffset));
            EXPECT_NE(EmfInsertRecord(data, 0, TypeSize(kTypeDyns), kTypeDyns), nullptr);
            return true;
        });
    }

    static bool Marked(std::span<const std::uint8_t> bytes) { return !bytes.empty() && (bytes[0] & kBlockSelected); }

    // Per system of the part, page by page: the system's mark; per staff: its
    // mark and whether every record of it is marked.
    struct Marks {
        std::vector<bool> pages, systems, staves, records;
    };
    // Goes through the child tables of part 0 and uses no cursor row, so reading the marks cannot
    // disturb the row 0 position that the tests check afterwards. The lists are flat: a system's
    // index is page * 3 + system and a staff's is that * 2 + staff, so page 1, system 0, staff 1
    // is entry 7.
    Marks Read() const {
        Marks m;
        ChildTable pages = ChildrenOfBlock(ChildrenOfBlock(data.Bytes(), kLevelPart).Child(0).Bytes(), kLevelPage);
        for (int g = 0; g < pages.Count(); ++g) {
            m.pages.push_back(Marked(pages.Child(g).Bytes()));
            ChildTable systems = ChildrenOfBlock(pages.Child(g).Bytes(), kLevelSystem);
            for (int s = 0; s < systems.Count(); ++s) {
                m.systems.push_back(Marked(systems.Child(s).Bytes()));
                ChildTable staves = ChildrenOfBlock(systems.Child(s).Bytes(), kLevelStaff);
                for (int t = 0; t < staves.Count(); ++t) {
                    auto block = staves.Child(t).Bytes();
                    m.staves.push_back(Marked(block));
                    const StaffStreamView view(block);
                    bool all = true;
                    // The walk starts at offset 0 and ends when NextRecord goes negative, so the
                    // records that open and close the stream count too.
                    for (int at = 0; at >= 0; at = view.NextRecord(at)) {
                        // Byte 5 holds the record's flags; one record without bit 0 makes the
                        // whole staff count as unmarked.
                        all = all && (view.Stream()[static_cast<std::size_t>(at) + 5] & 1);
                    }
                    m.records.push_back(all);
                }
            }
        }
        return m;
    }
};

TEST_F(SelectionLevelsTest, LevelMarksReachWhatLiesBelowAndKeepRowZero) {
    // Level 128 from staff 1 of system 1 on page 0: that system, its staves and records.
    ASSERT_EQ(SeekTo(0, 0, 0, 1, 1), kDepthStaff);
    EXPECT_EQ(EmfSetSelectionBelow(data, kDepthSystem, 1), 1);
    Marks m = Read();
    EXPECT_EQ(m.systems, (std::vector<bool>{false, true, false, false, false, false}));
    EXPECT_EQ(m.staves, (std::vector<bool>{false, false, true, true, false, false, false, false, false, false, false,
                                           false}));
    EXPECT_EQ(m.records, m.staves);
    // Marks spread downward only: the page that holds the marked system stays clear.
    EXPECT_EQ(m.pages, (std::vector<bool>{false, false}));
    EXPECT_EQ(EmfCursorDepth(data, 0), kDepthStaff);
    EXPECT_EQ(EmfCurSystem(data, 0), 1);
    EXPECT_EQ(EmfCurStaff(data, 0), 1);

    // Cleared again at the score level.
    EXPECT_EQ(EmfSetSelectionBelow(data, kDepthScore, 0), 1);
    m = Read();
    EXPECT_EQ(m.systems, std::vector<bool>(6, false));
    EXPECT_EQ(m.records, std::vector<bool>(12, false));
}

TEST_F(SelectionLevelsTest, FromTheThirdSystemMarksStavesAndPagesButNoSystemBlock) {
    ASSERT_EQ(SeekTo(0, 0, 0, 2), kDepthSystem);
    // The scope runs from system 2 to the end of the part, so staves from 2 * 2 = 4 onward are
    // marked. Page 0 gets its mark too, although its first two systems lie outside the scope.
    EmfSetSelectionBelow(data, kScopeFromSystem, 1);
    const Marks m = Read();
    EXPECT_EQ(m.pages, (std::vector<bool>{true, true}));
    EXPECT_EQ(m.systems, std::vector<bool>(6, false));
    EXPECT_EQ(m.staves, (std::vector<bool>{false, false, false, false, true, true, true, true, true, true, true, true}));
    EXPECT_EQ(m.records, m.staves);
}

TEST_F(SelectionLevelsTest, ALevelDeeperThanRowZeroChangesNothing) {
    struct Case {
        int level;
        int depth;  // row 0 sought to page (64) or system (128)
    };
    for (const Case c : {Case{kDepthStaff, kDepthSystem}, Case{kDepthSystem, kDepthPage},
                         Case{kScopeFromSystem, kDepthPage}, Case{3, kDepthSystem}}) {
        SCOPED_TRACE(c.level);
        ASSERT_EQ(c.depth == kDepthPage ? SeekTo(0, 0, 1) : SeekTo(0, 0, 1, 0), c.depth);
        // A refused call answers row 0's depth, 64 or 128, so a nonzero result does not prove that
        // anything was marked; success is 1.
        EXPECT_EQ(EmfSetSelectionBelow(data, c.level, 1), c.depth);
        const Marks m = Read();
        EXPECT_EQ(m.staves, std::vector<bool>(12, false));
        EXPECT_EQ(m.pages, (std::vector<bool>{false, false}));
    }
}

class SelectStaffRangeTest : public ChordStreamFixture {
protected:
    int SelectedBit(int at) const { return GetField(Record(at), rec::hdr::kFlags) & 1; }
};

TEST_F(SelectStaffRangeTest, AVoiceMaskTakesOneStemWithItsNotesAndAttachments) {
    // The stream order matters: what follows a stem, up to the next stem, belongs to it. So the
    // beam and note0 go with stem0, and note1 and the tie with stem1.
    const int clef = Append(kTypeClef, 10, 20);
    const int chord = AddChord(100, 140, 2);
    const int stem0 = AddStem(1);
    const int beam = Append(kTypeBeaMember);
    const int note0 = AddNote(130);
    const int stem1 = AddStem(1);
    // This puts the second stem outside the mask below, whose entry for voice 1 is 0.
    SetField(Record(stem1), rec::stem::kVoice, 1);
    const int note1 = AddNote(126);
    const int tie1 = Append(kTypeTieb, 100, 120);

    const VoiceMask mask{1, 0, 0, 0};
    // The chord is marked along with its stem but left out of the count: stem0, beam and note0
    // make 3.
    EXPECT_EQ(EmfSelectStaffRange(Block(), 0, Send(), &mask, 0, 1), 3);
    EXPECT_EQ(SelectedBit(chord), 1);
    for (int at : {stem0, beam, note0}) EXPECT_EQ(SelectedBit(at), 1) << at;
    for (int at : {clef, stem1, note1, tie1}) EXPECT_EQ(SelectedBit(at), 0) << at;
    EXPECT_EQ(Block()[staff::kFlags] & kBlockSelected, kBlockSelected);

    // Clearing counts the same records and clears the staff mark.
    EXPECT_EQ(EmfSelectStaffRange(Block(), 0, Send(), &mask, 0, 0), 3);
    EXPECT_EQ(SelectedBit(stem0), 0);
    EXPECT_EQ(Block()[staff::kFlags] & kBlockSelected, 0);

    // Without a mask every stem goes, and `others` takes the clef; `from` passes records over.
    EXPECT_EQ(EmfSelectStaffRange(Block(), clef, clef, nullptr, 1, 1), 1);
    EXPECT_EQ(SelectedBit(clef), 1);
    // Both stems are taken with what hangs on them, three records each; the chord is again not
    // counted.
    EXPECT_EQ(EmfSelectStaffRange(Block(), chord, Send(), nullptr, 0, 1), 6);
}

TEST_F(SelectStaffRangeTest, AZeroLengthRecordEndsTheWalkWithoutTouchingTheStaffMark) {
    const int first = Append(kTypeDyns, 10, 20);
    const int broken = Append(kTypeDyns, 30, 40);
    Append(kTypeDyns, 50, 60);
    // Byte 4 is the record's length; at 0 a walk could not move on, so it has to stop there or
    // loop forever.
    Stream()[static_cast<std::size_t>(broken) + 4] = 0;
    // The end offset lies far past the data, so the broken record and not the range ends the walk.
    // The result is 0 even though an earlier record was marked, so 0 does not mean the stream is
    // unchanged.
    EXPECT_EQ(EmfSelectStaffRange(Block(), 0, 0x7FFF, nullptr, 1, 1), 0);
    EXPECT_EQ(SelectedBit(first), 1) << "records before the broken one keep their marks";
    EXPECT_EQ(Block()[staff::kFlags] & kBlockSelected, 0);
}

TEST_F(SelectStaffRangeTest, SelectedStemsAreFoundWithoutMovingRowZero) {
    const int chord = AddChord(100, 140);
    const int stem = AddStem(1);
    AddNote(130);
    OnChord(chord);
    // A snapshot of the walk fields, compared at the end to show that the searches leave row 0
    // where it was.
    const std::vector<int> before = WalkFields();
    EXPECT_EQ(EmfHasSelectedStems(data), 0);

    // A marked stem counts only in a staff that is searched (its own or its system's mark).
    SetField(Record(stem), rec::hdr::kFlags, 1);
    EXPECT_EQ(EmfHasSelectedStems(data), 0);
    Block()[staff::kFlags] = kBlockSelected;
    EXPECT_EQ(EmfHasSelectedStems(data), 1);
    SetField(Record(stem), rec::hdr::kFlags, 0);
    // The staff's mark alone is not enough; it only makes the search look inside for a marked
    // stem.
    EXPECT_EQ(EmfHasSelectedStems(data), 0);
    CursorRow(data, 0).LevelBytes(kLevelSystem)[0] = kBlockSelected;
    // The stem's own bit is 0 by now, so it is the system's mark that makes its stems count as
    // selected.
    EXPECT_EQ(EmfHasSelectedStems(data), 1);
    EXPECT_EQ(WalkFields(), before);
    EXPECT_EQ(EmfCurStaff(data, 0), 0);
}

}  // namespace
}  // namespace lyr::test

namespace lyr::test {
namespace {

class StaffSelectionTest : public ChordStreamFixture {
protected:
    int SelectedBit(int at) const { return GetField(Record(at), rec::hdr::kFlags) & 1; }
};

// Every record of the stream takes or loses its mark, whatever else its flags hold.
TEST_F(StaffSelectionTest, EveryRecordIsMarkedOrClearedAndOtherFlagsStay) {
    const int clef = Append(kTypeClef, 10, 20);
    const int chord = AddChord(100, 140, 1);
    const int stem = AddStem(1);
    const int note = AddNote(130);
    // A flag unrelated to selection is set beforehand, so that a call writing the whole flags
    // field instead of one bit would be noticed.
    SetField(Record(stem), rec::hdr::kFlags, rec::stem::kEditedByNoteEditor);
    const int records = EmfSetStaffSelection(Block(), 1);
    EXPECT_GE(records, 6);  // "sbeg", clef, chord, stem, note, "send"
    for (int at : {0, clef, chord, stem, note, Send()}) EXPECT_EQ(SelectedBit(at), 1) << at;
    // Clearing visits the same records as marking, so both directions return the same count.
    EXPECT_EQ(EmfSetStaffSelection(Block(), 0), records);
    for (int at : {0, clef, chord, stem, note, Send()}) EXPECT_EQ(SelectedBit(at), 0) << at;
    EXPECT_EQ(GetField(Record(stem), rec::hdr::kFlags), rec::stem::kEditedByNoteEditor);
}

TEST_F(StaffSelectionTest, AZeroLengthRecordEndsTheWalk) {
    const int first = Append(kTypeDyns, 10, 20);
    const int broken = Append(kTypeDyns, 30, 40);
    const int after = Append(kTypeDyns, 50, 60);
    Stream()[static_cast<std::size_t>(broken) + 4] = 0;
    EmfSetStaffSelection(Block(), 1);
    EXPECT_EQ(SelectedBit(first), 1);
    // Without a length to step by, the walk cannot reach the record behind the broken one.
    EXPECT_EQ(SelectedBit(after), 0);
    EXPECT_TRUE(EmfSetStaffSelection({}, 1) == 0) << "no block, nothing marked";
}

}  // namespace
}  // namespace lyr::test
