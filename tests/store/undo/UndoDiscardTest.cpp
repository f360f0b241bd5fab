// Cancelling begun steps, discards at both ends, and freeing the header.

#include "tests/store/undo/UndoFixture.h"

namespace lyr::test {
namespace {

using namespace layout;

class UndoDiscardTest : public FluteScoreUndoFixture {
protected:
    void SetUp() override {
        FluteScoreUndoFixture::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_EQ(SeekTo(0, 0, 0, 1, 1), kDepthStaff);
    }
};

// The store positions a cancel has to put back.
struct RingPositions {
    int opCurrent, opNewest, cursorCurrent, cursorNewest, blockCurrent, blockNewest;
    std::size_t live;
    friend bool operator==(const RingPositions&, const RingPositions&) = default;
};

class UndoCancelTest : public UndoDiscardTest, public ::testing::WithParamInterface<int> {
protected:
    RingPositions Positions() const {
        return {Current(),
                Newest(),
                Word(header::kCurSnapCurrent),
                Word(header::kCurSnapNewest),
                Word(header::kBlkCurrent),
                Word(header::kBlkNewest),
                MemLiveBlockCount()};
    }
};

TEST_P(UndoCancelTest, CancellingABegunStepPutsTheRingBack) {
    StaffStep(1);
    const RingPositions before = Positions();
    ASSERT_EQ(EmfPushCursorSnapshot(header, GetParam()), 1);
    ASSERT_NE(Positions(), before);

    ASSERT_EQ(EmfCancelUndoStep(header), 1);
    EXPECT_TRUE(Positions() == before);
    // The step before is still whole.
    EXPECT_EQ(EmfUndo(header, nullptr), kUndoStaff);
}

INSTANTIATE_TEST_SUITE_P(Levels, UndoCancelTest, ::testing::Values(kUndoStaff, kUndoSystem, kUndoTwoSystems));

TEST_F(UndoDiscardTest, ACancelAfterTheCommitDropsNothing) {
    StaffStep(1);
    const int current = Current();
    EXPECT_EQ(EmfCancelUndoStep(header), 1);
    EXPECT_EQ(Current(), current);
    EXPECT_EQ(EmfUndo(header, nullptr), kUndoStaff);
}

TEST_F(UndoDiscardTest, TheOldestEndWaitsUntilTheRedoEntriesAreGone) {
    StaffStep(1);
    StaffStep(2);
    ASSERT_EQ(EmfUndo(header, nullptr), kUndoStaff);
    const int oldest = Oldest();
    EXPECT_EQ(EmfUndoRingDiscardOldest(header), 0);
    EXPECT_EQ(Oldest(), oldest);

    const std::size_t live = MemLiveBlockCount();
    ASSERT_EQ(EmfDropRedo(header), 1);
    EXPECT_EQ(Current(), Newest());
    EXPECT_EQ(MemLiveBlockCount(), live - 2);

    // The first version's entry goes, the version itself stays: it is the only one.
    EXPECT_EQ(EmfUndoRingDiscardOldest(header), kUndoVersion);
    EXPECT_EQ(Active(), data);
    // Now the base is the first step's before entry: the step cannot be undone.
    EXPECT_EQ(EmfUndoRingDiscardOldest(header), kUndoStaff);
    EXPECT_EQ(MemLiveBlockCount(), live - 3);
    EXPECT_EQ(EmfUndo(header, nullptr), 0);
    EXPECT_EQ(EmfCanUndo(header), 0);
}

TEST_F(UndoDiscardTest, DiscardingAtTheNewestEndEmptiesTheRingStepByStep) {
    StaffStep(1);
    for (int left = Newest() - Oldest(); left > 0; --left) ASSERT_EQ(EmfUndoRingDiscardNewest(header), 1);
    EXPECT_EQ(Newest(), Oldest());
    EXPECT_EQ(EmfUndoRingDiscardNewest(header), 0);
    EXPECT_EQ(EmfCanUndo(header), 0);
    EXPECT_EQ(EmfCanRedo(header), 0);
    EXPECT_EQ(EmfUndo(header, nullptr), 0);
}

TEST_F(UndoDiscardTest, DamagedRingPositionsStayInsideTheHeader) {
    StaffStep(1);
    ASSERT_EQ(EmfPushFileSnapshot(header), 1);
    for (std::size_t at : {header::kOpOldest, header::kOpCurrent, header::kOpNewest, header::kVerScratch,
                           header::kVerOldest, header::kVerActive, header::kVerNewest, header::kFileOldest,
                           header::kFileCurrent, header::kFileNewest, header::kCurSnapOldest,
                           header::kCurSnapCurrent, header::kCurSnapNewest, header::kBlkOldest,
                           header::kBlkCurrent, header::kBlkNewest}) {
        fld::SetU16(header.Bytes(), at, static_cast<std::uint16_t>(0xFFFF - at % 7));
    }
    // Nothing here may reach outside the header's slots (the sanitizers
    // watch); TearDown frees whatever the rings still hold.
    ScoreData out;
    EmfUndo(header, &out);
    EmfRedo(header, &out);
    EmfCancelUndoStep(header);
    EmfMakeRoomForUnlink(header);
    EmfUndoRingDiscardNewest(header);
    EmfDropRedo(header);
    EmfUndoRingDiscardOldest(header);
    EmfPushFileSnapshot(header);
    EmfPushCursorSnapshot(header, kUndoSystem);
    EXPECT_LE(EmfCanUndo(header), 1);
}

TEST_F(UndoDiscardTest, FreeingTheHeaderFreesEveryVersionSnapshotAndFile) {
    StaffStep(1);
    ASSERT_EQ(EmfPushFileSnapshot(header), 1);
    ASSERT_EQ(EmfPushFileSnapshot(header), 1);
    // A structure edit committed as a new version, a staff step on it, one
    // undone step and a structure edit left pending on a work score.
    MakeWorkScore();
    ASSERT_EQ(SeekIn(EmfWorkScore(header), 0, 0, 1, 0), kDepthSystem);
    ASSERT_EQ(EmfRemoveSystem(header, EmfWorkScore(header)), 1);
    ScoreData next = CommitVersion();
    ASSERT_TRUE(next);
    ASSERT_EQ(SeekIn(next, 0, 0, 0, 1, 0), kDepthStaff);
    StaffStep(2);
    StaffStep(3);
    ASSERT_EQ(EmfUndo(header, nullptr), kUndoStaff);
    MakeWorkScore();
    ASSERT_FALSE(WorkCopies().empty());

    ASSERT_EQ(EmfFreeScoreHeader(header), 1);
    header = {};
    data = {};
    // TearDown checks that no block and no work copy is left.
}

}  // namespace
}  // namespace lyr::test
