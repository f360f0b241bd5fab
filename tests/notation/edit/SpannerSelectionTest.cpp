// Selection that follows ties, slurs and tuplets, and the tie queries of a
// row; on the editing fixture.

#include <gtest/gtest.h>

#include "model/elements/StaffScans.h"
#include "notation/edit/records/Selection.h"
#include "notation/edit/records/SpannerSelection.h"
#include "store/edits/TupletRecords.h"
#include "tests/notation/support/EditingFixture.h"

namespace lyr::test {
namespace {

// Checks selection that spreads from one record to others: from a tie to its notes, from a slur to
// the chords and stems between its ends, and from stems to their tuplet. The helpers take record
// offsets and resolve them through cursor row 0, so a test puts that row on the staff first.
class SpannerSelectionTest : public EditingFixture {
protected:
    bool Selected(int offset) const { return (Flags(offset) & rec::hdr::kRecordSelected) != 0; }
    void SetSelected(int offset, bool on) {
        std::uint8_t* record = RecordAt(offset);
        // Flips the bit in the record alone; the selected count and the level marks stay as they
        // were.
        record[5] = static_cast<std::uint8_t>(on ? record[5] | 1 : record[5] & ~1);
    }
};

TEST_F(SpannerSelectionTest, ATieSelectsTheNotesOfItsChain) {
    OnStaff(0, 0);
    RECT rect{};
    // The result is one more than the records taken: two notes give 3, while the count below is 2.
    EXPECT_EQ(SelectSpannedNotes(*score, 0, At(0, 0, tag::kTieb, 0), &rect), 3);
    EXPECT_TRUE(Selected(At(0, 0, tag::kNote, 0)));
    EXPECT_TRUE(Selected(At(0, 0, tag::kNote, 1)));
    EXPECT_FALSE(Selected(At(0, 0, tag::kNote, 2)));
    EXPECT_EQ(score->GetSelectedCount(), 2);
    const RECT a = RecordBoxRect(RecordAt(At(0, 0, tag::kVrte, 0)));
    const RECT b = RecordBoxRect(RecordAt(At(0, 0, tag::kVrte, 1)));
    // The area is in page coordinates and runs from the left of the first note's chord to the
    // right of the last one's.
    EXPECT_EQ(rect.left, kLeft + a.left);
    EXPECT_EQ(rect.right, kLeft + b.right);
}

TEST_F(SpannerSelectionTest, ASlurSelectsTheChordsBetweenItsEndsWithTheirStems) {
    OnStaff(0, 0);
    // The slur's curve starts at x 100, right of A's x (its box left and anchor).
    ASSERT_LT(RecordBoxRect(RecordAt(At(0, 0, tag::kVrte, 0))).left, 100);
    // Three chords and three stems make 6, plus one is 7. A null rectangle is accepted when no
    // repaint area is wanted.
    EXPECT_EQ(SelectSpannedNotes(*score, 0, At(0, 0, tag::kSlur), nullptr), 7) << "chords B to D and their stems";
    EXPECT_FALSE(Selected(At(0, 0, tag::kVrte, 0)));
    for (int i = 1; i < 4; ++i) {
        EXPECT_TRUE(Selected(At(0, 0, tag::kVrte, i))) << i;
        EXPECT_TRUE(Selected(At(0, 0, tag::kStem, i))) << i;
    }
    EXPECT_FALSE(Selected(At(0, 0, tag::kVrte, 4)));
    EXPECT_EQ(CountSelectedStems(*score), 3);
    EXPECT_EQ(score->GetSelectedCount(), 6);
}

TEST_F(SpannerSelectionTest, TupletRecordsFollowTheirStems) {
    OnStaff(0, 0);
    const POINT from = PagePoint(0, 0, 280, -10), to = PagePoint(0, 0, 380, 50);
    const CShortRect drag{static_cast<std::int16_t>(from.x), static_cast<std::int16_t>(from.y),
                          static_cast<std::int16_t>(to.x), static_cast<std::int16_t>(to.y)};
    ASSERT_NE(EmfMakeTupletInRect(data, drag, 3, 2), 0xFFFF);
    // SetSelected leaves the marks alone, so the staff is marked by hand to match the bits set
    // next.
    CursorRow(data, 0).LevelBytes(layout::kLevelStaff)[0] |= 0x80;
    SetSelected(At(0, 0, tag::kStem, 2), true);
    SetSelected(At(0, 0, tag::kStem, 3), true);
    SetSelected(At(0, 0, tag::kTupl), true);
    EXPECT_EQ(SyncTupletSelection(*score, 0), 1);
    EXPECT_TRUE(Selected(At(0, 0, tag::kTupMember))) << "the member follows its selected tuplet";
    // The three bits set by hand were never counted, so this 1 is the member that the call added.
    EXPECT_EQ(score->GetSelectedCount(), 1);

    // Dropping one of the two stems is enough to deselect the tuplet, though the other stays
    // selected.
    SetSelected(At(0, 0, tag::kStem, 2), false);
    EXPECT_EQ(SyncTupletSelection(*score, 0), 1);
    EXPECT_FALSE(Selected(At(0, 0, tag::kTupl))) << "its stem is no longer selected";
    EXPECT_EQ(score->GetSelectedCount(), 0);
    EXPECT_EQ(score->GetCurStaff(0), 0);
}

}  // namespace
}  // namespace lyr::test
