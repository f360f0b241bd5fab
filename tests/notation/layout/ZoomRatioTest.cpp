/*
 * Tests integer zooming by a ratio in both directions. A value is multiplied by one term, half of
 * the other is added for rounding, and the division truncates toward zero, so scaling and then
 * unscaling need not give the starting value back.
 */
#include "notation/layout/ZoomRatio.h"

#include <gtest/gtest.h>

namespace lyr {
namespace {

TEST(ZoomRatioTest, ScalesAndUnscalesWithRounding) {
    struct Case {
        ZoomRatio zoom;
        int v, scaled, unscaled;
    };
    const Case cases[] = {
        {{25, 100}, 3, 1, 12},   // (75 + 50) / 100; (300 + 12) / 25
        {{25, 100}, 1, 0, 4},    // (25 + 50) / 100; (100 + 12) / 25
        {{1, 2}, 13, 7, 26},
        {{1, 1}, -7, -7, -7},
        {{25, 100}, -3, 0, -11},  // truncating toward zero: (-75 + 50) / 100, (-300 + 12) / 25
        {{97 * 300, 100 * 600}, 1000, 485, 2062},
        {{0, 100}, 5, 5, 5},      // a zero term leaves values alone
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.zoom.Scale(c.v), c.scaled) << c.zoom.num << "/" << c.zoom.den << " " << c.v;
        EXPECT_EQ(c.zoom.Unscale(c.v), c.unscaled) << c.zoom.num << "/" << c.zoom.den << " " << c.v;
    }
    EXPECT_EQ(ZoomRatio({25, 100}).ScalePoint(3, 10), (POINT{1, 3}));
    EXPECT_EQ(ZoomRatio({25, 100}).UnscalePoint(1, 3), (POINT{4, 12}));
}

TEST(ZoomRatioTest, RectanglesKeepEqualSizesEqual) {
    const ZoomRatio zoom{25, 100};
    for (int left = -20; left < 20; ++left) {
        RECT r{left, left, left + 7, left + 6};
        zoom.ScaleRect(&r);
        EXPECT_EQ(r.left, zoom.Scale(left));
        // The size is scaled apart from the position. Scaling both edges would make it vary: left
        // 2 and right 9 give 1 and 2, a width of 1 instead of 2.
        EXPECT_EQ(r.right - r.left, 2) << left;
        EXPECT_EQ(r.bottom - r.top, 2) << left;
        zoom.UnscaleRect(&r);
        // Unscaling 2 gives (200 + 12) / 25 = 8, not the original 7.
        EXPECT_EQ(r.right - r.left, 8) << left;
    }
    // A null rectangle is accepted and ignored.
    zoom.ScaleRect(nullptr);
}

}  // namespace
}  // namespace lyr
