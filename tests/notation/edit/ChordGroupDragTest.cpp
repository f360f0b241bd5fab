// The group drag of the selected chords of a system on the editing fixture:
// what a press takes, the orders of the steps (shown by chords that only
// make room for each other in the right order), a step taken back for all
// when the drag limits hold one chord back, the commits and the one undo
// step of a drag.

#include <gtest/gtest.h>

#include "model/elements/ScoreElement.h"
#include "notation/edit/tools/ChordGroupDrag.h"
#include "notation/edit/records/EditModes.h"
#include "notation/edit/operations/ScoreApi.h"
#include "platform/gfx/GdiGeometry.h"
#include "platform/core/KeyState.h"
#include "store/undo/UndoRing.h"
#include "tests/notation/support/EditingFixture.h"

namespace lyr::test {
namespace {

class ChordGroupDragTest : public EditingFixture {
protected:
    ScopedHook<ScoreApiHooks> api{ScoreApiSlot(), &EditingScoreApiCalls()};
    CViewDragTool tool;

    void Select(int system, int staff, std::uint32_t tag, int n) {
        OnStaff(system, staff);
        RecordAt(At(system, staff, tag, n))[5] |= rec::hdr::kRecordSelected;
    }
    int Left(int staff, int n) {
        OnStaff(0, staff);
        return RecordBoxRect(RecordAt(At(0, staff, tag::kVrte, n))).left;
    }
    // A cross-staff arpeggio (id 7) on the first chord of each staff of
    // system 0: chords A and F.
    void LinkByArpeggio() {
        for (int staff : {0, 1}) {
            OnStaff(0, staff);
            const int chord = At(0, staff, tag::kVrte, 0);
            CursorRow(data, 0).SetCurrentRecord(StaffStreamView(EmfCurrentStaffBlock(data, 0)).NextRecord(chord));
            std::uint8_t* arpeggio = EmfInsertRecord(data, 0, TypeSize(kTypeArpg), kTypeArpg);
            ASSERT_NE(arpeggio, nullptr);
            const RECT chordBox = RecordBoxRect(RecordAt(At(0, staff, tag::kVrte, 0)));
            OnStaff(0, staff);
            arpeggio = RecordAt(At(0, staff, tag::kArpg));
            SetRecordBox(RecordSpanOf(arpeggio), RECT{chordBox.left - 12, 0, chordBox.left - 4, 40});
            arpeggio[rec::arpg::kArpeggioId.offset] = 7;
            arpeggio[rec::arpg::kFirstStaff.offset] = 0;
            arpeggio[rec::arpg::kLastStaff.offset] = 1;
        }
    }
    // The boxes of the chords and stems of system 0, staff 0 in stream order.
    std::vector<RECT> ChordAndStemBoxes() {
        OnStaff(0, 0);
        std::vector<RECT> boxes;
        for (std::uint32_t kind : {tag::kVrte, tag::kStem}) {
            for (int offset : AllOf(0, 0, kind)) boxes.push_back(RecordBoxRect(RecordAt(offset)));
        }
        return boxes;
    }
    std::vector<int> Order(const GrowableArray<std::int32_t>& order) { return order.Items(); }
    bool Press(int x) {
        OnStaff(0, 0);
        return tool.OnLButtonDown(score.get(), x, 130, nullptr);
    }
};

TEST_F(ChordGroupDragTest, APressOnRestsClefsOrBarlinesTakesNothing) {
    Select(0, 0, tag::kBarl, 0);
    PutAtStaffStart(kTypeClef, 30);
    Select(0, 0, tag::kClef, 0);
    EXPECT_FALSE(Press(200));
    EXPECT_EQ(tool.ItemCount(), 0);
    EXPECT_EQ(score->PendingUndoLevel(), 0) << "the undo step is dropped";
    EXPECT_EQ(tool.LowestStaff(), CViewDragTool::kNoLowest);
}

TEST_F(ChordGroupDragTest, StepsGoRightmostFirstToTheRightAndLeftmostFirstToTheLeft) {
    for (int n : {0, 1, 2, 3}) Select(0, 0, tag::kVrte, n);
    ASSERT_TRUE(Press(200));
    EXPECT_EQ(Order(tool.RightwardOrder()), (std::vector<int>{3, 2, 1, 0}));
    EXPECT_EQ(Order(tool.LeftwardOrder()), (std::vector<int>{0, 1, 2, 3}));
    const int a = Left(0, 0), b = Left(0, 1), c = Left(0, 2), d = Left(0, 3);
    // A step wider than the gap between C and D: C can only go where D was
    // when D has gone first, and going back D only where C was.
    const int step = d - c + 5;

    EXPECT_FALSE(tool.OnMouseMove(score.get(), 200, 170, nullptr, nullptr)) << "only y changed";
    EXPECT_TRUE(tool.OnMouseMove(score.get(), 200 + step, 170, nullptr, nullptr));
    EXPECT_EQ(Left(0, 0), a + step);
    EXPECT_EQ(Left(0, 1), b + step);
    EXPECT_EQ(Left(0, 2), c + step);
    EXPECT_EQ(Left(0, 3), d + step);
    EXPECT_EQ(tool.LastPoint().x, 200 + step);
    EXPECT_EQ(tool.LastPoint().y, 130) << "the press y is kept";

    EXPECT_TRUE(tool.OnMouseMove(score.get(), 200, 130, nullptr, nullptr));
    EXPECT_EQ(Left(0, 0), a);
    EXPECT_EQ(Left(0, 1), b);
    EXPECT_EQ(Left(0, 2), c);
    EXPECT_EQ(Left(0, 3), d);
    tool.OnLButtonUp(score.get(), 200, 130, nullptr, nullptr);
}

TEST_F(ChordGroupDragTest, WithTwoStavesTheOrdersAlternate) {
    Select(0, 0, tag::kVrte, 0);  // A
    Select(0, 0, tag::kVrte, 2);  // C
    Select(0, 1, tag::kVrte, 1);  // G
    ASSERT_TRUE(Press(200));
    ASSERT_EQ(tool.ItemCount(), 3);
    EXPECT_EQ(tool.LowestStaff(), 0);
    EXPECT_EQ(tool.HighestStaff(), 1);
    EXPECT_EQ(Order(tool.LeftwardOrder()), (std::vector<int>{0, 2, 1}));
    EXPECT_EQ(Order(tool.RightwardOrder()), (std::vector<int>{2, 1, 0}));
    tool.OnLButtonUp(score.get(), 200, 130, nullptr, nullptr);
}

TEST_F(ChordGroupDragTest, AChordHeldBackByItsNeighbourTakesTheWholeStepBack) {
    Select(0, 0, tag::kVrte, 0);  // A
    Select(0, 0, tag::kVrte, 1);  // B, with C unselected to its right
    ASSERT_TRUE(Press(200));
    const int a = Left(0, 0), b = Left(0, 1), c = Left(0, 2);
    RECT redraw{};
    // B would overlap C: the limits snap it left of C, which takes the step back for A too.
    EXPECT_TRUE(tool.OnMouseMove(score.get(), 200 + c - b + 2, 130, &redraw, nullptr))
        << "a taken-back step still answers true";
    EXPECT_EQ(Left(0, 0), a);
    EXPECT_EQ(Left(0, 1), b);
    EXPECT_EQ(Left(0, 2), c);
    EXPECT_EQ(tool.LastPoint().x, 200);
    EXPECT_EQ(score->m_nDragRecord, -1);
    EXPECT_FALSE(IsEmptyRect(redraw)) << "the areas of the steps";
    // A step the neighbours allow is made in full.
    EXPECT_TRUE(tool.OnMouseMove(score.get(), 210, 130, nullptr, nullptr));
    EXPECT_EQ(Left(0, 0), a + 10);
    EXPECT_EQ(Left(0, 1), b + 10);
    tool.OnLButtonUp(score.get(), 200, 130, nullptr, nullptr);
}

TEST_F(ChordGroupDragTest, AChordDraggedOntoItsNeighbourHoldsTheGroupAtTheStepsStart) {
    Select(0, 0, tag::kVrte, 1);  // B, with A unselected to its left
    Select(0, 0, tag::kVrte, 2);  // C
    ASSERT_TRUE(Press(200));
    const int a = Left(0, 0), b = Left(0, 1), c = Left(0, 2);
    ASSERT_TRUE(tool.OnMouseMove(score.get(), 190, 130, nullptr, nullptr));
    // Onto A and past it: the drag limits would snap B right of A; the group stays.
    for (int x : {190 - (b - a) + 3, 190 - (b - a) - 40}) {
        EXPECT_TRUE(tool.OnMouseMove(score.get(), x, 130, nullptr, nullptr));
        EXPECT_EQ(Left(0, 1), b - 10) << x;
        EXPECT_EQ(Left(0, 2), c - 10) << x;
        EXPECT_EQ(tool.LastPoint().x, 190);
    }
    tool.OnLButtonUp(score.get(), 190, 130, nullptr, nullptr);
    EXPECT_EQ(Left(0, 0), a);
}

TEST_F(ChordGroupDragTest, TheReleaseCommitsEveryChordWhereItWasDragged) {
    for (int n : {0, 1, 2}) Select(0, 0, tag::kVrte, n);
    const int a = Left(0, 0), b = Left(0, 1), c = Left(0, 2), d = Left(0, 3);
    ASSERT_TRUE(Press(200));
    tool.OnMouseMove(score.get(), 195, 130, nullptr, nullptr);
    tool.OnLButtonUp(score.get(), 195, 130, nullptr, nullptr);
    EXPECT_EQ(Left(0, 0), a - 5);
    EXPECT_EQ(Left(0, 1), b - 5);
    EXPECT_EQ(Left(0, 2), c - 5);
    EXPECT_EQ(Left(0, 3), d) << "not selected";
    EXPECT_EQ(AllOf(0, 0, tag::kVrte).size(), 5u) << "no chord lost or doubled";
    EXPECT_EQ(tool.ItemCount(), 0);
    EXPECT_EQ(score->m_nDragState, 1);
    EXPECT_EQ(score->m_nDragRecord, -1);
    EXPECT_EQ(score->PendingUndoLevel(), 0);
}

TEST_F(ChordGroupDragTest, ARightwardReleaseCountsDownAndUndoRestoresTheChordsInOneStep) {
    for (int n : {0, 1, 2}) Select(0, 0, tag::kVrte, n);
    ASSERT_EQ(EmfTakeUndoBaseline(score->GetHeader()), 1);
    const std::vector<RECT> before = ChordAndStemBoxes();
    ASSERT_TRUE(Press(200));
    tool.OnMouseMove(score.get(), 205, 130, nullptr, nullptr);
    tool.OnLButtonUp(score.get(), 205, 130, nullptr, nullptr);
    EXPECT_NE(ChordAndStemBoxes(), before);

    Undo();
    if (HasFatalFailure()) return;
    EXPECT_EQ(EmfCanUndo(score->GetHeader()), 0) << "one step";
    EXPECT_EQ(ChordAndStemBoxes(), before);
    EmfClearUndoRing(score->GetHeader());
}

TEST_F(ChordGroupDragTest, AChordTakesItsSelectedArpeggioPartnerAlongAsOneItem) {
    LinkByArpeggio();
    if (HasFatalFailure()) return;
    Select(0, 0, tag::kVrte, 0);  // A
    Select(0, 1, tag::kVrte, 0);  // F, its partner
    ASSERT_EQ(EmfTakeUndoBaseline(score->GetHeader()), 1);
    const int a = Left(0, 0), f = Left(1, 0);
    ASSERT_TRUE(Press(200));
    ASSERT_EQ(tool.ItemCount(), 1);
    ASSERT_EQ(tool.Partners().GetSize(), 1);
    EXPECT_EQ(tool.Partners()[0].staff, 1);
    EXPECT_TRUE(tool.OnMouseMove(score.get(), 215, 130, nullptr, nullptr));
    EXPECT_EQ(Left(0, 0), a + 15);
    EXPECT_EQ(Left(1, 0), f + 15) << "the partner goes along";
    // Past the staff's left end: A is held back, and F with it.
    tool.OnMouseMove(score.get(), 215 - (a + 15) - 5, 130, nullptr, nullptr);
    EXPECT_EQ(Left(0, 0), a + 15) << "taken back to the step's start";
    EXPECT_EQ(Left(1, 0), f + 15) << "and is taken back with it";
    tool.OnLButtonUp(score.get(), 215, 130, nullptr, nullptr);
    EXPECT_NE(Left(1, 0), f) << "committed where it was dragged to";

    Undo();
    if (HasFatalFailure()) return;
    EXPECT_EQ(Left(0, 0), a);
    EXPECT_EQ(Left(1, 0), f);
    EmfClearUndoRing(score->GetHeader());
}

}  // namespace
}  // namespace lyr::test
