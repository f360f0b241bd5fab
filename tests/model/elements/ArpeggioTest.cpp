/*
 * Checks that arpeggios keep in step with their chords when they are fitted, inserted from a
 * selection, relinked, detached, deleted and dragged. The tests write chord, stem, note and
 * arpeggio records straight into a three-staff score, call the element or a store function on
 * them, and read the fields back. An arpeggio over two staves is two records, one on each staff,
 * that share an id and a staff range. Records are addressed through cursor row 0, so an offset
 * counts only while that row stands on its staff, and inserting or removing an arpeggio shifts the
 * offsets after it.
 */
#include "model/elements/ArpeggioElement.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "model/elements/ChordElements.h"
#include "model/elements/ElementScoreLink.h"
#include "platform/core/MemBlock.h"
#include "store/edits/StaffRecordRemoval.h"
#include "store/records/StaffStream.h"
#include "tests/model/support/HandleFixture.h"
#include "tests/model/support/RecordingElementLayout.h"

namespace lyr {
namespace {

using namespace layout;

class ArpeggioTest : public test::HandleFixture {
protected:
    void SetUp() override {
        HandleFixture::SetUp();
        // A failed ASSERT in the base SetUp only leaves that function, so without this check the
        // build would go on over a fixture that is not ready.
        if (HasFatalFailure()) return;
        Build({kStaves});
        MakeScore(kStaves);
        // Measuring the glyph needs the score object, so it comes last; the expected boxes are
        // worked out from this width.
        g = ArpeggioGlyphWidth(score.get(), 0);
    }
    static constexpr int kStaves = 3;

    // A chord at `left`..`left + 10` of one stem with `notes` notes, its stem
    // box from `top` to `bottom`; with `arpeggio` an "arpg" of id `id` over
    // `arpLeft`..`arpRight` before the stem, the stem covered.
    struct Chord {
        // Offsets at the time of the put, -1 for a record that was not made. Once an arpeggio
        // before the stem is removed, the stem lies 24 bytes lower, hence the `stem - 24` in the
        // tests.
        int chord = -1, arpeggio = -1, stem = -1;
    };
    Chord PutArpeggioChord(int left, int notes, bool arpeggio, int arpLeft = 0, int arpRight = 0, int id = 1,
                           int first = 0, int last = 0) {
        Chord c;
        c.chord = Put(kTypeVrte, left, left + 10);
        Set(c.chord, rec::vrte::kStemCount, 1);
        if (arpeggio) {
            c.arpeggio = Put(kTypeArpg, arpLeft, arpRight);
            Set(c.arpeggio, rec::arpg::kArpeggioId, id);
            Set(c.arpeggio, rec::arpg::kFirstStaff, first);
            Set(c.arpeggio, rec::arpg::kLastStaff, last);
        }
        c.stem = Put(kTypeStem, left, left + 10);
        WriteRect16(Record(c.stem), rec::hdr::kBoxOffset, {static_cast<std::int16_t>(left), 5,
                                                            static_cast<std::int16_t>(left + 10), 35});
        // The number of notes sits above the low four bits: 2 notes are stored as 0x20.
        Set(c.stem, rec::stem::kStemBits, notes << 4);
        Set(c.stem, rec::stem::kDuration, 4);
        if (arpeggio) Set(c.stem, rec::stem::kArpeggio, rec::stem::kCoveredByArpeggio);
        for (int i = 0; i < notes; ++i) Put(kTypeNote);
        return c;
    }
    void SelectSystem() { fld::SetU8(CursorRow(data, 0).LevelBytes(kLevelSystem), 0, 0x80); }
    // Marks the staff with all its chords and stems, not one chosen chord, and leaves row 0 on
    // that staff.
    void SelectStaffAndChord(int staff) {
        OnStaff(staff);
        fld::SetU8(Block(), 0, 0x80);
        for (int at : OffsetsOf(kTypeVrte)) Set(at, rec::hdr::kFlags, rec::hdr::kRecordSelected);
        for (int at : OffsetsOf(kTypeStem)) Set(at, rec::hdr::kFlags, rec::hdr::kRecordSelected);
    }
    // Row 0 is moved first because the element reads its record through that row. An element made
    // earlier for another staff shares the row, so finish reading it before calling this again.
    CArpeggioElement On(int staff, int offset) {
        OnStaff(staff);
        return CArpeggioElement(score.get(), 0, offset);
    }

