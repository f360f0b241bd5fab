// File steps (every staff in a work copy) and score versions (structure edits).

#include "tests/support/RecordingMessageSink.h"
#include "store/clipboard/SelectionMarks.h"
#include "tests/store/undo/UndoFixture.h"

namespace lyr::test {
namespace {

using namespace layout;

// File counts in these tests start from the two work copies that exist before the first step; each
// file snapshot adds one.
class UndoFileVersionTest : public FluteScoreUndoFixture {
protected:

    // Changes a staff directly, without an undo step of its own, so that a test can place the
    // change inside a larger step.
    void Edit(ScoreData version, const StaffPlace& at, std::uint8_t seed) {
        ASSERT_EQ(SeekIn(version, 0, at.part, at.page, at.system, at.staff), kDepthStaff);
        EditRowStaff(version, seed);
    }

    // A structure edit on the work score: page 0 loses its first system.
    void RemoveFirstSystemInWork() {
        // The edit is made on a copy, so the active version keeps both systems until the work
        // score is committed. The seek stops at system level, where row 0 names the system to
        // remove.
        ScoreData work = MakeWorkScore();
        ASSERT_TRUE(work);
        ASSERT_EQ(SeekIn(work, 0, 0, 0, 0), kDepthSystem);
        ASSERT_EQ(EmfRemoveSystem(header, work), 1);
    }

