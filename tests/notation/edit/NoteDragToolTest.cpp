// The note and rest drag on the editing fixture: the single drag's preview
// and its restore, and the Shift drag of a selection with its commit, ties
// and undo step.

#include <gtest/gtest.h>

#include <algorithm>

#include "model/elements/StaffScans.h"
#include "model/score/StaffTable.h"
#include "notation/edit/records/EditModes.h"
#include "notation/edit/tools/NoteDragTool.h"
#include "notation/edit/records/RowWalks.h"
#include "notation/edit/operations/ScoreApi.h"
#include "notation/layout/ChordLayout.h"
#include "platform/core/KeyState.h"
#include "store/blocks/ScoreBlocks.h"
#include "store/undo/UndoRing.h"
#include "tests/notation/support/EditingFixture.h"
#include "tests/notation/support/HeldKeys.h"
#include "tests/notation/support/TextEditFixture.h"

namespace lyr::test {
namespace {

// Presses on a note of the fixture score, drives NoteDragTool through Begin, Move and End, and
// reads the step bytes of the note records to see what the drag did. Begin returns 1 when it takes
// the drag and 0 when it refuses, depending on the held keys, the tool state and the selection
// flags set beforehand. A single note is previewed in its record and put back by End, which
// returns 1; a dragged selection is committed by End, which returns 0. After an edit the staff is
// made current again and the offsets are looked up anew.
class NoteDragToolTest : public EditingFixture {
protected:
    ScopedHook<ScoreApiHooks> api{ScoreApiSlot(), &EditingScoreApiCalls()};
    FakeToolState tools;
    ScopedHook<ToolStateHooks> toolHook{ToolStateSlot(), &tools};
    ScopedHook<KeyStateFunction> keys{KeyStateSlot(), &HeldKeys::State};

