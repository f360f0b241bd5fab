// Undo steps opened and committed through the score object, replayed by the
// store's undo ring.

#include <gtest/gtest.h>

#include "model/score/EMFScore.h"
#include "tests/store/undo/UndoFixture.h"

namespace lyr {
namespace {

using namespace layout;

// Gives the undo tests a part of two pages, each with two systems of two staves, and a score
// object over it. The baseline is taken once the part exists, so undo has a complete first state
// to return to.
class EMFScoreUndoTest : public test::UndoFixture {
protected:
    void SetUp() override {
        UndoFixture::SetUp();
        AddPart("Piano", 2, {2, 2});
        ASSERT_EQ(EmfTakeUndoBaseline(header), 1);
        score = std::make_unique<CEMFScore>(header, data);
    }
    void TearDown() override {
        // The object goes before the fixture tears down the score it refers to.
        score.reset();
        UndoFixture::TearDown();
    }

    // Adds a slur at the start of the staff row 0 stands on.
    void EditStaff() {
        // Places the insertion just behind the record that opens the stream. Repeated calls insert
        // at this same spot.
        CursorRow(data, 0).SetCurrentRecord(TypeSize(kTypeSbeg));
        ASSERT_NE(EmfInsertRecord(data, 0, TypeSize(kTypeSlur), kTypeSlur), nullptr);
    }