    static int SystemsOnPage(ScoreData version, int page) {
        // Counting uses row 2 and so leaves row 0, where the edits and undo checks take their
        // position, alone.
        SeekIn(version, 2, 0, page);
        return EmfSystemCount(version, 2);
    }
};

TEST_F(UndoFileVersionTest, AFileStepReadsBackTheScoreBeforeAndAfter) {
    const auto before = AllStaves(data);
    const int start = Current();
    // Two file snapshots bracket the step: the first holds the score before the edits, the second
    // the score after. One undo goes back over both entries, from start + 2 to start.
    ASSERT_EQ(EmfPushFileSnapshot(header), 1);
    Edit(data, {0, 0, 0, 1}, 1);
    Edit(data, {0, 1, 1, 2}, 2);
    // The block also grows, so undo and redo have to cope with a staff that changed in size as
    // well as in content.
    ASSERT_GT(EmfGrowStaffBlock(data, 0), 0);
    ASSERT_EQ(EmfPushFileSnapshot(header), 1);
    EXPECT_EQ(LastKinds(2), (std::vector<int>{kUndoFile, kUndoFile}));
    EXPECT_EQ(WorkCopies().size(), 4u);
    const auto after = AllStaves(data);

    ScoreData out;
    ASSERT_EQ(EmfUndo(header, &out), kUndoFile);
    EXPECT_EQ(out, data);
    EXPECT_EQ(Current(), start);
    EXPECT_EQ(AllStaves(data), before);
    EXPECT_EQ(midi.rebuildScopes, (std::vector<int>{0}));

    ASSERT_EQ(EmfRedo(header, &out), kUndoFile);
    EXPECT_EQ(Current(), start + 2);
    EXPECT_EQ(AllStaves(data), after);

    // A new step drops the undone one together with its two files.
    ASSERT_EQ(EmfUndo(header, nullptr), kUndoFile);
    ASSERT_EQ(EmfPushFileSnapshot(header), 1);
    // Of the four copies the two undone ones go and the new one is added: 4 - 2 + 1 = 3.
    EXPECT_EQ(WorkCopies().size(), 3u);
    EXPECT_EQ(EmfCanRedo(header), 0);
}

TEST_F(UndoFileVersionTest, CancellingABegunFileStepDeletesItsFile) {
    const int start = Current();
    ASSERT_EQ(EmfPushFileSnapshot(header), 1);
    ASSERT_EQ(WorkCopies().size(), 3u);
    ASSERT_EQ(EmfCancelUndoStep(header), 1);
    EXPECT_EQ(Current(), start);
    EXPECT_EQ(Newest(), start);
    EXPECT_EQ(WorkCopies().size(), 2u);
}

TEST_F(UndoFileVersionTest, AStructureEditBecomesAVersionThatUndoHandsBack) {
    const auto before = AllStaves(data);
    RemoveFirstSystemInWork();
    ScoreData next = CommitVersion();
    ASSERT_TRUE(next);
    EXPECT_NE(next, data);
    EXPECT_EQ(Active(), next);
    EXPECT_EQ(LastKinds(1), (std::vector<int>{kUndoVersion}));
    EXPECT_EQ(SystemsOnPage(next, 0), 1);
    EXPECT_EQ(EmfCanUndo(header), 1);

    // The versions share the staves: a change the new version makes without
    // a step of its own (as its rebuild may) reaches the old one too.
    Edit(next, {0, 0, 0, 0}, 8);
    const auto changed = Contents(StaffBlockAt(next, {0, 0, 0, 0}));

    ScoreData out;
    ASSERT_EQ(EmfUndo(header, &out), kUndoVersion);
    EXPECT_EQ(out, data);
    EXPECT_EQ(Active(), data);
    EXPECT_EQ(SystemsOnPage(data, 0), 2);
    EXPECT_EQ(AllStaves(data), before) << "the previous version is read back from its file";
    EXPECT_EQ(EmfCurStaff(data, 0), 0);
    EXPECT_EQ(EmfCanUndo(header), 0);

    ASSERT_EQ(EmfRedo(header, &out), kUndoVersion);
    EXPECT_EQ(out, next);
    EXPECT_EQ(Active(), next);
    // The edit came after the commit, so redo can only bring it back if the newer version's
    // contents are saved later than the commit itself.
    EXPECT_EQ(Contents(StaffBlockAt(next, {0, 0, 0, 0})), changed);
}

TEST_F(UndoFileVersionTest, UndoOfAVersionClearsTheSelectionOfTheVersionBefore) {
    ASSERT_EQ(SeekTo(0, 0, 1, 0, 0), kDepthStaff);
    EmfSetSelectionBelow(data, kDepthPart, 1);
    RemoveFirstSystemInWork();
    ASSERT_TRUE(CommitVersion());
    ASSERT_EQ(EmfUndo(header, nullptr), kUndoVersion);
    ASSERT_EQ(Active(), data);
    EXPECT_EQ(SeekTo(2, 0), kDepthPart);
    // The part, the staff blocks and the records each carry their own selection mark, so clearing
    // one level would not be enough; all three are checked.
    EXPECT_EQ(CursorRow(data, 2).LevelBytes(kLevelPart)[0] & kBlockSelected, 0);
    ForEachStaff(data, [](const StaffPlace&, MemBlock block) {
        EXPECT_EQ(block.Bytes()[0] & kBlockSelected, 0);
        EXPECT_EQ(EmfFirstSelectedRecord(block.Bytes()), -1);
        return true;
    });
}

TEST_F(UndoFileVersionTest, AFileStepAroundAStructureEditTakesItsVersionAlong) {
    const auto before = AllStaves(data);
    const int start = Current();
    ASSERT_EQ(EmfPushFileSnapshot(header), 1);
    RemoveFirstSystemInWork();
    ScoreData next = CommitVersion();
    ASSERT_TRUE(next);
    Edit(next, {0, 1, 0, 1}, 3);
    ASSERT_EQ(EmfPushFileSnapshot(header), 1);
    // The version entry lies between the two file entries. A single undo or redo has to cross all
    // three, which is why the position moves by 3 and the active version changes with it.
    EXPECT_EQ(LastKinds(3), (std::vector<int>{kUndoFile, kUndoVersion, kUndoFile}));
    const auto after = AllStaves(next);

    ScoreData out;
    ASSERT_EQ(EmfUndo(header, &out), kUndoFile);
    EXPECT_EQ(out, data);
    EXPECT_EQ(Current(), start);
    EXPECT_EQ(AllStaves(data), before);

    ASSERT_EQ(EmfRedo(header, &out), kUndoFile);
    EXPECT_EQ(out, next);
    EXPECT_EQ(Current(), start + 3);
    EXPECT_EQ(AllStaves(next), after);

    // A new step after the undo drops the version with the two files.
    ASSERT_EQ(EmfUndo(header, nullptr), kUndoFile);
    const std::size_t files = WorkCopies().size();
    ASSERT_EQ(SeekTo(0, 0, 0, 0, 0), kDepthStaff);
    // Beginning a step drops the redo entries at once, before anything is committed, and the
    // version they held is freed with them.
    ASSERT_EQ(EmfPushCursorSnapshot(header, kUndoStaff), 1);
    EXPECT_FALSE(next.block.IsValid());
    EXPECT_FALSE(EmfScoreSlot(header, 2));
    EXPECT_EQ(WorkCopies().size(), files - 3) << "both step files and the newer version's file";
}

TEST_F(UndoFileVersionTest, StaffStepsOnANewVersionUndoBeforeTheVersion) {
    RemoveFirstSystemInWork();
    ScoreData next = CommitVersion();
    ASSERT_TRUE(next);
    // Taken after the commit, so undoing the staff step must lead back to the new version as
    // committed. Only the next undo returns to the old version.
    const auto committed = AllStaves(next);
    ASSERT_EQ(SeekIn(next, 0, 0, 1, 1, 1), kDepthStaff);
    StaffStep(4);

    ScoreData out;
    ASSERT_EQ(EmfUndo(header, &out), kUndoStaff);
    EXPECT_EQ(out, next);
    EXPECT_EQ(AllStaves(next), committed);
    ASSERT_EQ(EmfUndo(header, &out), kUndoVersion);
    EXPECT_EQ(out, data);
}

TEST_F(UndoFileVersionTest, DiscardingTheOldestVersionKeepsTheStavesTheNewerOneHolds) {
    std::vector<MemBlock> removed;
    // The handles are taken before the removal because the new version no longer leads to these
    // two staves. They must be freed with the old version, while the staves both versions share
    // must survive.
    for (int staff = 0; staff < 2; ++staff) removed.push_back(StaffBlockAt(data, {0, 0, 0, staff}));
    RemoveFirstSystemInWork();
    ScoreData next = CommitVersion();
    ASSERT_TRUE(next);
    const auto kept = AllStaves(next);

    ASSERT_EQ(EmfUndoRingDiscardOldest(header), kUndoVersion);
    EXPECT_FALSE(EmfScoreSlot(header, 1));
    EXPECT_FALSE(data.block.IsValid());
    for (MemBlock staff : removed) EXPECT_FALSE(staff.IsValid()) << "only the old version held it";
    ForEachStaff(next, [](const StaffPlace&, MemBlock staff) {
        EXPECT_TRUE(staff.IsValid());
        return true;
    });
    EXPECT_EQ(AllStaves(next), kept);
    EXPECT_EQ(EmfUndo(header, nullptr), 0);
    // The version behind this handle has been freed, so the handle is cleared before TearDown can
    // use it.
    data = {};
}

TEST_F(UndoFileVersionTest, AVersionThatCannotBeAllocatedLeavesThePreviousOneActive) {
    RemoveFirstSystemInWork();
    const int start = Current();
    {
        RecordingMessageSink sink;
        // The first allocation inside the push fails. Setting the count back to 0 afterwards
        // leaves no failure pending for the rest of the test.
        MemFailNextAllocations(1);
        EXPECT_FALSE(EmfPushScoreVersion(header));
        MemFailNextAllocations(0);
        EXPECT_EQ(sink.Messages().size(), 1u);
    }
    EXPECT_EQ(Active(), data);
    EXPECT_EQ(Current(), start);
    // Newest still equals active and slot 2 is empty, so no half-made version is left for a redo
    // to reach.
    EXPECT_EQ(Word(header::kVerNewest), Word(header::kVerActive));
    EXPECT_FALSE(EmfScoreSlot(header, 2));
    EXPECT_EQ(WorkCopies().size(), 2u);

    // The ring goes on working.
    ASSERT_EQ(EmfFreeWorkScore(header), 1);
    ASSERT_EQ(SeekTo(0, 0, 0, 0, 0), kDepthStaff);
    StaffStep(2);
    RemoveFirstSystemInWork();
    EXPECT_TRUE(CommitVersion());
    EXPECT_EQ(EmfUndo(header, nullptr), kUndoVersion);
    EXPECT_EQ(EmfUndo(header, nullptr), kUndoStaff);
}

}  // namespace
}  // namespace lyr::test