    void SetUp() override {
        EditingFixture::SetUp();
        // Begin takes an unselected note under this key state; with 1 instead of 3 it refuses
        // unless the cluster tool is on.
        HeldKeys::Held() = 3;
        tools.state = editmode::kChange;
    }
    void TearDown() override {
        HeldKeys::Held() = 0;
        EditingFixture::TearDown();
    }
    POINT NotePoint(int note) {
        const CStemScan scan(score.get(), 0, note);
        return {scan.m_nX, scan.m_nY};
    }
    int Step(int note) { return RecordAt(note)[rec::note::kStep.offset]; }
    // Select ORs its bit into header byte 5, so the record's other flags stay. A selected stem is
    // not collected for a drag until MarkStaff has also set the staff-level flag.
    void Select(int offset) { RecordAt(offset)[5] |= rec::hdr::kRecordSelected; }
    void MarkStaff() { SetFlag(LevelFlags(*score, 0, layout::kLevelStaff), kStaffHoldsSelection); }
};

TEST_F(NoteDragToolTest, ASingleNoteDragPreviewsAndRestores) {
    OnStaff(0, 0);
    const int a = At(0, 0, tag::kNote, 0);
    const POINT press = NotePoint(a);
    NoteDragTool drag;
    ASSERT_EQ(drag.Begin(*score, press.x, press.y), 1);
    EXPECT_EQ(drag.Move(press.x, press.y + 10), 1);
    // Ten units down lowers the step from 132 to 130, so a step is 5 units high and the eleventh
    // unit changes nothing, which Move reports with 0.
    EXPECT_EQ(Step(a), 130) << "two steps down";
    EXPECT_EQ(drag.Move(press.x, press.y + 11), 0) << "the same step";
    EXPECT_EQ(drag.End(), 1) << "the view performs the move";
    EXPECT_EQ(Step(a), 132);
    EXPECT_EQ(drag.End(), -1);

    ASSERT_EQ(drag.Begin(*score, press.x, press.y), 1);
    drag.Move(press.x, press.y - 10);
    drag.Move(press.x, press.y);
    EXPECT_EQ(drag.End(), 1);
    EXPECT_EQ(Step(a), 132) << "ending at the start pitch leaves the note as it was";
}

TEST_F(NoteDragToolTest, AnUnselectedNoteNeedsShiftOrTheClusterTool) {
    OnStaff(0, 0);
    const POINT press = NotePoint(At(0, 0, tag::kNote, 0));
    NoteDragTool drag;
    HeldKeys::Held() = 1;
    EXPECT_EQ(drag.Begin(*score, press.x, press.y), 0);
    tools.TurnOn(tool::kCluster);
    EXPECT_EQ(drag.Begin(*score, press.x, press.y), 1);
    // The accepted drag is ended first, so the refusal below comes from the mode and not from a
    // drag in progress; the cluster tool is still on.
    drag.End();
    tools.state = editmode::kInsert;
    EXPECT_EQ(drag.Begin(*score, press.x, press.y), 0) << "only in Change mode";
}

TEST_F(NoteDragToolTest, AOneLineStaffTakesNoDrag) {
    OnStaff(0, 0);
    // The keys and the mode still allow a drag here, so the staff kind alone makes Begin refuse.
    CStaffTable(EmfCurrentStaffTable(data, 0)).SetKind(0, 1);
    const POINT press = NotePoint(At(0, 0, tag::kNote, 0));
    NoteDragTool drag;
    EXPECT_EQ(drag.Begin(*score, press.x, press.y), 0);
}

TEST_F(NoteDragToolTest, AShiftDragOfTheSelectionMovesNotesRestsAndKeepsTies) {
    OnStaff(0, 0);
    const POINT r = PagePoint(0, 0, 700, 20);
    ASSERT_NE(EmfPutNoteAtPoint(data, PackStaffPoint(r.x, r.y), kQuarter, 0, kUp, 0, 0, kPlaceByPitch, 0), 0xFFFF);
    OnStaff(0, 0);
    int rest = -1;
    for (int stem : AllOf(0, 0, tag::kStem)) {
        // The upper four bits of the stem bits count the heads, so a value below 16 is a stem
        // without notes, which is the rest.
        if (RecordAt(stem)[rec::stem::kStemBits.offset] < 16) rest = stem;
    }
    ASSERT_GE(rest, 0);
    const int restTop = RecordBoxRect(RecordAt(rest)).top;
    for (int n : {0, 1, 2}) Select(At(0, 0, tag::kStem, n));  // A, B (tied) and C
    Select(rest);
    MarkStaff();
    const std::size_t ties = AllOf(0, 0, tag::kTieb).size();
    const int d = At(0, 0, tag::kNote, 3);
    const int dStep = Step(d);

    const POINT press = NotePoint(At(0, 0, tag::kNote, 0));
    NoteDragTool drag;
    ASSERT_EQ(drag.Begin(*score, press.x, press.y), 1);
    EXPECT_TRUE(drag.Multi());
    ASSERT_EQ(drag.Ties().size(), 1u);
    EXPECT_TRUE(drag.Ties()[0].matched) << "A's tie ends on B, also moved";
    EXPECT_EQ(drag.MoveSelection(press.x, press.y - 10), 2);
    // Unlike the single drag, End performs this move itself, hence 0 instead of 1, and leaves no
    // undo level open.
    EXPECT_EQ(drag.End(), 0);
    EXPECT_EQ(score->PendingUndoLevel(), 0);

    OnStaff(0, 0);
    // Two steps up for each selected stem: A and the tied B go from 132 to 134 and C from 134 to
    // 136.
    EXPECT_EQ(Step(At(0, 0, tag::kNote, 0)), 134);
    EXPECT_EQ(Step(At(0, 0, tag::kNote, 1)), 134);
    EXPECT_EQ(Step(At(0, 0, tag::kNote, 2)), 136);
    EXPECT_EQ(Step(At(0, 0, tag::kNote, 3)), dStep) << "D's stem is not selected";
    EXPECT_EQ(AllOf(0, 0, tag::kTieb).size(), ties) << "the tie between the moved notes is made again";
    int restNow = -1;
    for (int stem : AllOf(0, 0, tag::kStem)) {
        if (RecordAt(stem)[rec::stem::kStemBits.offset] < 16) restNow = stem;
    }
    ASSERT_GE(restNow, 0);
    EXPECT_EQ(RecordBoxRect(RecordAt(restNow)).top, restTop - 10) << "rests move by the vertical offset";
}

TEST_F(NoteDragToolTest, AShiftDragBackToItsStartLeavesNoUndoEntry) {
    OnStaff(0, 0);
    Select(At(0, 0, tag::kStem, 0));
    MarkStaff();
    ASSERT_EQ(EmfTakeUndoBaseline(score->GetHeader()), 1);
    const int before = EmfCanUndo(score->GetHeader());
    const POINT press = NotePoint(At(0, 0, tag::kNote, 0));
    NoteDragTool drag;
    ASSERT_EQ(drag.Begin(*score, press.x, press.y), 1);
    drag.Move(press.x, press.y - 10);
    drag.Move(press.x, press.y);
    EXPECT_EQ(drag.Delta(), 0);
    EXPECT_EQ(drag.End(), 0);
    EXPECT_EQ(EmfCanUndo(score->GetHeader()), before);
    EXPECT_EQ(Step(At(0, 0, tag::kNote, 0)), 132);
    EmfClearUndoRing(score->GetHeader());
}

TEST_F(NoteDragToolTest, WithoutSelectedNotesOrRestsASelectedStemTakesNoDrag) {
    OnStaff(0, 0);
    Select(At(0, 0, tag::kStem, 0));
    // The staff is not marked as holding a selection: nothing is collected.
    const POINT press = NotePoint(At(0, 0, tag::kNote, 0));
    NoteDragTool drag;
    // The press is on a note of the selected stem, and it is not taken as a single drag either,
    // although the key state is the one that admits an unselected note.
    EXPECT_EQ(drag.Begin(*score, press.x, press.y), 0);
    EXPECT_EQ(score->PendingUndoLevel(), 0);
}

// More notes than a fixed list of 511 per staff would hold: 76 chords of 8
// notes on system 1, staff 1, every stem selected.
TEST_F(NoteDragToolTest, EveryNoteOfTheSelectedStemsMovesHoweverMany) {
    // 76 stems of 8 notes make 608, above both the 511 and the 600 checked below. Steps run from
    // 122 to 136 in twos, and the chords stand 28 apart from x 150 to 2250.
    constexpr int kChords = 76;
    constexpr int kNotesPerStem = 8;
    OnStaff(1, 1);
    for (int k = 0; k < kChords; ++k) {
        const int x = 150 + 28 * k;
        const POINT first = PagePoint(1, 1, x, YOfStep(122));
        ASSERT_NE(EmfPutNoteAtPoint(data, PackStaffPoint(first.x, first.y), kQuarter, 0, kUp, 1, 0, kPlaceByPitch, 0),
                  0xFFFF)
            << k;
        for (int n = 1; n < kNotesPerStem; ++n) {
            const POINT p = PagePoint(1, 1, x, YOfStep(122 + 2 * n));
            ASSERT_NE(EmfAddNoteToChordAtPoint(data, PackStaffPoint(p.x, p.y), 0), 0xFFFF) << k << "/" << n;
        }
    }
    OnStaff(1, 1);
    for (int chord : AllOf(1, 1, tag::kVrte)) ASSERT_GE(LayoutChord(score.get(), chord, 1, 0, 0), 0);
    OnStaff(1, 1);
    for (int stem : AllOf(1, 1, tag::kStem)) Select(stem);
    MarkStaff();
    std::vector<int> before;
    for (int note : AllOf(1, 1, tag::kNote)) before.push_back(Step(note));
    ASSERT_GE(before.size(), 600u);

    const POINT press = NotePoint(At(1, 1, tag::kNote, 0));
    NoteDragTool drag;
    ASSERT_EQ(drag.Begin(*score, press.x, press.y), 1);
    EXPECT_EQ(drag.Staves()[1].notes.size(), before.size());
    drag.Move(press.x, press.y - 10);
    EXPECT_EQ(drag.End(), 0);

    OnStaff(1, 1);
    std::vector<int> after;
    for (int note : AllOf(1, 1, tag::kNote)) after.push_back(Step(note));
    ASSERT_EQ(after.size(), before.size());
    // Both lists are sorted because the drag may leave the records in another order; adding 2 to
    // each element keeps the order, so the lists compare directly.
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    for (int& step : before) step += 2;
    EXPECT_EQ(after, before);
}

}  // namespace
}  // namespace lyr::test
