// Selection on the editing fixture: the rubber band's two forms, the voice
// filter, groups taken whole, toggling a stem, completing chords, and the
// clear that leaves nothing behind.

#include <gtest/gtest.h>

#include "notation/edit/records/Selection.h"
#include "platform/gfx/GdiGeometry.h"
#include "tests/notation/support/EditingFixture.h"

namespace lyr::test {
namespace {

// Drives the selection calls on the editing fixture and checks what each leaves behind: the
// selected bit in the records, the marks of the staff, system and page levels, the counter
// m_nSelected and the rectangle handed back. Selecting works on cursor row 0, while the helpers
// read through row 2, so a check between two calls does not move the row under test. In the marks,
// 0x80 stands on the level that holds the selection and 0x40 on the levels above it. Bands are
// built in staff points and turned into page coordinates before they are passed on.
class SelectionTest : public EditingFixture {
protected:
    // A page rectangle from two staff points of a staff.
    static RECT Band(int system, int staff, int x0, int y0, int x1, int y1) {
        // The corners are not sorted, so the first point has to be the upper left one. The second
        // may lie far below its staff, which is how a band reaches into the next system.
        const POINT a = PagePoint(system, staff, x0, y0), b = PagePoint(system, staff, x1, y1);
        return RECT{a.x, a.y, b.x, b.y};
    }
    bool Selected(int system, int staff, std::uint32_t tag, int n = 0) {
        OnStaff(system, staff, 2);
        return (Flags(At(system, staff, tag, n), 2) & rec::hdr::kRecordSelected) != 0;
    }
    std::uint8_t Mark(layout::Level level, int system = 0, int staff = 0) {
        OnStaff(system, staff, 2);
        // Just the first byte of the level's block is read; it carries the selection marks.
        return CursorRow(data, 2).LevelBytes(level)[0];
    }
    RECT PageBox(int system, int staff, int offset) {
        OnStaff(system, staff, 2);
        const RECT box = RecordBoxRect(RecordAt(offset, 2));
        // A record's box is relative to its staff, so it is shifted by the page position of the
        // staff's origin before it can be compared with a band.
        const POINT origin = PagePoint(system, staff, 0, 0);
        return OffsetRectBy(box, origin.x, origin.y);
    }
};

TEST_F(SelectionTest, ARectangleTouchingABoxWithItsEdgeTakesIt) {
    const RECT stemA = PageBox(0, 0, At(0, 0, tag::kStem, 0));
    // The band's right edge equals the stem's left edge, so the two share no area, and a strict
    // overlap test would miss the stem.
    RECT band{stemA.left - 20, stemA.top + 5, stemA.left, stemA.top + 10};
    ASSERT_EQ(RectSpansSystems(*score, 0, &band), 0);
    EXPECT_EQ(SelectRecordsInRect(*score, 0, &band, 0, kAllVoices), 2);
    EXPECT_TRUE(Selected(0, 0, tag::kStem, 0));
    EXPECT_TRUE(Selected(0, 0, tag::kVrte, 0)) << "the stem's chord";
    EXPECT_FALSE(Selected(0, 0, tag::kNote, 0));
    EXPECT_EQ(score->m_nSelected, 1);
    // The band is input and output: the call overwrites it with the area to repaint, so a test has
    // to build it again before another selection.
    EXPECT_EQ(band, stemA) << "the repaint area";
    EXPECT_EQ(Mark(layout::kLevelStaff), 0x80);
    EXPECT_EQ(Mark(layout::kLevelSystem), 0x40);
    EXPECT_EQ(Mark(layout::kLevelPage), 0x40);

    RECT clear{};
    // The result is one more than the records counted: the stem gives 1 + 1 = 2, and the chord
    // adds nothing.
    EXPECT_EQ(ClearSelection(*score, 0, &clear), 2) << "one boxed record that is no chord";
    EXPECT_EQ(clear, stemA);
}

TEST_F(SelectionTest, WholeSystemsOverTwoSystemsOrPastASystemsEdges) {
    struct Case {
        const char* name;
        RECT band;
        int spans;
    } const cases[] = {
        {"over two systems", Band(0, 1, 100, 0, 120, 250), 1},
        {"past the left, top and bottom of one", RECT{40, 90, 200, 360}, 1},
        {"past the top and bottom only", RECT{60, 90, 200, 360}, 0},
        {"past the left and top only", RECT{40, 90, 200, 300}, 0},
        {"inside one system", Band(0, 0, 90, 0, 400, 40), 0},
        {"over nothing", RECT{0, 0, 10, 10}, 0},
    };
    // A band inside one system spans it when it passes the left, top and bottom together. With the
    // edges at 50 and 100, left 40 and top 90 are both outside, but bottom 300 is not far enough
    // while 360 is. The right edge plays no part: 200 lies well short of 2400.
    for (const Case& c : cases) EXPECT_EQ(RectSpansSystems(*score, 0, &c.band), c.spans) << c.name;

    RECT band = Band(0, 1, 100, 0, 120, 250);
    EXPECT_EQ(SelectSystemsInRect(*score, 0, &band), 1);
    EXPECT_EQ(score->m_nSelected, 2);
    EXPECT_EQ(band, (RECT{50, 100, 2400, 650})) << "the union of the two systems";
    EXPECT_EQ(Mark(layout::kLevelSystem, 0) & 0x80, 0x80);
    EXPECT_EQ(Mark(layout::kLevelSystem, 1) & 0x80, 0x80);
    EXPECT_TRUE(RecordsWithFlag(rec::hdr::kRecordSelected).empty()) << "systems, never records";
}

TEST_F(SelectionTest, RecordsOfTwoSystemsTheFirstOnly) {
    const RECT a = PageBox(0, 0, At(0, 0, tag::kStem, 0));
    const RECT i = PageBox(1, 0, At(1, 0, tag::kStem, 0));
    // The band runs from the top of a stem in system 0 to the bottom of one in system 1, so it
    // touches records in both.
    RECT band{a.left, a.top, a.right, i.bottom};
    // A's stem, the crescendo under it, and F's two stems on the staff below.
    EXPECT_EQ(SelectRecordsInRect(*score, 0, &band, 0, kAllVoices), 5);
    EXPECT_TRUE(Selected(0, 0, tag::kStem, 0));
    EXPECT_TRUE(Selected(0, 1, tag::kStem, 1));
    EXPECT_FALSE(Selected(1, 0, tag::kStem, 0));
    EXPECT_FALSE(Selected(1, 0, tag::kVrte, 0));
    EXPECT_EQ(Mark(layout::kLevelSystem, 1), 0);
}

TEST_F(SelectionTest, TheVoiceFilterTakesItsStemsAndTheirChord) {
    const RECT chordF = PageBox(0, 1, At(0, 1, tag::kVrte, 0));
    RECT band{chordF.left, 175, chordF.left + 2, chordF.bottom};
    // The result is no count of selected records: the voice-0 stem is touched and counted but not
    // flagged, hence 3 here against 2 in m_nSelected.
    EXPECT_EQ(SelectRecordsInRect(*score, 0, &band, 0, 1), 3) << "both stems counted";
    EXPECT_EQ(score->m_nSelected, 2);
    EXPECT_TRUE(Selected(0, 1, tag::kVrte, 0));
    EXPECT_TRUE(Selected(0, 1, tag::kStem, 0)) << "the voice-1 stem";
    EXPECT_FALSE(Selected(0, 1, tag::kStem, 1)) << "the voice-0 stem";
    EXPECT_EQ(Mark(layout::kLevelStaff, 0, 1), 0x80);
}

TEST_F(SelectionTest, ACrescendoIsTakenWithItsEnd) {
    RECT band = Band(0, 0, 200, 60, 210, 65);
    EXPECT_EQ(SelectRecordsInRect(*score, 0, &band, 0, kAllVoices), 2);
    EXPECT_TRUE(Selected(0, 0, tag::kCres));
    EXPECT_TRUE(Selected(0, 0, tag::kCreEnd));

    // Without this clear the end's bit from the first selection would still be set, and the plain
    // case below could not show that it is left out.
    ClearSelection(*score, 0, nullptr);
    band = Band(0, 0, 200, 60, 210, 65);
    // With 1 as the fourth argument the group is not completed, yet the result is 2 as before, so
    // the flags alone tell the two forms apart.
    EXPECT_EQ(SelectRecordsInRect(*score, 0, &band, 1, kAllVoices), 2);
    EXPECT_TRUE(Selected(0, 0, tag::kCres));
    EXPECT_FALSE(Selected(0, 0, tag::kCreEnd)) << "plain: the record alone";
}

TEST_F(SelectionTest, ToggleAStemAndCompleteTheChordsOfSelectedStems) {
    const POINT upperF = PagePoint(0, 1, 100, 0);
    OnStaff(0, 1);
    // 9 is neither of the two states, so the check below proves that the call wrote the value.
    std::uint8_t now = 9;
    EXPECT_EQ(ToggleStemSelectionAt(*score, upperF.x, upperF.y, &now), At(0, 1, tag::kStem, 0));
    EXPECT_EQ(now, 1);
    EXPECT_TRUE(Selected(0, 1, tag::kVrte, 0));
    EXPECT_EQ(CountSelectedStems(*score), 1);
    EXPECT_EQ(Mark(layout::kLevelPage), 0x40);

    // Row 0 is moved off the staff with the selected stem, so the call has to find that stem by
    // walking the staves itself.
    OnStaff(0, 0);
    EXPECT_EQ(SelectChordsOfSelectedStems(*score), 1);
    EXPECT_TRUE(Selected(0, 1, tag::kStem, 1)) << "the chord's other stem";
    EXPECT_EQ(score->GetCurStaff(0), 0) << "row 0 ends where it was";

    OnStaff(0, 1);
    EXPECT_EQ(ToggleStemSelectionAt(*score, upperF.x, upperF.y, &now), At(0, 1, tag::kStem, 0));
    EXPECT_EQ(now, 0);
    EXPECT_FALSE(Selected(0, 1, tag::kVrte, 0));
    EXPECT_EQ(Mark(layout::kLevelStaff, 0, 1), 0x80) << "the other stem is still selected";
    EXPECT_EQ(ToggleStemSelectionAt(*score, upperF.x + 500, upperF.y, &now), -1) << "no stem there";

    RECT system = Band(0, 0, 0, 0, 10, 10);
    SelectSystemsInRect(*score, 0, &system);
    // With a system selected whole the result is the largest 32-bit signed value instead of a
    // count, so a caller must test for it before doing sums.
    EXPECT_EQ(SelectChordsOfSelectedStems(*score), 0x7FFFFFFF);
}

// Every way of selecting, then one clear: nothing selected, no mark left.
TEST_F(SelectionTest, AClearLeavesNoSelectedBitAndNoMark) {
    RECT band = Band(0, 0, 200, 60, 210, 65);
    SelectRecordsInRect(*score, 0, &band, 0, kAllVoices);
    const POINT upperF = PagePoint(0, 1, 100, 0);
    OnStaff(0, 1);
    ToggleStemSelectionAt(*score, upperF.x, upperF.y, nullptr);
    SelectChordsOfSelectedStems(*score);
    band = Band(1, 0, 0, -50, 10, 100);
    SelectSystemsInRect(*score, 0, &band);
    // A system selected whole over records selected before.
    band = Band(0, 0, 0, 0, 10, 10);
    SelectSystemsInRect(*score, 0, &band);
    score->SetPartSelected(0, 1);
    // Guards the checks after the clear: had selecting the systems already dropped the record
    // bits, finding none later would prove nothing.
    ASSERT_FALSE(RecordsWithFlag(rec::hdr::kRecordSelected).empty());

    RECT clear{};
    // More than 1 means that something was cleared, since 1 is the result for an empty selection.
    EXPECT_GT(ClearSelection(*score, 0, &clear), 1);
    EXPECT_TRUE(RecordsWithFlag(rec::hdr::kRecordSelected).empty());
    EXPECT_EQ(BlockMarks(), 0);
    EXPECT_EQ(score->IsPartSelected(0), 0);
    EXPECT_EQ(score->m_nSelected, 0);
    EXPECT_FALSE(IsEmptyRect(clear));

    EXPECT_EQ(ClearSelection(*score, 0, &clear), 1) << "nothing left to clear";
    // The rectangle still held the area of the first clear, so this shows that it is emptied and
    // not left alone.
    EXPECT_EQ(clear, RECT{});
}

TEST_F(SelectionTest, AStaffClearedAloneKeepsTheMarks) {
    RECT band = Band(0, 0, 200, 60, 210, 65);
    SelectRecordsInRect(*score, 0, &band, 0, kAllVoices);
    RECT clear{};
    // The row form takes the bits off the records but leaves the level marks, which ClearSelection
    // removes as well.
    EXPECT_EQ(ClearRowSelection(*score, 0, &clear), 2) << "the crescendo; its end has no box";
    EXPECT_TRUE(RecordsWithFlag(rec::hdr::kRecordSelected).empty());
    EXPECT_EQ(Mark(layout::kLevelStaff), 0x80);
    EXPECT_EQ(clear, PageBox(0, 0, At(0, 0, tag::kCres)));
}

TEST_F(SelectionTest, ARowWithoutAScorePartClearsNothing) {
    EmfResetCursor(data, 1);
    // Four odd values make any write visible. A result of 0 means the row had nothing to work on,
    // unlike 1, where the clear ran and found nothing.
    RECT clear{1, 2, 3, 4};
    EXPECT_EQ(ClearSelection(*score, 1, &clear), 0);
    EXPECT_EQ(clear, (RECT{1, 2, 3, 4}));
}

}  // namespace
}  // namespace lyr::test
