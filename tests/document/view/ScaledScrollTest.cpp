#include "document/view/ScaledScroll.h"

#include <gtest/gtest.h>

#include "document/view/ZoomTable.h"

namespace lyr {
namespace {

TEST(ScaledScrollTest, TheScaleKeepsTheRangeWithinAScrollBarsReach) {
    struct Case {
        int content, client, scale, total, maxSub;
    } const cases[] = {
        {2500, 1000, 1, 2500, 0},       // 100 % of a 2,500-pixel page: an ordinary scroll view
        {3300, 800, 1, 3300, 0},
        {100000, 1000, 4, 25750, 0},    // (100000 + 2000) / 32767 + 1 = 4; (100000 + 3000) / 4
        {100001, 1000, 4, 25750, 1},
        {0, 1000, 1, 0, 0},
    };
    for (const Case& c : cases) {
        const ScaledAxis axis = ScaleAxis(c.content, c.client, 1);
        EXPECT_EQ(axis.scale, c.scale) << c.content;
        EXPECT_EQ(axis.total, c.total) << c.content;
        EXPECT_EQ(axis.maxSub, c.maxSub) << c.content;
        // The last position shows the last column at the right edge.
        const int limit = axis.total - c.client;
        if (limit > 0) {
            EXPECT_EQ(static_cast<long long>(limit) * axis.scale + axis.maxSub, c.content - c.client) << c.content;
        }
    }
    EXPECT_EQ(ScaleAxis(500, 300, 1).page, 280);
    EXPECT_EQ(ScaleAxis(500, 30, 1).page, 20);
    EXPECT_EQ(ScaleAxis(500, 50, 1).line, 10);
}

TEST(ScaledScrollTest, StepsKeepTheRemainderBetweenPositions) {
    // A 10-pixel line at scale 4: two positions and a remainder of 2.
    AxisStep step = StepByPixels(AxisPlace{0, 0}, 4, 100, 3, 10);
    EXPECT_EQ(step.place, (AxisPlace{2, 2}));
    EXPECT_EQ(step.pixels, 10);
    // Back past the start: stops at 0, 0 and moves only what was left.
    step = StepByPixels(AxisPlace{1, 3}, 4, 100, 3, -50);
    EXPECT_EQ(step.place, (AxisPlace{0, 0}));
    EXPECT_EQ(step.pixels, -7);
    // Past the end: stops at the limit with its own remainder.
    step = StepByPixels(AxisPlace{99, 0}, 4, 100, 3, 50);
    EXPECT_EQ(step.place, (AxisPlace{100, 3}));
    EXPECT_EQ(step.pixels, 7);
    step = StepByPixels(AxisPlace{100, 0}, 4, 100, 3, 3);
    EXPECT_EQ(step.place, (AxisPlace{100, 3}));
    // The thumb: whole positions, the remainder 0, or maxSub at the limit.
    step = StepByUnits(AxisPlace{5, 2}, 4, 100, 3, 200);
    EXPECT_EQ(step.place, (AxisPlace{100, 3}));
    EXPECT_EQ(step.pixels, 95 * 4 + 1);
    step = StepByUnits(AxisPlace{5, 2}, 4, 100, 3, -2);
    EXPECT_EQ(step.place, (AxisPlace{3, 0}));
    EXPECT_EQ(step.pixels, -10);
}

TEST(ScaledScrollTest, ZoomIndexesStayInTheTable) {
    EXPECT_EQ(ZoomIndexFromByte(6), 6);
    EXPECT_EQ(ZoomIndexFromByte(11), 11);
    EXPECT_EQ(ZoomIndexFromByte(200), 11);  // a stored byte past the table: 400 %
    EXPECT_EQ(ScoreZoomRatio(11).num, 400);
    EXPECT_EQ(ScoreZoomRatio(0).num, 8);
    EXPECT_EQ(MulDivRounded(7, 3, 2), 11);
    EXPECT_EQ(MulDivRounded(-7, 3, 2), -11);
}

}  // namespace
}  // namespace lyr