    int g = 0;
};

// The chord's left edge is at 200, so a right edge may lie from 180 to 195. Those at 198 and 170
// are brought to 195 and 180; the one at 190 is in range, so its left edge stays at 180. The width
// becomes g in all three cases.
TEST_F(ArpeggioTest, FittingKeepsTheArpeggioBetweenFiveAndTwentyUnitsLeftOfItsChord) {
    ASSERT_GT(g, 0);
    struct Case {
        int arpLeft, arpRight;
        int left, right;
    } const cases[] = {
        {190, 198, 195 - g, 195},  // gap 2: pushed away
        {150, 170, 180 - g, 180},  // gap 30: pulled in
        {180, 190, 180, 180 + g},  // gap 10: stays
    };
    for (const Case& c : cases) {
        OnStaff(0);
        const Chord chord = PutArpeggioChord(200, 2, true, c.arpLeft, c.arpRight);
        CArpeggioElement arpeggio(score.get(), 0, chord.arpeggio);
        EXPECT_TRUE(arpeggio.FitToChord());
        EXPECT_EQ(Box(chord.arpeggio), (CShortRect{static_cast<std::int16_t>(c.left), 5,
                                                   static_cast<std::int16_t>(c.right), 35}))
            << "arpeggio at " << c.arpLeft;
        EXPECT_EQ(Field(chord.arpeggio, rec::hdr::kAnchor), 200 - c.left);
        EXPECT_EQ(arpeggio.IsNeeded(), true);
    }
    // No covered stem: nothing changes.
    const Chord bare = PutArpeggioChord(400, 1, true, 300, 310);
    Set(bare.stem, rec::stem::kArpeggio, 0);
    EXPECT_TRUE(CArpeggioElement(score.get(), 0, bare.arpeggio).FitToChord());
    // The gap is 90 here, far over 20, so an unchanged 300 shows that fitting is skipped without a
    // covered stem, though the call still answers true.
    EXPECT_EQ(Box(bare.arpeggio).left, 300);
}

TEST_F(ArpeggioTest, TheToolRefusesSelectionsThatCannotTakeAnArpeggio) {
    for (int staff = 0; staff < kStaves; ++staff) {
        OnStaff(staff);
        PutArpeggioChord(300, 2, false);
    }
    OnStaff(0);
    SelectSystem();
    EXPECT_EQ(CArpeggioElement(score.get(), 0, -1).InsertAtSelection(0, 0), -1) << "three staves";
    // The system's mark is taken off again; with it all three staves would still count as
    // selected, and the next refusal would prove nothing new.
    fld::SetU8(CursorRow(data, 0).LevelBytes(kLevelSystem), 0, 0);

    SelectStaffAndChord(0);
    SelectStaffAndChord(2);
    OnStaff(0);
    EXPECT_EQ(CArpeggioElement(score.get(), 0, -1).InsertAtSelection(0, 0), -1) << "two staves apart";
    for (int staff = 0; staff < kStaves; ++staff) EXPECT_TRUE(OnStaff(staff) && OffsetsOf(kTypeArpg).empty());
}

TEST_F(ArpeggioTest, OneStemNeedsTwoNotesAndTheSameStyleAgainChangesNothing) {
    OnStaff(1);
    const Chord single = PutArpeggioChord(300, 1, false);
    SelectStaffAndChord(1);
    EXPECT_EQ(CArpeggioElement(score.get(), 0, -1).InsertAtSelection(2, 0), -1);
    Set(single.stem, rec::stem::kStemBits, 2 << 4);
    Put(kTypeNote);  // after the last record: the chord's second note

    test::RecordingMidi midi;
    ScopedHook<ScoreMidiHooks> midiHook(ScoreMidiSlot(), &midi);
    CArpeggioElement tool(score.get(), 0, -1);
    const int result = tool.InsertAtSelection(2, 1);
    ASSERT_GE(result, 0);
    OnStaff(1);
    // The answer packs two offsets: the low 16 bits hold the arpeggio on the upper or only staff,
    // the high 16 bits the one on the lower staff.
    const int arpeggio = result & 0xFFFF;
    // The new record takes the stem's old place and pushes the stem 24 bytes on, where its covered
    // mark is read below.
    EXPECT_EQ(arpeggio, single.stem);
    EXPECT_EQ(Field(arpeggio, rec::arpg::kStyle), 2);
    EXPECT_EQ(Field(arpeggio, rec::arpg::kFirstStaff), 1);
    EXPECT_EQ(Field(arpeggio, rec::arpg::kLastStaff), 1);
    EXPECT_EQ(Field(arpeggio, rec::arpg::kSetting), rec::arpg::kDefaultSetting);
    EXPECT_EQ(Field(arpeggio, rec::hdr::kFlags) & 2, 2) << "hidden";
    EXPECT_NE(Field(arpeggio + 24, rec::stem::kArpeggio) & rec::stem::kCoveredByArpeggio, 0);
    EXPECT_EQ(midi.renderedFrom, std::vector<int>{-arpeggio});
    EXPECT_EQ(Box(arpeggio).right, 295) << "fitted to its chord";

    EXPECT_EQ(CArpeggioElement(score.get(), 0, -1).InsertAtSelection(2, 0), -1) << "the same style again";
    EXPECT_EQ(OffsetsOf(kTypeArpg).size(), 1u);
}

// One note on each staff is enough, because the notes of both stems count together; a single stem
// with one note is refused.
TEST_F(ArpeggioTest, TwoAdjacentStavesShareOneArpeggio) {
    OnStaff(0);
    PutArpeggioChord(300, 1, false);
    OnStaff(1);
    PutArpeggioChord(300, 1, false);
    OnStaff(0);
    SelectSystem();
    fld::SetU8(CursorRow(data, 0).LevelBytes(kLevelSystem), 0, 0x80);
    // The third staff has no chord: the selection runs over staves 0 and 1.
    test::RecordingMidi midi;
    ScopedHook<ScoreMidiHooks> midiHook(ScoreMidiSlot(), &midi);
    const int result = CArpeggioElement(score.get(), 0, -1).InsertAtSelection(0, 0);
    ASSERT_GE(result, 0);
    const int upper = result & 0xFFFF;
    const int lower = (result >> 16) & 0xFFFF;
    CArpeggioElement a = On(0, upper);
    const int id = a.GetId();
    EXPECT_EQ(a.FirstStaff(), 0);
    EXPECT_EQ(a.LastStaff(), 1);
    CArpeggioElement b = On(1, lower);
    EXPECT_EQ(b.GetId(), id);
    EXPECT_TRUE(b.SpansStaves());
    EXPECT_EQ(midi.renderedFrom, (std::vector<int>{-upper, -lower}));

    // Each record's box runs over both staves.
    RECT pa{}, pb{};
    On(0, upper).GetPageRect(&pa);
    On(1, lower).GetPageRect(&pb);
    EXPECT_EQ(pa.top, pb.top);
    EXPECT_EQ(pa.bottom, pb.bottom);
    // A stem's own box is 30 high, from 5 to 35, so a height over 80 takes both staves.
    EXPECT_GT(pa.bottom - pa.top, 80);

    // The chord on staff 0 finds its partner's chord.
    OnStaff(0);
    CVrteElement chord(score.get(), 0, OffsetsOf(kTypeVrte).front());
    CScoreElement linked;
    ASSERT_TRUE(chord.FindLinkedArpeggioChord(&linked));
    EXPECT_EQ(linked.Row(), 3);
    EXPECT_EQ(linked.Offset(), lower - 24) << "the chord before the partner on staff 1";
    EXPECT_EQ(ChordHasSpanningArpeggio(data, 0, OffsetsOf(kTypeVrte).front()), 1);
}

TEST_F(ArpeggioTest, AFailedSecondInsertTakesTheFirstOutAgain) {
    OnStaff(0);
    const Chord top = PutArpeggioChord(300, 1, false);
    OnStaff(1);
    PutArpeggioChord(300, 1, false);
    // Staff 1 left without the free bytes an insert needs: it must grow, and cannot.
    while (fld::U16(Block(), staff::kFree) >= 256) Put(kTypeDyns, 2000, 2010);
    OnStaff(0);
    SelectSystem();
    // Staff 0 still has room, so its insert needs no allocation and goes through; the one failure
    // hits the growth of staff 1.
    MemFailNextAllocations(1);
    EXPECT_EQ(CArpeggioElement(score.get(), 0, -1).InsertAtSelection(0, 0), -1);
    MemFailNextAllocations(0);
    EXPECT_TRUE(OffsetsOf(kTypeArpg).empty());
    // With the arpeggio out again the stem is back at its old offset, and its covered mark must be
    // gone too.
    EXPECT_EQ(Field(top.stem, rec::stem::kArpeggio), 0);
    EXPECT_TRUE(OnStaff(1) && OffsetsOf(kTypeArpg).empty());
}

TEST_F(ArpeggioTest, RelinkingJoinsPairsAndDropsWhatIsNotNeeded) {
    OnStaff(0);
    const Chord top = PutArpeggioChord(300, 2, true, 270, 280, 7);
    // One note, and nothing at 600 on staff 1: no pair can be made, and one note alone needs no
    // arpeggio.
    const Chord lone = PutArpeggioChord(600, 1, true, 570, 580, 8);
    OnStaff(1);
    const Chord bottom = PutArpeggioChord(300, 2, true, 270, 280, 7);
    // New ids are counted up from here, so the joined pair gets 41 in place of its old 7.
    EmfSetCurrentId(40);

    OnStaff(0);
    ASSERT_EQ(RelinkArpeggios(score.get(), 0), 1);
    CArpeggioElement a = On(0, top.arpeggio);
    EXPECT_EQ(a.GetId(), 41);
    EXPECT_EQ(a.FirstStaff(), 0);
    EXPECT_EQ(a.LastStaff(), 1);
    CArpeggioElement b = On(1, bottom.arpeggio);
    EXPECT_EQ(b.GetId(), 41);
    EXPECT_EQ(b.FirstStaff(), 0);
    EXPECT_EQ(b.LastStaff(), 1);
    EXPECT_EQ(*b.FlagByte() & rec::arpg::kLinkedLower, 0) << "cleared when its own staff was walked";
    OnStaff(0);
    EXPECT_EQ(OffsetsOf(kTypeArpg), std::vector<int>{top.arpeggio}) << "the one-note arpeggio went";
    EXPECT_EQ(Field(lone.stem - 24, rec::stem::kArpeggio), 0) << "its stem mark with it";
}

TEST_F(ArpeggioTest, DetachingMakesTwoOneStaffArpeggios) {
    OnStaff(0);
    const Chord top = PutArpeggioChord(300, 2, true, 270, 280, 7, 0, 1);
    OnStaff(1);
    const Chord bottom = PutArpeggioChord(300, 2, true, 270, 280, 7, 0, 1);
    test::RecordingElementLayout layoutFake;
    ScopedHook<ElementLayoutHooks> installed(ElementLayoutSlot(), &layoutFake);

    OnStaff(0);
    CArpeggioElement a(score.get(), 0, top.arpeggio);
    ASSERT_TRUE(a.DetachStaff());
    // Detaching also changes the record on staff 1, so row 0 has to be back on staff 0 when the
    // call returns.
    EXPECT_EQ(CursorRow(data, 0).Index(kLevelStaff), 0) << "row 0 back where it was";
    EXPECT_EQ(a.FirstStaff(), 0);
    EXPECT_EQ(a.LastStaff(), 0);
    CArpeggioElement b = On(1, bottom.arpeggio);
    EXPECT_EQ(b.FirstStaff(), 1);
    EXPECT_EQ(b.LastStaff(), 1);
    const int lowerId = b.GetId();
    // The split has to give the halves different ids, since a shared id is what ties two records
    // together as partners.
    EXPECT_NE(lowerId, On(0, top.arpeggio).GetId());
    ASSERT_EQ(layoutFake.chords.size(), 1u);
    EXPECT_EQ(layoutFake.chords[0].offset, bottom.chord);
    EXPECT_EQ(layoutFake.chords[0].row, 0);
    EXPECT_EQ(layoutFake.chords[0].x, 1);
    EXPECT_EQ(On(0, top.arpeggio).DetachStaff(), false) << "no partner any more";
}

TEST_F(ArpeggioTest, TheStoresRemovalsReachArpeggiosThroughTheScoreObject) {
    OnStaff(0);
    const Chord top = PutArpeggioChord(300, 2, true, 270, 280, 7, 0, 1);
    OnStaff(1);
    const Chord bottom = PutArpeggioChord(300, 2, true, 270, 280, 7, 0, 1);
    test::RecordingElementLayout layoutFake;
    ScopedHook<ElementLayoutHooks> installed(ElementLayoutSlot(), &layoutFake);
    // The store reaches the element code through this hook, which is what lets a plain record
    // removal split or tidy up an arpeggio.
    ScopedHook<ScoreObjectHooks> objects(ScoreObjectSlot(), &ElementScoreObjects());

    // The only stem of the upper chord goes: the arpeggio is split off its staff first.
    OnStaff(0);
    Set(top.stem, rec::hdr::kFlags, rec::hdr::kRecordSelected);
    EXPECT_GT(EmfDeleteSelectedRecords(data, Block(), nullptr), 0);
    EXPECT_TRUE(OffsetsOf(kTypeVrte).empty());
    CArpeggioElement lower = On(1, bottom.arpeggio);
    EXPECT_EQ(lower.FirstStaff(), 1);
    EXPECT_EQ(lower.LastStaff(), 1);

    // A selected arpeggio clears the covered marks of its stems before it goes.
    OnStaff(1);
    Set(bottom.arpeggio, rec::hdr::kFlags, rec::hdr::kRecordSelected);
    // The answer is the number of bytes removed, one arpeggio record, and the stem's offset drops
    // by the same amount.
    EXPECT_EQ(EmfDeleteSelectedRecords(data, Block(), nullptr), TypeSize(kTypeArpg));
    EXPECT_TRUE(OffsetsOf(kTypeArpg).empty());
    EXPECT_EQ(GetField(Record(bottom.stem - TypeSize(kTypeArpg)), rec::stem::kArpeggio) & rec::stem::kCoveredByArpeggio, 0);
}

TEST_F(ArpeggioTest, DeletingAtAPointTakesThePartnerOrPutsTheRowBack) {
    OnStaff(0);
    PutArpeggioChord(300, 2, true, 270, 280, 7, 0, 1);
    OnStaff(1);
    const Chord bottom = PutArpeggioChord(300, 2, true, 270, 280, 7, 0, 1);
    // Both boxes are stretched over the gap between the staves, the lower one up to -90 and the
    // upper one down to 120, so that one point lies in both.
    WriteRect16(Record(bottom.arpeggio), rec::hdr::kBoxOffset, {270, -90, 280, 35});
    OnStaff(0);
    WriteRect16(Record(OffsetsOf(kTypeArpg).front()), rec::hdr::kBoxOffset, {270, 5, 280, 120});
    test::RecordingMidi midi;
    ScopedHook<ScoreMidiHooks> midiHook(ScoreMidiSlot(), &midi);
    const int y = StaffRect().bottom + 20;  // between the staves, inside both boxes
    // The answer counts the records deleted, 2 with the partner and 1 without; -1 means nothing
    // was hit.
    EXPECT_EQ(CArpeggioElement(score.get(), 0, -1).DeleteAt(kLeft + 275, y), 2);
    EXPECT_EQ(CursorRow(data, 0).Index(kLevelStaff), 0);
    EXPECT_EQ(midi.renderedFrom.size(), 2u);
    EXPECT_TRUE(OffsetsOf(kTypeArpg).empty());
    EXPECT_TRUE(OnStaff(1) && OffsetsOf(kTypeArpg).empty());

    // A partner that is not there: the own record goes, the row comes back.
    OnStaff(0);
    const Chord alone = PutArpeggioChord(600, 2, true, 570, 580, 9, 0, 1);
    EXPECT_EQ(CArpeggioElement(score.get(), 0, -1).DeleteAt(kLeft + 575, StaffRect().top + 20), 1);
    EXPECT_EQ(CursorRow(data, 0).Index(kLevelStaff), 0);
    EXPECT_TRUE(OffsetsOf(kTypeArpg).empty());
    EXPECT_EQ(Field(alone.stem - 24, rec::stem::kArpeggio), 0);
    EXPECT_EQ(CArpeggioElement(score.get(), 0, -1).DeleteAt(kLeft + 575, StaffRect().top + 20), -1);

    // Deleting with the partner: found on the other staff, or not.
    const Chord upper = PutArpeggioChord(800, 2, true, 770, 780, 11, 0, 1);
    OnStaff(1);
    PutArpeggioChord(800, 2, true, 770, 780, 11, 0, 1);
    OnStaff(0);
    EXPECT_TRUE(CArpeggioElement(score.get(), 0, upper.arpeggio).DeleteWithPartner());
    EXPECT_EQ(CursorRow(data, 0).Index(kLevelStaff), 0);
    EXPECT_TRUE(OffsetsOf(kTypeArpg).empty());
    EXPECT_TRUE(OnStaff(1) && OffsetsOf(kTypeArpg).empty());
    OnStaff(0);
    const Chord unpaired = PutArpeggioChord(900, 2, true, 870, 880, 12, 0, 1);
    // False reports that no partner was found, not that nothing happened: the own record is gone
    // all the same.
    EXPECT_FALSE(CArpeggioElement(score.get(), 0, unpaired.arpeggio).DeleteWithPartner());
    EXPECT_EQ(CursorRow(data, 0).Index(kLevelStaff), 0);
    EXPECT_TRUE(OffsetsOf(kTypeArpg).empty());
}

TEST_F(ArpeggioTest, DragsStayInTheRoomLeftOfTheChord) {
    OnStaff(0);
    PutArpeggioChord(100, 2, false);
    const Chord chord = PutArpeggioChord(300, 2, true, 280, 280 + g);
    CArpeggioElement arpeggio(score.get(), 0, chord.arpeggio);
    int left = INT_MIN, right = INT_MAX;
    arpeggio.GetFreeSpace(&left, &right);
    EXPECT_EQ(right, 300);
    EXPECT_EQ(left, 300 - g - 20) << "no further than 20 units from the chord";

    // With the limit at 300, a right edge at 305 that is dragged left gets 300 - 305 - 1 = -6 and
    // ends at 299; dragged further right it gets the drag's own distance, (310 + g) - 305 = 5 + g.
    // At the left limit a drag to the right gives 1, and one to the left gives its own distance,
    // -10.
    struct Case {
        int boxLeft, boxRight;  // the record's present box
        RECT proposed;
        bool fits;
        int shift;
    } const cases[] = {
        {285, 285 + g, RECT{250, 5, 250 + g, 35}, true, 0},
        // Right edge on the chord: pushed back inside, or by the drag when it leaves.
        {300 - g + 5, 305, RECT{270, 5, 270 + g, 35}, false, 300 - 305 - 1},
        {300 - g + 5, 305, RECT{310, 5, 310 + g, 35}, false, (310 + g) - 305},
        // Left edge at the limit.
        {left, left + g, RECT{left + 10, 5, left + 10 + g, 35}, false, 1},
        {left, left + g, RECT{left - 10, 5, left - 10 + g, 35}, false, -10},
    };
    for (const Case& c : cases) {
        // The box is reset each round because the shift is worked out from the present box, not
        // from the proposal alone.
        WriteRect16(Record(chord.arpeggio), rec::hdr::kBoxOffset,
                    {static_cast<std::int16_t>(c.boxLeft), 5, static_cast<std::int16_t>(c.boxRight), 35});
        POINT result{0, 0};
        EXPECT_EQ(arpeggio.CheckDrag(c.proposed, &result), c.fits) << "box at " << c.boxLeft;
        EXPECT_EQ(result.x, c.shift) << "box at " << c.boxLeft;
    }

    RECT invalid{};
    WriteRect16(Record(chord.arpeggio), rec::hdr::kBoxOffset, {280, 5, 290, 35});
    arpeggio.MoveBy(-10, 0, &invalid);
    EXPECT_EQ(Box(chord.arpeggio).left, 270);
    // The area to redraw covers the old and the new box together, 270 to 290, in page coordinates,
    // hence kLeft.
    EXPECT_EQ(invalid.left, kLeft + 270);
    EXPECT_EQ(invalid.right, kLeft + 290);
}

}  // namespace
}  // namespace lyr
