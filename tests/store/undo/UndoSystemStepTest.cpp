// System steps: marker groups of every staff of one system (128) or two (256).

#include "tests/store/undo/UndoFixture.h"

namespace lyr::test {
namespace {

using namespace layout;

class UndoSystemStepTest : public FluteScoreUndoFixture {
protected:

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
    EXPECT_EQ(LastKinds(6), (std::vector<int>{kUndoSystem, kUndoStaff, kUndoStaff, kUndoStaff, kUndoSystem,
                                              kUndoCursor}));
    EXPECT_EQ(EmfCurStaff(data, 0), 1);

    Edit({0, 0, 1, 0}, 3);
    Edit({0, 0, 1, 2}, 4);
    ASSERT_EQ(SeekTo(0, 0, 0, 1, 1), kDepthStaff);
    ASSERT_EQ(EmfPushLevelSnapshots(header, kUndoSystem), 1);
    EXPECT_EQ(Current(), start + 11);
    const auto after = AllStaves(data);

    ASSERT_EQ(EmfUndo(header, nullptr), kUndoSystem);
    EXPECT_EQ(AllStaves(data), before);
    EXPECT_EQ(Current(), start);
    EXPECT_EQ(midi.rebuildScopes, (std::vector<int>{256}));

    ASSERT_EQ(EmfRedo(header, nullptr), kUndoSystem);
    EXPECT_EQ(AllStaves(data), after);
    EXPECT_EQ(Current(), start + 11);
}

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
    EXPECT_EQ(Current(), start + c.staves + 4 + 1);
    EXPECT_EQ(KindAt(start + 1), kUndoTwoSystems);
    EXPECT_EQ(LastKinds(2), (std::vector<int>{kUndoTwoSystems, kUndoCursor}));
    EXPECT_EQ(EmfCurPage(data, 0), c.from.page);
    EXPECT_EQ(EmfCurSystem(data, 0), c.from.system);
    EXPECT_EQ(EmfCurStaff(data, 0), c.from.staff);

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
    for (std::uint8_t step = 1; step <= 3; ++step) {
        ASSERT_EQ(SeekTo(0, 1, 0, 0, 0), kDepthStaff);
        ASSERT_EQ(EmfPushCursorSnapshot(header, kUndoSystem), 1);
        Edit({1, 0, 0, step}, step);
        ASSERT_EQ(SeekTo(0, 1, 0, 0, 0), kDepthStaff);
        ASSERT_EQ(EmfPushLevelSnapshots(header, kUndoSystem), 1);
        states.push_back(AllStaves(data));
    }
    ASSERT_EQ(EmfUndo(header, nullptr), kUndoSystem);
    EXPECT_EQ(AllStaves(data), states[2]);
    ASSERT_EQ(EmfUndo(header, nullptr), kUndoSystem);
    EXPECT_EQ(AllStaves(data), states[1]);
    EXPECT_EQ(EmfUndo(header, nullptr), 0);
    EXPECT_EQ(EmfCanUndo(header), 0);
    EXPECT_EQ(AllStaves(data), states[1]);

    ASSERT_EQ(EmfRedo(header, nullptr), kUndoSystem);
    ASSERT_EQ(EmfRedo(header, nullptr), kUndoSystem);
    EXPECT_EQ(AllStaves(data), states[3]);
}

}  // namespace
}  // namespace lyr::test
