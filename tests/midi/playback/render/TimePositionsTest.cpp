// The times of measures built through the store: where each position
// starts, when the measure ends and what its end word tells the event
// builder.

#include <gtest/gtest.h>

#include "tests/midi/playback/render/TimesFixture.h"

namespace lyr::test {
namespace {

class TimePositionsTest : public TimesFixture {
protected:
    void SetUp() override {
        TimesFixture::SetUp();
        if (HasFatalFailure()) return;
        BuildStaves(1);
    }
};

TEST_F(TimePositionsTest, OneVoiceFollowsItsNotes) {
    Note(100, 132);
    Note(140, 133, kEighth, 0, kUp | kBeamed, 0x01);
    Note(170, 134, kEighth, 0, kUp | kBeamed, 0x10);
    Note(200, 132, kHalf);
    Barline(300);
    Gather();
    ASSERT_EQ(Times(), 1);
    EXPECT_EQ(Starts(), (std::vector<int>{0, 96, 144, 192}));
    for (int stem : Stems()) EXPECT_EQ(LaneOf(stem), 0);
    EXPECT_EQ(EndValue(), 384);
    EXPECT_EQ(EndFlags(), 0u);
    EXPECT_EQ(SlotOf(Stems()[1]).flags & (kSlotBeamToNext | kSlotBeamFromPrevious), kSlotBeamToNext);
    EXPECT_EQ(SlotOf(Stems()[2]).flags & (kSlotBeamToNext | kSlotBeamFromPrevious), kSlotBeamFromPrevious);
}

// Beamed eighths and quarters over two halves: each voice keeps its lane.
TEST_F(TimePositionsTest, TwoVoicesKeepTheirLanes) {
    Note(100, 132, kEighth, 0, kUp | kBeamed, 0x01);
    Note(100, 128, kHalf, 0, kDown);
    Note(130, 133, kEighth, 0, kUp | kBeamed, 0x10);
    Note(160, 134);
    Note(200, 132);
    Note(200, 128, kHalf, 0, kDown);
    Barline(300);
    Gather();
    ASSERT_EQ(Times(), 1);
    EXPECT_EQ(Starts(), (std::vector<int>{0, 48, 96, 192}));
    const std::vector<int> stems = Stems();
    ASSERT_EQ(stems.size(), 6u);
    for (int i : {2, 3, 4}) EXPECT_EQ(LaneOf(stems[i]), LaneOf(stems[0])) << i;
    EXPECT_EQ(LaneOf(stems[5]), LaneOf(stems[1]));
    EXPECT_NE(LaneOf(stems[0]), LaneOf(stems[1]));
    EXPECT_EQ(EndValue(), 384);
}

}  // namespace
}  // namespace lyr::test
