// Staff steps (512, 64, 512): recording, undo, redo, and the ring's limits.

#include "tests/support/RecordingMessageSink.h"
#include "tests/store/undo/UndoFixture.h"

namespace lyr::test {
namespace {

using namespace layout;

class UndoStaffStepTest : public FluteScoreUndoFixture {
protected:

    // Seeks in the active version rather than in `data`, because StaffStep edits and records the
    // active version's row 0.
    void OnStaff(int page, int system, int staff) {
        ASSERT_EQ(SeekIn(Active(), 0, 0, page, system, staff), kDepthStaff);
    }
};

TEST_F(UndoStaffStepTest, TheBaselineLeavesNothingToUndoOrRedo) {
    EXPECT_EQ(EmfCanUndo(header), 0);
    EXPECT_EQ(EmfCanRedo(header), 0);
    EXPECT_EQ(EmfCurStaff(data, 0), 0);
    EXPECT_EQ(WorkCopies().size(), 2u);

    ScoreData out;
    // With nothing to undo the call returns 0 but still hands out the active score, so a caller
    // can use the result either way.
    EXPECT_EQ(EmfUndo(header, &out), 0);
    EXPECT_EQ(out, data);
    EXPECT_EQ(EmfRedo(header, &out), 0);
    EXPECT_EQ(EmfCanUndo(header), 0);
}

TEST_F(UndoStaffStepTest, UndoRestoresTheStaffAndRedoTheEdit) {
    OnStaff(1, 1, 2);
    // The handle stays good through undo and redo, because a replay puts the contents back into
    // the same block. Reading it again therefore shows the current state.
    const MemBlock staff = StaffBlockAt(data, {0, 1, 1, 2});
    const auto before = Contents(staff);
    const int start = Current();
    StaffStep(7);
    const auto after = Contents(staff);
    ASSERT_NE(after, before);
    // The first push adds the staff before the edit and the cursor, the second adds the staff
    // after it. That makes three entries per step, and an undo takes Current back by three.
    EXPECT_EQ(LastKinds(3), (std::vector<int>{kUndoStaff, kUndoCursor, kUndoStaff}));
    EXPECT_EQ(Current(), start + 3);
    EXPECT_EQ(EmfCanUndo(header), 1);

    // The replay finds the staff through its snapshot, wherever row 0 is.
    OnStaff(0, 0, 0);
    ScoreData out;
    ASSERT_EQ(EmfUndo(header, &out), kUndoStaff);
    EXPECT_EQ(out, data);
    EXPECT_EQ(Current(), start);
    EXPECT_EQ(Contents(staff), before);
    EXPECT_EQ(EmfCurPage(data, 0), 1);
    EXPECT_EQ(EmfCurSystem(data, 0), 1);
    EXPECT_EQ(EmfCurStaff(data, 0), 2);
    EXPECT_EQ(EmfCanUndo(header), 0);
    EXPECT_EQ(EmfCanRedo(header), 1);
    // One replay asks for one staff to be rendered again, the one restored and not the one row 0
    // stood on.
    ASSERT_EQ(midi.staves.size(), 1u);
    EXPECT_EQ(midi.staves[0], (StaffPlace{0, 1, 1, 2}));

    ASSERT_EQ(EmfRedo(header, &out), kUndoStaff);
    EXPECT_EQ(Current(), start + 3);
    EXPECT_EQ(Contents(staff), after);
    EXPECT_EQ(EmfCanUndo(header), 1);
    EXPECT_EQ(EmfCanRedo(header), 0);
    EXPECT_EQ(midi.staves.size(), 2u);
}

TEST_F(UndoStaffStepTest, StepsOnDifferentStavesUndoAndRedoInOrder) {
    // The first and third steps change the same staff with another one between them, so a replay
    // that picked the wrong snapshot of that staff would show.
    const StaffPlace places[] = {{0, 0, 0, 1}, {0, 1, 1, 0}, {0, 0, 0, 1}};
    // states[0] is the unedited score and states[i] the score after step i. Undoing the third step
    // must therefore give states[2], and redoing the first must give states[1].
    std::vector<std::vector<std::vector<std::uint8_t>>> states{AllStaves(data)};
    std::uint8_t seed = 1;
    for (const StaffPlace& place : places) {
        OnStaff(place.page, place.system, place.staff);
        StaffStep(seed++);
        states.push_back(AllStaves(data));
    }
    for (int i = 2; i >= 0; --i) {
        ASSERT_EQ(EmfUndo(header, nullptr), kUndoStaff);
        EXPECT_EQ(AllStaves(data), states[static_cast<std::size_t>(i)]) << "after undoing step " << i;
    }
    EXPECT_EQ(EmfUndo(header, nullptr), 0);
    for (std::size_t i = 1; i <= 3; ++i) {
        ASSERT_EQ(EmfRedo(header, nullptr), kUndoStaff);
        EXPECT_EQ(AllStaves(data), states[i]) << "after redoing step " << i;
    }
    EXPECT_EQ(EmfRedo(header, nullptr), 0);
}

TEST_F(UndoStaffStepTest, AStaffThatGrewTakesBackItsSnapshotSizeUnderTheSameHandle) {
    OnStaff(0, 0, 1);
    const MemBlock staff = CursorRow(data, 0).Handle(kLevelStaff);
    const auto before = Contents(staff);
    ASSERT_EQ(EmfPushCursorSnapshot(header, kUndoStaff), 1);
    // The block grows between the two snapshots, so they differ in size. The undo has to shrink
    // the block as well as copy into it, and keep the handle through which the rest of the score
    // reaches the staff.
    ASSERT_GT(EmfGrowStaffBlock(data, 0), 0);
    EditRowStaff(data, 9);
    ASSERT_EQ(EmfPushStaffSnapshot(header), 1);
    const auto after = Contents(staff);
    ASSERT_GT(after.size(), before.size());

    ASSERT_EQ(EmfUndo(header, nullptr), kUndoStaff);
    EXPECT_EQ(StaffBlockAt(data, {0, 0, 0, 1}), staff);
    EXPECT_EQ(staff.Size(), before.size());
    EXPECT_EQ(Contents(staff), before);

    ASSERT_EQ(EmfRedo(header, nullptr), kUndoStaff);
    EXPECT_EQ(StaffBlockAt(data, {0, 0, 0, 1}), staff);
    EXPECT_EQ(Contents(staff), after);
}

TEST_F(UndoStaffStepTest, UndoOfABegunStepStepsOverItAndUndoesTheStepBefore) {
    OnStaff(0, 1, 0);
    const MemBlock edited = StaffBlockAt(data, {0, 0, 1, 0});
    const auto before = Contents(edited);
    const int start = Current();
    StaffStep(1);
    OnStaff(0, 1, 2);
    // This step has its staff and cursor entries but no staff entry after the edit, so there is
    // nothing to redo to. The undo passes these two and takes back the three of the complete step,
    // which ends at `start`.
    ASSERT_EQ(EmfPushCursorSnapshot(header, kUndoStaff), 1);

    ASSERT_EQ(EmfUndo(header, nullptr), kUndoStaff);
    EXPECT_EQ(Current(), start);
    EXPECT_EQ(Contents(edited), before);
    EXPECT_EQ(EmfCanUndo(header), 0);
}

TEST_F(UndoStaffStepTest, ANewStepAfterUndoDropsTheRedoEntriesAndTheirSnapshots) {
    OnStaff(0, 0, 0);
    StaffStep(1);
    StaffStep(2);
    ASSERT_EQ(EmfUndo(header, nullptr), kUndoStaff);
    const int current = Current();
    // Counted after the undo, while both snapshots of the undone step are still held for a redo.
    const std::size_t live = MemLiveBlockCount();

    ASSERT_EQ(EmfPushCursorSnapshot(header, kUndoStaff), 1);
    // The undone step's two snapshots go; the new step's before snapshot comes.
    EXPECT_EQ(MemLiveBlockCount(), live - 1);
    // The new step's staff and cursor entries follow Current directly, so Newest falls back to
    // them and the redo entries are gone.
    EXPECT_EQ(Newest(), current + 2);
    EXPECT_EQ(LastKinds(2), (std::vector<int>{kUndoStaff, kUndoCursor}));
    EXPECT_EQ(EmfCanRedo(header), 0);
}

TEST_F(UndoStaffStepTest, AFullRingDiscardsItsOldestStepsAndFreesTheirSnapshots) {
    OnStaff(0, 0, 0);
    const MemBlock staff = CursorRow(data, 0).Handle(kLevelStaff);
    std::vector<std::vector<std::uint8_t>> history{Contents(staff)};
    std::size_t live = 0;
    for (int step = 1; step <= 60; ++step) {
        StaffStep(static_cast<std::uint8_t>(step));
        history.push_back(Contents(staff));
        // Three entries a step come to 156 by now, more than the ring holds. From here on the
        // block count has to stay level, which the check after the loop compares.
        if (step == 52) live = MemLiveBlockCount();
    }
    // Full: every step frees the two snapshots of a discarded one.
    EXPECT_EQ(MemLiveBlockCount(), live);
    EXPECT_EQ((Current() + 1) % 150, Oldest());

    // The ring holds 149 entries: steps 12 to 60 whole, and the last two
    // entries of step 11, the first of them the base that is never undone.
    int undone = 0;
    while (EmfUndo(header, nullptr) == kUndoStaff) {
        ++undone;
        // history[n] is the staff after step n, so the first undo gives history[59] and the last
        // one history[11].
        EXPECT_EQ(Contents(staff), history[static_cast<std::size_t>(60 - undone)]) << "undo " << undone;
    }
    EXPECT_EQ(undone, 49);
    EXPECT_EQ(EmfCanUndo(header), 0);
    // Entries start one past Oldest. The 49 undos take Current back by 147 entries, from Oldest +
    // 149 to Oldest + 2, which is the last entry of step 11.
    EXPECT_EQ(Current(), (Oldest() + 2) % 150);
    EXPECT_EQ(KindAt(Oldest() + 1), kUndoCursor);
}

TEST_F(UndoStaffStepTest, MakingRoomForAnUnlinkFreesTheNextOperationPosition) {
    OnStaff(0, 0, 0);
    // Fifty steps of three entries fill the ring, so the position after Current is Oldest until
    // room is made.
    for (int step = 1; step <= 50; ++step) StaffStep(static_cast<std::uint8_t>(step));
    ASSERT_EQ((Current() + 1) % 150, Oldest());
    EXPECT_EQ(EmfMakeRoomForUnlink(header), 1);
    EXPECT_NE((Current() + 1) % 150, Oldest());
    EXPECT_EQ(EmfUndo(header, nullptr), kUndoStaff);
}

TEST_F(UndoStaffStepTest, RecordingNeedsBothMarksAndRowZeroOnAStaff) {
    OnStaff(0, 0, 0);
    const int start = Current();
    EmfSetWord8(header, 0);
    EXPECT_EQ(EmfPushCursorSnapshot(header, kUndoStaff), 0);
    EXPECT_EQ(EmfPushStaffSnapshot(header), 0);
    // Word 8 is set again first, so that the missing staff is the one reason left for the next
    // refusal.
    EmfSetWord8(header, 1);
    EmfReleaseStaff(data, 0);
    EXPECT_EQ(EmfPushCursorSnapshot(header, kUndoStaff), 0);
    EXPECT_EQ(Current(), start);
}

TEST_F(UndoStaffStepTest, ASnapshotThatCannotBeAllocatedIsNotPushed) {
    OnStaff(0, 0, 0);
    const int start = Current();
    RecordingMessageSink sink;
    // Just the next allocation fails, which is the snapshot's. The sink has to exist before the
    // push to catch its message, and Current must not move for an entry without a block.
    MemFailNextAllocations(1);
    EXPECT_EQ(EmfPushStaffSnapshot(header), 0);
    MemFailNextAllocations(0);
    EXPECT_EQ(Current(), start);
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_EQ(sink.Messages()[0].text, "Can't allocate memory for score header buffer");
}

}  // namespace
}  // namespace lyr::test
