// System steps: marker groups of every staff of one system (128) or two (256).

#include "store/clipboard/SelectionMarks.h"
#include "tests/store/undo/UndoFixture.h"

namespace lyr::test {
namespace {

using namespace layout;

class UndoSystemStepTest : public FluteScoreUndoFixture {
protected:

    // This moves row 0, so a test has to seek back to its starting staff before it records the
    // state after its edits.
    void Edit(const StaffPlace& at, std::uint8_t seed) {
        ASSERT_EQ(SeekIn(data, 0, at.part, at.page, at.system, at.staff), kDepthStaff);
        EditRowStaff(data, seed);
    }
};

TEST_F(UndoSystemStepTest, ASystemStepRestoresEveryStaffOfTheSystem) {
    ASSERT_EQ(SeekTo(0, 0, 0, 1, 1), kDepthStaff);
    const auto before = AllStaves(data);
    const int start = Current();
    ASSERT_EQ(EmfPushCursorSnapshot(header, kUndoSystem), 1);
    // The system has three staves, so its group is a marker, three staff entries and a marker; the
    // cursor entry makes six. The group after the edits has no cursor entry and adds five, which
    // gives the 11 checked below.
    EXPECT_EQ(LastKinds(6), (std::vector<int>{kUndoSystem, kUndoStaff, kUndoStaff, kUndoStaff, kUndoSystem,
                                              kUndoCursor}));
    EXPECT_EQ(EmfCurStaff(data, 0), 1);

    // The edits are on the two staves row 0 did not stand on, so restoring row 0's staff alone
    // would not pass.
    Edit({0, 0, 1, 0}, 3);
    Edit({0, 0, 1, 2}, 4);
    ASSERT_EQ(SeekTo(0, 0, 0, 1, 1), kDepthStaff);
    ASSERT_EQ(EmfPushLevelSnapshots(header, kUndoSystem), 1);
    EXPECT_EQ(Current(), start + 11);
    const auto after = AllStaves(data);

    ASSERT_EQ(EmfUndo(header, nullptr), kUndoSystem);
    EXPECT_EQ(AllStaves(data), before);
    EXPECT_EQ(Current(), start);
    // The whole system is replayed with one rebuild request.
    EXPECT_EQ(midi.rebuildScopes, (std::vector<int>{256}));

    ASSERT_EQ(EmfRedo(header, nullptr), kUndoSystem);
    EXPECT_EQ(AllStaves(data), after);
    EXPECT_EQ(Current(), start + 11);
}

// A place to record from, and what the two-system marker should find there. `next` is on the
// following system of the page, on the first system of the next page, or, where the score ends, on
// the same system again.
struct TwoSystemCase {
    const char* name;
    StaffPlace from;   // row 0's staff
    StaffPlace next;   // a staff of the system recorded second
    int staves;        // staves recorded on each side
};

void PrintTo(const TwoSystemCase& c, std::ostream* os) { *os << c.name; }

class UndoTwoSystemsTest : public UndoSystemStepTest, public ::testing::WithParamInterface<TwoSystemCase> {};

TEST_P(UndoTwoSystemsTest, BothSystemsAreRestoredAndRedone) {
    const TwoSystemCase& c = GetParam();
    ASSERT_EQ(SeekTo(0, c.from.part, c.from.page, c.from.system, c.from.staff), kDepthStaff);
    const auto before = AllStaves(data);
    const int start = Current();
    ASSERT_EQ(EmfPushCursorSnapshot(header, kUndoTwoSystems), 1);
    // Each of the two groups has two markers, hence the 4, and the cursor adds 1. Five staves give
    // 10 entries here and, with a second set of groups and no second cursor, 2 * 9 + 1 = 19 after
    // the edits.
    EXPECT_EQ(Current(), start + c.staves + 4 + 1);
    EXPECT_EQ(KindAt(start + 1), kUndoTwoSystems);
    EXPECT_EQ(LastKinds(2), (std::vector<int>{kUndoTwoSystems, kUndoCursor}));
    EXPECT_EQ(EmfCurPage(data, 0), c.from.page);
    EXPECT_EQ(EmfCurSystem(data, 0), c.from.system);
    EXPECT_EQ(EmfCurStaff(data, 0), c.from.staff);

    // Both systems are edited, so the undo has to replay both groups. In the last case the two
    // places are staves of one system.
    Edit(c.from, 5);
    Edit(c.next, 6);
    ASSERT_EQ(SeekTo(0, c.from.part, c.from.page, c.from.system, c.from.staff), kDepthStaff);
    ASSERT_EQ(EmfPushLevelSnapshots(header, kUndoTwoSystems), 1);
    EXPECT_EQ(Current(), start + 2 * (c.staves + 4) + 1);
    const auto after = AllStaves(data);

    ASSERT_EQ(EmfUndo(header, nullptr), kUndoTwoSystems);
    EXPECT_EQ(AllStaves(data), before);
    EXPECT_EQ(Current(), start);
    ASSERT_EQ(EmfRedo(header, nullptr), kUndoTwoSystems);
    EXPECT_EQ(AllStaves(data), after);
}

INSTANTIATE_TEST_SUITE_P(
    Systems, UndoTwoSystemsTest,
    ::testing::Values(TwoSystemCase{"NextSystemOfThePage", {0, 0, 0, 1}, {0, 0, 1, 2}, 5},
                      TwoSystemCase{"FirstSystemOfTheNextPage", {0, 0, 1, 2}, {0, 1, 0, 1}, 5},
                      TwoSystemCase{"SameSystemAtTheEndOfTheScore", {0, 1, 1, 0}, {0, 1, 1, 2}, 6}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UndoSystemStepTest, StepsBeyondTheBlockRingDiscardTheOldestOnes) {
    // A system of 30 staves: each step keeps 60 snapshots, so the third step
    // does not fit beside the first.
    AddPart("Choir", 1, {30});
    ASSERT_FALSE(HasFatalFailure());
    std::vector<std::vector<std::vector<std::uint8_t>>> states{AllStaves(data)};
    // Each step marks a staff of its own, so the recorded states all differ and a skipped step
    // would show.
    for (std::uint8_t step = 1; step <= 3; ++step) {
        ASSERT_EQ(SeekTo(0, 1, 0, 0, 0), kDepthStaff);
        ASSERT_EQ(EmfPushCursorSnapshot(header, kUndoSystem), 1);
        Edit({1, 0, 0, step}, step);
        ASSERT_EQ(SeekTo(0, 1, 0, 0, 0), kDepthStaff);
        ASSERT_EQ(EmfPushLevelSnapshots(header, kUndoSystem), 1);
        states.push_back(AllStaves(data));
    }
    // Two undos reach states[1], the score after the first step. That step was discarded to make
    // room, so the third undo returns 0 and changes nothing.
    ASSERT_EQ(EmfUndo(header, nullptr), kUndoSystem);
    EXPECT_EQ(AllStaves(data), states[2]);
    ASSERT_EQ(EmfUndo(header, nullptr), kUndoSystem);
    EXPECT_EQ(AllStaves(data), states[1]);
    EXPECT_EQ(EmfUndo(header, nullptr), 0);
    EXPECT_EQ(EmfCanUndo(header), 0);
    EXPECT_EQ(AllStaves(data), states[1]);

    // The undone steps are still held, so two redos lead back to the state after the third step.
    ASSERT_EQ(EmfRedo(header, nullptr), kUndoSystem);
    ASSERT_EQ(EmfRedo(header, nullptr), kUndoSystem);
    EXPECT_EQ(AllStaves(data), states[3]);
}

}  // namespace
}  // namespace lyr::test

namespace lyr::test {
namespace {

using namespace layout;

// Any selection mark left in the version: block marks or selected records.
bool AnyMark(ScoreData version) {
    // Block marks are the top bit of the first byte of a part, system or staff block; a selected
    // record has the low bit of its byte 5 set. The callback returns true even after a hit, so the
    // walk goes through every staff.
    bool marked = false;
    ForEachStaff(version, [&marked](const StaffPlace&, MemBlock block) {
        const auto bytes = block.Bytes();
        marked = marked || (bytes[0] & 0x80);
        const StaffStreamView view(bytes);
        for (int at = 0; at >= 0; at = view.NextRecord(at)) marked = marked || (view.Stream()[static_cast<std::size_t>(at) + 5] & 1);
        return true;
    });
    ChildTable parts = ChildrenOfBlock(version.Bytes(), kLevelPart);
    for (int p = 0; p < parts.Count(); ++p) {
        ChildTable pages = ChildrenOfBlock(parts.Child(p).Bytes(), kLevelPage);
        marked = marked || (parts.Child(p).Bytes()[0] & 0x80);
        for (int g = 0; g < pages.Count(); ++g) {
            ChildTable systems = ChildrenOfBlock(pages.Child(g).Bytes(), kLevelSystem);
            for (int s = 0; s < systems.Count(); ++s) marked = marked || (systems.Child(s).Bytes()[0] & 0x80);
        }
    }
    return marked;
}

class UndoSelectionTest : public FluteScoreUndoFixture {};

TEST_F(UndoSelectionTest, UndoOfASystemStepClearsTheWholeScoresSelection) {
    // Both markers run on one score. The second step is recorded after the first was undone, so it
    // takes the place of that step's redo entries.
    for (const int marker : {kUndoSystem, kUndoTwoSystems}) {
        SCOPED_TRACE(marker);
        ASSERT_EQ(SeekTo(0, 0, 0, 0, 1), kDepthStaff);
        ASSERT_EQ(EmfPushCursorSnapshot(header, marker), 1);
        EditRowStaff(data, 9);
        ASSERT_EQ(EmfPushLevelSnapshots(header, marker), 1);
        // Marks on the other page too, and on the records of the system just changed.
        ASSERT_EQ(SeekTo(0, 0, 1, 1, 2), kDepthStaff);
        EmfSetSelectionBelow(data, kDepthPage, 1);
        ASSERT_EQ(SeekTo(0, 0, 0, 0, 1), kDepthStaff);
        EmfSetSelectionBelow(data, kDepthSystem, 1);
        // Without this check the test would also pass if no mark had been set at all.
        ASSERT_TRUE(AnyMark(data));

        ASSERT_EQ(EmfUndo(header, nullptr), marker);
        EXPECT_FALSE(AnyMark(data));
    }
}

}  // namespace
}  // namespace lyr::test
