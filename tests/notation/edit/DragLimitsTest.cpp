// Where a dropped record may stay, and runs of records moved inside a staff
// stream; on the editing fixture.

#include <gtest/gtest.h>

#include "model/elements/ArpeggioElement.h"
#include "notation/edit/tools/DragLimits.h"
#include "notation/edit/records/RowRecords.h"
#include "tests/notation/support/EditingFixture.h"

namespace lyr::test {
namespace {

class DragLimitsTest : public EditingFixture {
protected:
    RECT Box(int offset) { return BoxRect(RowRecord(*score, 0, offset)); }
    // The record starts its drag where it stands and is moved by dx.
    void Drag(int offset, int dx) {
        const RECT box = Box(offset);
        score->m_nDragRecord = offset;
        score->m_dragSavedBox = {static_cast<std::int16_t>(box.left), static_cast<std::int16_t>(box.top),
                                 static_cast<std::int16_t>(box.right), static_cast<std::int16_t>(box.bottom)};
        SetRecordBoxValues(RowRecord(*score, 0, offset), box.left + dx, box.top, box.right + dx, box.bottom);
    }
    POINT correction{};
};

TEST_F(DragLimitsTest, AChordDraggedOverItsNeighbourSnapsRightOfItOrGoesBack) {
    OnStaff(0, 0);
    const int chordB = At(0, 0, tag::kVrte, 1);
    const RECT a = Box(At(0, 0, tag::kVrte, 0));
    const RECT b = Box(chordB);
    // Left until B's left edge lies just inside A: back to just right of A.
    Drag(chordB, a.right - 2 - b.left);
    EXPECT_EQ(CheckDragLimits(*score, &correction), 0);
    EXPECT_EQ(Box(chordB).left + correction.x, a.right + 1);
    // A neighbour after it stops a drag to the right just before it.
    Drag(chordB, 0);
    const RECT c = Box(At(0, 0, tag::kVrte, 2));
    SetRecordBoxValues(RowRecord(*score, 0, chordB), c.left - 5, b.top, c.left - 5 + (b.right - b.left), b.bottom);
    EXPECT_EQ(CheckDragLimits(*score, &correction), 0);
    EXPECT_EQ(Box(chordB).right + correction.x, c.left - 1);
    // Where it started it may stay.
    SetRecordBoxValues(RowRecord(*score, 0, chordB), b.left, b.top, b.right, b.bottom);
    Drag(chordB, 0);
    EXPECT_EQ(CheckDragLimits(*score, &correction), 1);
    EXPECT_EQ(CheckDragLimits(*score), 1);
}

TEST_F(DragLimitsTest, AChordOverlappingItsNeighbourAtItsStartReturnsThere) {
    OnStaff(0, 0);
    const int chordB = At(0, 0, tag::kVrte, 1);
    const RECT a = Box(At(0, 0, tag::kVrte, 0));
    // B starts its drag overlapping A already, then moves further left.
    const RECT b = Box(chordB);
    SetRecordBoxValues(RowRecord(*score, 0, chordB), a.right - 1, b.top, a.right - 1 + (b.right - b.left), b.bottom);
    const int start = Box(chordB).left;
    Drag(chordB, -20);
    EXPECT_EQ(CheckDragLimits(*score, &correction), 0);
    EXPECT_EQ(Box(chordB).left + correction.x, start);
}

TEST_F(DragLimitsTest, BarlinesStayInsideTheStaffAndTextsGoAnywhereInIt) {
    OnStaff(0, 0);
    CStaffGeometry g;
    ASSERT_TRUE(g.Init(score.get(), 0, nullptr));
    const int barline = At(0, 0, tag::kBarl);
    Drag(barline, g.m_nWidth);
    EXPECT_EQ(CheckDragLimits(*score, &correction), 0);
    const std::uint8_t* record = RecordAt(barline);
    const int extra = static_cast<std::int16_t>(record[6] | (record[7] << 8));
    EXPECT_EQ(Box(barline).left + extra + correction.x, g.m_nWidth - 1) << "the last x inside the staff";

    // A text over a chord, or past the staff's left end.
    PutAtStaffStart(kTypeText, 40);
    const int text = At(0, 0, tag::kText);
    Drag(text, 80);
    EXPECT_EQ(CheckDragLimits(*score, &correction), 1) << "over chord A";
    Drag(text, -140);
    EXPECT_EQ(CheckDragLimits(*score, &correction), 0);
    EXPECT_EQ(Box(text).left + correction.x, 0);

    score->m_nDragRecord = -1;
    EXPECT_EQ(CheckDragLimits(*score, &correction), 0) << "nothing dragged";
}

TEST_F(DragLimitsTest, AnArpeggioStaysLeftOfItsChord) {
    SelectChordF();
    ASSERT_GE(CArpeggioElement(score.get(), 0, -1).InsertAtSelection(0, 0), 0);
    OnStaff(0, 1);
    const int arpeggio = At(0, 1, tag::kArpg);
    ASSERT_GE(arpeggio, 0);
    Drag(arpeggio, 0);
    EXPECT_EQ(CheckDragLimits(*score, &correction), 1) << "where it stands";
    const RECT f = Box(At(0, 1, tag::kVrte, 0));
    Drag(arpeggio, f.right - Box(arpeggio).left);
    EXPECT_EQ(CheckDragLimits(*score, &correction), 0) << "over its chord";
    EXPECT_LT(correction.x, 0);
}

TEST_F(DragLimitsTest, RunsOfRecordsMoveOnlyToAPlaceOutsideThemselves) {
    OnStaff(0, 0);
    const std::vector<std::uint8_t> before = StaffBytes(0, 0);
    const int first = At(0, 0, tag::kVrte, 1);
    const StaffStreamView view = RowStream(*score, 0);
    int end = first;
    for (int i = 0; i < 3; ++i) end = view.NextRecord(end);
    const int inside = view.NextRecord(first);
    struct Case {
        const char* name;
        int offset, target, count;
    } const refused[] = {
        {"count 0", first, At(0, 0, tag::kBarl), 0},
        {"a target inside the run", first, inside, 3},
        {"offset 0", 0, At(0, 0, tag::kBarl), 1},
        {"a target that is no record", first, At(0, 0, tag::kBarl) + 1, 1},
    };
    for (const Case& c : refused) {
        EXPECT_EQ(MoveRecordRun(*score, 0, c.offset, c.target, c.count), 0) << c.name;
        EXPECT_EQ(StaffBytes(0, 0), before) << c.name;
    }
    EXPECT_EQ(MoveRecordRun(*score, 0, first, first, 3), 1) << "to its own place";
    EXPECT_EQ(StaffBytes(0, 0), before);

    // The three records behind B's chord record go in front of chord A, and back.
    const int chordA = At(0, 0, tag::kVrte, 0);
    EXPECT_EQ(MoveRecordRun(*score, 0, first, chordA, 3), 1);
    EXPECT_EQ(At(0, 0, tag::kVrte, 0), chordA) << "B's chord now stands first";
    EXPECT_NE(StaffBytes(0, 0), before);
    EXPECT_EQ(MoveRecordRun(*score, 0, chordA, end, 3), 1);
    EXPECT_EQ(StaffBytes(0, 0), before);
}

}  // namespace
}  // namespace lyr::test
