// The press and moves of an Edit Shape drag on the editing fixture: curve
// grips by tolerance, records taken by their boxes, and the directions each
// kind may move in.

#include <gtest/gtest.h>

#include "model/elements/ArpeggioElement.h"
#include "notation/edit/layout/BeamGeometry.h"
#include "notation/edit/records/EditModes.h"
#include "notation/edit/records/RowRecords.h"
#include "notation/edit/tools/ToolDrag.h"
#include "notation/layout/StaffGeometry.h"
#include "notation/layout/ZoomRatio.h"
#include "tests/notation/support/EditingFixture.h"

namespace lyr::test {
namespace {

// Presses a point on system 0's staff, drags from it and reads back the record boxes together with
// the drag fields kept on the score. ToolDragBegin records there what was taken: the record, its
// grip or tool, and the start point that MoveBy counts from. A press that takes something also
// opens an undo step, so the tests end it with Release before they press again. State 1 is what a
// press starts from, and state 3 is what gripping a curve or a hairpin leads to.
class ToolDragTest : public EditingFixture {
protected:
    // One to one, so the distances in the tests can be written straight in staff coordinates.
    ZoomRatio zoom{1, 1};
    CStaffGeometry view;

    void SetUp() override {
        EditingFixture::SetUp();
        OnStaff(0, 0);
        ASSERT_TRUE(view.Init(score.get(), 0, &zoom));
        score->m_nDragState = 1;
    }
    void TearDown() override {
        // A failed ASSERT leaves a test before its Release, so a step may still be open here. It
        // is ended before the base fixture takes the score down.
        if (score->PendingUndoLevel() != 0) {
            score->m_nDragState = 1;
            score->EndUndoStep(0);
        }
        EditingFixture::TearDown();
    }
    int Press(POINT staffPoint) {
        OnStaff(0, 0);
        const POINT p = PagePoint(0, 0, staffPoint.x, staffPoint.y);
        return ToolDragBegin(*score, p.x, p.y, nullptr, view);
    }
    // The target is worked out from the score's stored start point, not from the last target, so
    // (0, -10) after (40, 0) asks for nothing across.
    int MoveBy(int dx, int dy) {
        const POINT to{score->m_ptDragStart.x + dx, score->m_ptDragStart.y + dy};
        return ToolDragMove(*score, to.x, to.y, nullptr, view, nullptr);
    }
    // Ends the press without a commit (the step stays cancelled).
    void Release() {
        score->m_nDragState = 1;
        score->EndUndoStep(0);
        score->m_nDragRecord = -1;
    }
    RECT Box(int offset) { return BoxRect(RowRecord(*score, 0, offset)); }
};

// The tolerance includes its limit: 103 is 3 units from the end and grips curve point 0, while 104
// must not. The undo step is already pending after the press, before any move.
TEST_F(ToolDragTest, ASlurEndIsGrippedWithinThreeViewUnits) {
    // The slur's start point is (100, -25).
    EXPECT_EQ(Press({103, -25}), 1);
    EXPECT_EQ(score->m_nDragState, 3);
    EXPECT_EQ(score->m_nDragGrip, 0);
    EXPECT_EQ(score->m_nDragRecord, At(0, 0, tag::kSlur));
    EXPECT_EQ(score->PendingUndoLevel(), undo::kStaff);
    Release();

    score->m_nDragState = 1;
    Press({104, -25});
    EXPECT_NE(score->m_nDragState, 3) << "4 units away";
    // The second press may still take something by another route, and only then is there a step to
    // end.
    if (score->m_nDragRecord >= 0) Release();
}

TEST_F(ToolDragTest, ASlurEndDraggedPastTheOtherEndSwapsTheEnds) {
    ASSERT_EQ(Press({370, -25}), 1);
    ASSERT_EQ(score->m_nDragGrip, 3);
    const int slur = score->m_nDragRecord;
    // The end at 370 moves to 370 - 320 = 50, left of the start at 100. The points are reordered
    // so that the first stays leftmost, and the grip changes from 3 to 0 so that the drag goes on
    // holding the same end.
    EXPECT_EQ(MoveBy(-320, 0), 1);
    OnStaff(0, 0);
    const POINT first = CurvePoint(slur, 0), last = CurvePoint(slur, 3);
    EXPECT_LE(first.x, last.x);
    EXPECT_EQ(first.x, 50) << "the moved end now starts the slur";
    EXPECT_EQ(last.x, 100);
    EXPECT_EQ(score->m_nDragGrip, 0);
    Release();
}

TEST_F(ToolDragTest, ATieEndIsTakenOnlyWhenItSaysSo) {
    const int start = At(0, 0, tag::kTieb), end = At(0, 0, tag::kTieEnd);
    const POINT inner = CurvePoint(end, 1);
    // Move the start's curve away: only the end lies under the press.
    for (int i = 0; i < 4; ++i) {
        const auto bytes = RecordSpanOf(RecordAt(start));
        SetField(bytes, CurvePointY(i), GetField(bytes, CurvePointY(i)) + 200);
    }
    // With bit 0 of byte 18 clear the end is passed over: the press answers 0 and opens no undo
    // step. Setting the bit again makes the same point grip it.
    RecordAt(end)[18] &= static_cast<std::uint8_t>(~0x01);
    EXPECT_EQ(Press(inner), 0);
    EXPECT_EQ(score->PendingUndoLevel(), 0);
    score->m_nDragState = 1;
    RecordAt(end)[18] |= 0x01;
    EXPECT_EQ(Press(inner), 1);
    EXPECT_EQ(score->m_nDragRecord, end);
    EXPECT_EQ(score->m_nDragState, 3);
    Release();
}

TEST_F(ToolDragTest, ClefsMoveOnlyAcrossAndTupletsOnlyUpAndDown) {
    // Both records go in before either is looked up, since an insertion at the staff's start can
    // shift the offsets of the records behind it.
    PutAtStaffStart(kTypeClef, 40);
    PutAtStaffStart(kTypeTupl, 1000);
    OnStaff(0, 0);
    const int tuplet = At(0, 0, tag::kTupl);
    SetRecordBoxValues(RecordSpanOf(RecordAt(tuplet)), 1500, -60, 1700, -40);
    const int clef = At(0, 0, tag::kClef);
    const RECT clefBox = Box(clef);

    ASSERT_EQ(Press({clefBox.left + 5, clefBox.top + 5}), 1);
    ASSERT_EQ(score->m_nDragRecord, clef);
    MoveBy(0, 30);
    EXPECT_EQ(Box(clef).top, clefBox.top) << "a clef keeps its height";
    Release();

    score->m_nDragState = 1;
    ASSERT_EQ(Press({1600, -50}), 1);  // its middle, away from the bracket ends
    ASSERT_EQ(score->m_nDragTool, dragtool::kTupletBody);
    EXPECT_EQ(MoveBy(40, 0), 0);
    EXPECT_EQ(Box(tuplet).left, 1500) << "a tuplet keeps its place across";
    // The move across answered 0 and left the box alone. This one goes up from the top at -60 to
    // -70, so a tuplet body follows the vertical part only.
    EXPECT_EQ(MoveBy(0, -10), 1);
    EXPECT_EQ(Box(tuplet).top, -70);
    Release();
}

TEST_F(ToolDragTest, HairpinAndTrillGripsReshapeThem) {
    PutAtStaffStart(kTypeDyna, 100);
    PutAtStaffStart(kTypeTril, 100);
    OnStaff(0, 0);
    const int hairpin = At(0, 0, tag::kDyna), trill = At(0, 0, tag::kTril);
    SetRecordBoxValues(RecordSpanOf(RecordAt(hairpin)), 600, 50, 800, 70);
    RecordAt(hairpin)[18] = 1;  // narrow at the left
    SetRecordBoxValues(RecordSpanOf(RecordAt(trill)), 1000, -50, 1200, -30);

    // The narrow end dragged past the opening: the hairpin turns round.
    ASSERT_EQ(Press({600, 60}), 1);
    EXPECT_EQ(score->m_nDragState, 3);
    EXPECT_EQ(score->m_nDragGrip, 1);
    // The tip goes from 600 to 900, past the opening at 800. The box is put in order as 800 to
    // 900, and byte 18 turns from 1 to 2 because the narrow end is now on the right.
    EXPECT_EQ(MoveBy(300, 0), 1);
    EXPECT_EQ(Box(hairpin).left, 800);
    EXPECT_EQ(Box(hairpin).right, 900);
    EXPECT_EQ(RecordAt(hairpin)[18], 2);
    Release();

    // The opening's upper edge pulled below the lower one.
    score->m_nDragState = 1;
    // Release ends the step but does not put the box back, so the opening now stands at x 800,
    // with its upper edge at 50.
    ASSERT_EQ(Press({800, 50}), 1);
    EXPECT_EQ(score->m_nDragGrip, 0);
    // The upper edge goes to 50 + 30 = 80, below the lower one at 70. The edges trade places, and
    // the grip follows the dragged one from 0 to 2.
    MoveBy(0, 30);
    EXPECT_EQ(Box(hairpin).top, 70);
    EXPECT_EQ(Box(hairpin).bottom, 80);
    EXPECT_EQ(score->m_nDragGrip, 2);
    Release();

    // The trill's right end dragged past its left end.
    score->m_nDragState = 1;
    ASSERT_EQ(Press({1200, -35}), 1);
    EXPECT_EQ(score->m_nDragGrip, 1);
    // The right end goes to 1200 - 400 = 800, left of the other end at 1000, so the box becomes
    // 800 to 1000 and the grip changes to the left end, 0.
    MoveBy(-400, 0);
    EXPECT_EQ(Box(trill).left, 800);
    EXPECT_EQ(Box(trill).right, 1000);
    EXPECT_EQ(score->m_nDragGrip, 0);
    Release();
}

TEST_F(ToolDragTest, ATupletBracketEndMovesUpAndDownWithItsBox) {
    PutAtStaffStart(kTypeTupl, 100);
    OnStaff(0, 0);
    const int tuplet = At(0, 0, tag::kTupl);
    SetRecordBoxValues(RecordSpanOf(RecordAt(tuplet)), 1500, -60, 1700, -40);
    RECT line{};
    CStaffGeometry g;
    ASSERT_TRUE(g.Init(score.get(), 0, nullptr));
    // The line's top is the height of the left end and its bottom that of the right end, so the
    // press below lands on the right end.
    TupletBracketLine(*score, 0, tuplet, &line, &g);
    ASSERT_EQ(Press({line.right, line.bottom}), 1);
    EXPECT_EQ(score->m_nDragTool, dragtool::kTupletEnd);
    EXPECT_EQ(score->m_nDragGrip, 1);
    EXPECT_EQ(MoveBy(0, -20), 1);
    OnStaff(0, 0);
    const RecordBytes record = RowRecord(*score, 0, tuplet);
    // Bytes 20 to 23 hold the two end heights as signed 16-bit values, low byte first. Only the
    // right one takes the 20 units up; a left height of 0 is expected as -1.
    const int left = static_cast<std::int16_t>(record[20] | (record[21] << 8));
    const int right = static_cast<std::int16_t>(record[22] | (record[23] << 8));
    EXPECT_EQ(left, line.top == 0 ? -1 : line.top);
    EXPECT_EQ(right, line.bottom - 20);
    EXPECT_EQ(record[19] & 0x30, 0x20) << "falling: the left end lies lower";
    EXPECT_EQ(Box(tuplet).top, right - g.m_nHeight) << "a bracket above the notes";
    EXPECT_EQ(MoveBy(30, 0), 0) << "ends move only up and down";
    Release();
}

TEST_F(ToolDragTest, AnArpeggioMovesAcrossOnlyLeftOfItsChord) {
    SelectChordF();
    ASSERT_GE(CArpeggioElement(score.get(), 0, -1).InsertAtSelection(0, 0), 0);
    OnStaff(0, 1);
    const int arpeggio = At(0, 1, tag::kArpg);
    const RECT start = Box(arpeggio);
    // The view is set up again so that the press works with the staff as it stands after the
    // insertion. Press is not used because it only reaches staff 0.
    ASSERT_TRUE(view.Init(score.get(), 0, &zoom));
    const POINT p = PagePoint(0, 1, (start.left + start.right) / 2, (start.top + start.bottom) / 2);
    ASSERT_EQ(ToolDragBegin(*score, p.x, p.y, nullptr, view), 1);
    ASSERT_EQ(score->m_nDragTool, tool::kArpeggio);
    EXPECT_EQ(MoveBy(-6, 15), 1);
    EXPECT_EQ(Box(arpeggio).left, start.left - 6);
    EXPECT_EQ(Box(arpeggio).top, start.top) << "across only";
    const RECT f = Box(At(0, 1, tag::kVrte, 0));
    // Far enough to carry the arpeggio's left edge at least to the chord's right edge, so the
    // limit has to step in.
    MoveBy(f.right - Box(arpeggio).left, 0);
    EXPECT_LT(Box(arpeggio).right, f.right) << "kept left of its chord";
    Release();
}

TEST_F(ToolDragTest, AChordDraggedOverItsNeighbourSnapsRightOfItOrGoesBackToItsStart) {
    const int chordB = At(0, 0, tag::kVrte, 1), stemB = At(0, 0, tag::kStem, 1);
    const RECT a = Box(At(0, 0, tag::kVrte, 0));
    // Pressing B's stem takes the chord record, not the stem. An ASSERT in here leaves only the
    // lambda, so the test runs on after a failed press.
    const auto pressB = [&] {
        const RECT stem = Box(stemB);
        ASSERT_EQ(Press({(stem.left + stem.right) / 2, (stem.top + stem.bottom) / 2}), 1);
        ASSERT_EQ(score->m_nDragRecord, chordB);
        ASSERT_EQ(score->m_nDragTool, dragtool::kChord);
    };
    pressB();
    const int stemShift = Box(stemB).left - Box(chordB).left;
    bool limited = false;
    // Aims B's left edge at a.right - 2, which overlaps A by two units. The move still answers 1,
    // but it reports the limit and places B at a.right + 1.
    const POINT onA{score->m_ptDragStart.x + a.right - 2 - Box(chordB).left, score->m_ptDragStart.y + 30};
    EXPECT_EQ(ToolDragMove(*score, onA.x, onA.y, nullptr, view, &limited), 1);
    EXPECT_TRUE(limited);
    EXPECT_EQ(Box(chordB).left, a.right + 1) << "just right of A";
    EXPECT_EQ(Box(stemB).left - Box(chordB).left, stemShift) << "the stem goes along";
    Release();

    // B starts overlapping A already: a drag further left puts it back where it started.
    const RECT b = Box(chordB);
    // One unit inside A, so the overlap exists before the drag. B then returns to this place
    // instead of snapping to a.right + 1 as above.
    const int start = a.right - 1;
    SetRecordBoxValues(RowRecord(*score, 0, chordB), start, b.top, start + (b.right - b.left), b.bottom);
    pressB();
    EXPECT_EQ(ToolDragMove(*score, score->m_ptDragStart.x - 20, score->m_ptDragStart.y, nullptr, view, &limited), 1);
    EXPECT_TRUE(limited);
    EXPECT_EQ(Box(chordB).left, start);
    Release();
}

TEST_F(ToolDragTest, APressOnEmptyStaffTakesNothing) {
    EXPECT_EQ(Press({1800, 20}), 0);
    EXPECT_EQ(score->m_nDragRecord, -1);
    EXPECT_EQ(score->PendingUndoLevel(), 0);
    EXPECT_FALSE(IsDragActive(*score));
    // The same point gripped the slur in the first test; with state 0 the press is refused before
    // it can take anything.
    score->m_nDragState = 0;
    EXPECT_EQ(Press({103, -25}), 0) << "Edit Shape mode off";
}

}  // namespace
}  // namespace lyr::test