    std::unique_ptr<CEMFScore> score;
};

TEST_F(EMFScoreUndoTest, EveryLevelUndoesAndRedoesByteForByte) {
    struct Step {
        int level;
        std::vector<StaffPlace> edited;  // staves changed inside the step
    };
    // The staves edited match the reach of the level: one staff for 512, both staves of a system
    // for 128, and for 32 the first and the last staff of the part.
    const Step steps[] = {
        {512, {{0, 0, 1, 1}}},
        {128, {{0, 0, 1, 0}, {0, 0, 1, 1}}},
        {256, {{0, 0, 1, 1}, {0, 1, 0, 0}}},  // this system and the first of the next page
        {32, {{0, 0, 0, 0}, {0, 1, 1, 1}}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.level);
        SeekTo(0, 0, 0, 1, 1);
        const auto before = AllStaves(data);
        ASSERT_EQ(score->BeginUndoStep(step.level), 1);
        for (const StaffPlace& at : step.edited) {
            SeekTo(0, at.part, at.page, at.system, at.staff);
            EditStaff();
        }
        // The edits moved row 0, so it returns to where the step was opened before the step is
        // closed.
        SeekTo(0, 0, 0, 1, 1);
        ASSERT_EQ(score->EndUndoStep(1), 1);
        const auto after = AllStaves(data);
        // Without a real change the undo and redo checks below would pass for nothing.
        ASSERT_NE(after, before);

        ScoreData out{};
        // The active score is asked for afresh, since undo may make another version the active
        // one.
        ASSERT_NE(EmfUndo(header, &out), 0);
        EXPECT_EQ(AllStaves(EmfActiveScore(header)), before);
        ASSERT_NE(EmfRedo(header, &out), 0);
        EXPECT_EQ(AllStaves(EmfActiveScore(header)), after);
    }
}

TEST_F(EMFScoreUndoTest, AGivenUpStepLeavesTheScoreAndRingAsTheyWere) {
    SeekTo(0, 0, 1, 0, 0);
    const auto before = AllStaves(data);
    const int current = Current();
    const std::size_t blocks = MemLiveBlockCount();
    for (int level : {512, 128, 256, 32}) {
        ASSERT_EQ(score->BeginUndoStep(level), 1) << level;
        // Zero gives the step up. The ring position and the number of live blocks must both return
        // to their old values, so whatever the step had allocated is freed again.
        EXPECT_EQ(score->EndUndoStep(0), 1) << level;
        EXPECT_EQ(Current(), current);
        EXPECT_EQ(MemLiveBlockCount(), blocks);
    }
    EXPECT_EQ(AllStaves(data), before);
    EXPECT_TRUE(WorkCopies().size() <= 2u);  // the baseline's two files
}

TEST_F(EMFScoreUndoTest, BusyAndNestedStepsAreRefusedWithTheirOwnResults) {
    // Stands in for an editor; a state other than 0 reports a drag in progress.
    struct Dragging : EditStateHooks {
        int DragState(const CEMFScore&) override { return state; }
        int state = 1;
    } editor;
    SeekTo(0, 0, 0, 0, 0);
    SetEditStateHooks(&editor);
    const int current = Current();
    EXPECT_EQ(score->BeginUndoStep(512), kUndoStepBusy);
    EXPECT_EQ(score->PendingUndoLevel(), 0);
    EXPECT_EQ(Current(), current);
    editor.state = 0;
    ASSERT_EQ(score->BeginUndoStep(512), 1);
    editor.state = 1;
    // Refusing to close does not drop the step: it stays pending and can be committed once the
    // drag is over.
    EXPECT_EQ(score->EndUndoStep(1), kUndoStepBusy);
    EXPECT_EQ(score->PendingUndoLevel(), 512);  // still open
    editor.state = 0;
    // The hooks point to a local object, so they must be cleared before the test returns.
    SetEditStateHooks(nullptr);

    EXPECT_EQ(score->BeginUndoStep(128), kUndoStepNested);
    EXPECT_EQ(score->PendingUndoLevel(), 512);
    EditStaff();
    EXPECT_EQ(score->EndUndoStep(1), 1);
    EXPECT_EQ(score->EndUndoStep(1), 0);  // nothing pending
    EXPECT_EQ(score->BeginUndoStep(64), 0);
    EXPECT_EQ(score->PendingUndoLevel(), 0);
    // No 128 among the last kinds: the refused nested step left no entry of its own.
    EXPECT_EQ(LastKinds(3), (std::vector<int>{512, 64, 512}));
}

TEST_F(EMFScoreUndoTest, AStructureEditIsUndoneAfterASharedStaffGrew) {
    // Take a staff out in a work score and commit it as a new version.
    ScoreData work = MakeWorkScore();
    EmfSyncCursorsWithWork(header);
    SeekIn(work, 0, 0, 1, 0, 1);
    // This staff on page 1 is not part of the edit, so the old and the new version will both hold
    // its block.
    const MemBlock shared = CursorRow(work, 0).Handle(kLevelStaff);
    SeekIn(work, 0, 0, 0, 0, 0);
    ASSERT_EQ(EmfUnlinkStaff(header, work), 1);
    // The staff was taken out of the work score alone, so the active score still shows the state
    // before the edit.
    const auto beforeEdit = AllStaves(data);

    ScoreData fresh = EmfPushScoreVersion(header);
    ASSERT_TRUE(fresh);
    ASSERT_EQ(EmfCopyWorkToActive(header), 1);
    // Row 3 walks the parts of the work score while row 0 marks the last part of the new version,
    // behind which the next tree goes. With no part there yet, the first is copied with 0 instead
    // of kSeekNext.
    EmfResetCursor(work, 3);
    while (EmfSeekPart(work, 3, kSeekNext)) {
        const int parts = EmfPartCount(fresh, 0);
        EmfResetCursor(fresh, 0);
        if (parts > 0) EmfSeekPart(fresh, 0, parts - 1);
        ASSERT_EQ(EmfCopyPartTree(header, fresh, parts > 0 ? kSeekNext : 0, work), 1);
    }
    ASSERT_EQ(EmfFreeWorkScore(header), 1);
    EmfSyncCursorsWithPrevious(header);
    // From here on the fixture and the score object must both use the new version; edits through
    // the old data would change the wrong one.
    data = fresh;
    score->SetScoreData(fresh);
    EXPECT_EQ(AllStaves(fresh).size(), beforeEdit.size() - 1);

    // The staff both versions hold grows in the new one.
    SeekIn(fresh, 0, 0, 1, 0, 1);
    // Equal handles prove that the copy shares the block and did not duplicate it.
    ASSERT_EQ(CursorRow(fresh, 0).Handle(kLevelStaff), shared);
    ASSERT_EQ(score->BeginUndoStep(512), 1);
    // Enough records to make the shared block grow, which is checked below by its size of at least
    // 2048 bytes.
    for (int i = 0; i < 40; ++i) {
        CursorRow(fresh, 0).SetCurrentRecord(TypeSize(kTypeSbeg));
        ASSERT_NE(EmfInsertRecord(fresh, 0, TypeSize(kTypeSlur), kTypeSlur), nullptr);
    }
    ASSERT_EQ(score->EndUndoStep(1), 1);
    EXPECT_GE(shared.Size(), 2048u);

    ScoreData out{};
    // Steps are undone newest first, so the staff shrinks back before the older version is made
    // active again.
    ASSERT_NE(EmfUndo(header, &out), 0);  // the growth
    ASSERT_NE(EmfUndo(header, &out), 0);  // the structure edit
    EXPECT_EQ(EmfActiveScore(header), out);
    data = out;
    score->SetScoreData(out);
    EXPECT_EQ(AllStaves(out), beforeEdit);
    // The older version still holds this block, so giving up the newer one must not free it.
    EXPECT_TRUE(shared.IsValid());
}

}  // namespace
}  // namespace lyr
