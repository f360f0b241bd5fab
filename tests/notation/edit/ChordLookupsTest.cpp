// Chord lookups on the editing fixture: the chord, stem and note that own a
// record, the voice word of a spanner pair, the stem under a point, and the
// measures holding selected records.

#include <gtest/gtest.h>

#include "notation/edit/records/ChordLookups.h"
#include "store/records/StaffStream.h"
#include "tests/notation/support/EditingFixture.h"

namespace lyr::test {
namespace {

using ChordLookupsTest = EditingFixture;

// Exercises the lookups that walk a staff's record stream and answer byte offsets, first for one
// record, then for a whole page selection. The lookup tests pass sentinel values of -9, so an
// output that was never written shows up at once. The tests work through cursor rows: a row stands
// on one system and staff, and the later tests also check that a lookup leaves rows where they
// were. The selection tests set flag bits straight into the stored bytes and then read back a
// measure range packed into one int.
TEST_F(ChordLookupsTest, TheChordStemAndNoteOwningARecord) {
    const int chordA = At(0, 0, tag::kVrte, 0), stemA = At(0, 0, tag::kStem, 0), noteA = At(0, 0, tag::kNote, 0);
    int chord = -9, stem = -9, note = -9;
    EXPECT_EQ(FindChordAt(*score, 0, noteA, &chord, &stem, &note), noteA);
    EXPECT_EQ((std::vector<int>{chord, stem, note}), (std::vector<int>{chordA, stemA, noteA}));

    const int tie = At(0, 0, tag::kTieb, 0);
    EXPECT_EQ(FindChordAt(*score, 0, tie, &chord, &stem, &note), tie) << "the tie behind A's note";
    EXPECT_EQ((std::vector<int>{chord, stem, note}), (std::vector<int>{chordA, stemA, noteA}));

    EXPECT_EQ(FindChordAt(*score, 0, chordA, &chord, &stem, &note), chordA);
    EXPECT_EQ((std::vector<int>{chord, stem, note}), (std::vector<int>{chordA, 0, 0}))
        << "a chord clears stem and note";

    // The outputs still hold chord A's offsets from the call above, so the zeros prove that they
    // are cleared when no chord precedes the record.
    EXPECT_EQ(FindChordAt(*score, 0, At(0, 0, tag::kCres), &chord, &stem, &note), At(0, 0, tag::kCres));
    EXPECT_EQ((std::vector<int>{chord, stem, note}), (std::vector<int>{0, 0, 0})) << "nothing before it";

    // Past the end of the staff the answer is negative, and all three output pointers may be null.
    EXPECT_LT(FindChordAt(*score, 0, 30000, nullptr, nullptr, nullptr), 0) << "the staff ends before it";
}

TEST_F(ChordLookupsTest, TheRowIsPutOnTheChordFound) {
    const int noteB = At(0, 0, tag::kNote, 1);
    // The offset asked for lies 18 bytes past the start of B's note. The answer is that offset
    // itself, while the row's chord, stem and note are those of B, the last ones passed on the
    // way.
    EXPECT_EQ(SetCursorToRecord(*score, 0, noteB + 18), noteB + 18);
    EXPECT_EQ(EmfCurChordOffset(data, 0), At(0, 0, tag::kVrte, 1));
    EXPECT_EQ(EmfCurStemOffset(data, 0), At(0, 0, tag::kStem, 1));
    EXPECT_EQ(EmfCurNoteOffset(data, 0), noteB);
}

TEST_F(ChordLookupsTest, TheFirstNoteOfAChord) {
    int stem = -9, note = -9;
    EXPECT_EQ(FindChordNote(*score, 0, At(0, 0, tag::kVrte, 2), &stem, &note), At(0, 0, tag::kNote, 2));
    EXPECT_EQ(stem, At(0, 0, tag::kStem, 2));
    EXPECT_EQ(note, At(0, 0, tag::kNote, 2));

    // Starting from a record that is not a chord answers 0 and overwrites both outputs, which held
    // C's offsets until now.
    EXPECT_EQ(FindChordNote(*score, 0, At(0, 0, tag::kSlur), &stem, &note), 0) << "no chord";
    EXPECT_EQ(stem, 0);
    EXPECT_EQ(note, 0);

    // A rest followed by a chord, then a rest at the end of the staff.
    const int rest = PutChord(2320, 2330, 0);
    // The three chords go in from left to right, so the offset kept in rest still names the rest
    // after the later insertions.
    PutChord(2335, 2340, 1);
    const int last = PutChord(2345, 2350, 0);
    EXPECT_EQ(FindChordNote(*score, 0, rest, &stem, &note), 0) << "another chord comes first";
    EXPECT_EQ(stem, 0);
    EXPECT_LT(FindChordNote(*score, 0, last, &stem, &note), 0) << "the staff ends";
}

// Only the start record's offset is passed in, yet the matching end must receive the same word,
// since a pair whose halves disagree would belong to two voices.
TEST_F(ChordLookupsTest, BothRecordsOfAPairTakeTheWord) {
    const int start = At(0, 0, tag::kTieb, 0), end = At(0, 0, tag::kTieEnd, 0);
    EXPECT_EQ(SetWordOfPairAtPoint(*score, start, kTypeTieb, 3), 1);
    EXPECT_EQ(GetField(RecordSpanOf(RecordAt(start)), rec::curve::kVoice), 3);
    EXPECT_EQ(GetField(RecordSpanOf(RecordAt(end)), rec::curve::kVoice), 3);
    EXPECT_EQ(SetWordOfPairAtPoint(*score, At(0, 0, tag::kVrte, 0), kTypeTril, 2), 0) << "no trill there";
}

TEST_F(ChordLookupsTest, TheStemUnderAPointWithTheRowsKept) {
    OnStaff(0, 0, 3);
    OnStaff(0, 0);
    // Row 0 is parked on the slur so that a lookup which moved the row and did not put it back
    // would be noticed.
    CursorRow(data, 0).SetCurrentRecord(At(0, 0, tag::kSlur));
    const POINT onA = PagePoint(0, 0, 100, 10);
    EXPECT_EQ(EditChordAtPoint(*score, onA), At(0, 0, tag::kStem, 0));
    EXPECT_EQ(EmfCurRecordOffset(data, 0), At(0, 0, tag::kSlur)) << "row 0 kept";
    // A point with no chord under it answers -1 and not 0.
    EXPECT_EQ(EditChordAtPoint(*score, PagePoint(0, 0, 1000, 10)), -1);
    EXPECT_EQ(score->GetCurSystem(3), 0);
}

class SelectedMeasuresTest : public EditingFixture {
protected:
    // The ASSERT in here leaves only this helper when it fails, not the calling test, because it
    // expands to a plain return.
    void Select(int system, int staff, std::uint32_t tag, int n = 0) {
        std::uint8_t* record = StaffRecord(system, staff, At(system, staff, tag, n));
        ASSERT_NE(record, nullptr);
        // The flag is or-ed in, so the other bits of the byte survive and earlier selections add
        // up within a test.
        record[5] |= rec::hdr::kRecordSelected;
    }
    // Uses row 2, which leaves row 0, the one handed to the functions under test, where it stands.
    // The pointer leads into the stored record, so writing through it changes the score.
    std::uint8_t* StaffRecord(int system, int staff, int offset) {
        OnStaff(system, staff, 2);
        return RecordAt(offset, 2);
    }
    // The last measure sits in the upper 16 bits and the first in the lower ones: Range(1, 4) is
    // 0x00040001. A result of 0 can therefore mean that nothing is selected, as measures count
    // from 1.
    static int Range(int low, int high) { return high << 16 | low; }
};

TEST_F(SelectedMeasuresTest, TheMeasuresOfTheSelectedRecordsOfThePage) {
    EXPECT_EQ(SelectedMeasureRange(*score, 0), 0) << "nothing selected";

    Select(0, 0, tag::kVrte, 0);
    EXPECT_EQ(SelectedMeasureRange(*score, 0), Range(1, 1));

    Select(1, 1, tag::kVrte, 1);  // L, after system 1's barline of measure 4
    // Chord A is still selected from the step above, so the range spans both systems, from A's
    // measure 1 to measure 4.
    EXPECT_EQ(SelectedMeasureRange(*score, 0), Range(1, 4));
    EXPECT_EQ(score->GetCurSystem(0), 0) << "the row ends where it was";
    EXPECT_EQ(score->GetCurStaff(0), 0);
}

// A barline counts for the measure it opens, so the first one on the staff gives 2 and not 1. The
// InStaff form looks only at the staff row 0 stands on, which is why the row is moved before each
// call.
TEST_F(SelectedMeasuresTest, AFirstBarlineAloneReportsItsMeasure) {
    Select(0, 1, tag::kBarl, 0);
    EXPECT_EQ(SelectedMeasureRange(*score, 0), Range(2, 2));
    OnStaff(0, 1);
    EXPECT_EQ(SelectedMeasureRangeInStaff(*score, 0), Range(2, 2));
    OnStaff(0, 0);
    EXPECT_EQ(SelectedMeasureRangeInStaff(*score, 0), 0) << "another staff";
}

// System 1 runs from measure 3 to 4; its closing barline opens measure 5.
TEST_F(SelectedMeasuresTest, AWhollySelectedSystemReportsItsOwnMeasures) {
    OnStaff(1, 0, 2);
    *CursorRow(data, 2).LevelBytes(layout::kLevelSystem).data() |= 0x80;
    // The upper end must stay at 4: the closing barline would count as measure 5 if it were
    // treated like a barline selected on its own.
    EXPECT_EQ(SelectedMeasureRange(*score, 0), Range(3, 4));
}

}  // namespace
}  // namespace lyr::test
