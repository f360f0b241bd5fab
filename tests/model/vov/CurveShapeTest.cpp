/*
 * Checks the two control points computed for a slur or tie between two end points, down to the
 * rounding of single units. CurveDefaultShape works from the order of its points, so swapping them
 * turns the bow over. CurveControlPoints picks the order itself from the x positions and the above
 * flag, then hands the results back in the caller's order.
 */
#include "model/vov/CurveShape.h"

#include <gtest/gtest.h>

namespace lyr {
namespace {

TEST(CurveShapeTest, ControlPointsOfTheDefaultShape) {
    struct Case {
        const char* name;
        POINT p0, p3;
        bool tie;
        POINT nearP0, nearP3;
    };
    // Traced for the short slur: the middle (50, 3) moves by (3, -40) to (53, -37). Half the way
    // there from (0, 0) is (26.5, -18.5), cut to (26, -18); half the way from (100, 7) gives (76,
    // -15).
    const Case cases[] = {
        // 0.4 * 7 = 2.8 rounds up to 3 for the middle's x; t capped at 0.5.
        {"short slur", {0, 0}, {100, 7}, false, {26, -18}, {76, -15}},
        // Reversed: -2.8 only truncates to -2, and the bow turns to the other side.
        {"short slur backwards", {100, 7}, {0, 0}, false, {74, 25}, {24, 21}},
        // Halving and truncation go toward zero below zero.
        {"slur left of the origin", {-5, -3}, {-100, -40}, false, {-35, 7}, {-83, -11}},
        {"long slur", {0, 0}, {1000, 0}, false, {65, -52}, {935, -52}},
        // A tie's t of 0.14 is pulled towards 0.1: (0.14 - 0.1) * 4/9 + 0.1.
        {"long tie", {0, 0}, {1000, 0}, true, {58, -47}, {941, -47}},
        {"very long tie keeps t", {0, 0}, {2000, 0}, true, {70, -56}, {1930, -56}},
        {"short tie capped at 0.6", {0, 0}, {100, 0}, true, {30, -24}, {70, -24}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting values that match no expected point.
        POINT a{-1, -1}, b{-1, -1};
        EXPECT_TRUE(CurveDefaultShape(c.p0, c.p3, c.tie, a, b));
        EXPECT_EQ(a, c.nearP0);
        EXPECT_EQ(b, c.nearP3);
    }
}

TEST(CurveShapeTest, EqualEndPointsGiveNoShape) {
    POINT a{1, 2}, b{3, 4};
    EXPECT_FALSE(CurveDefaultShape({5, 5}, {5, 5}, true, a, b));
    EXPECT_EQ(a, (POINT{1, 2}));
    EXPECT_EQ(b, (POINT{3, 4}));
}

TEST(CurveShapeTest, ControlPointsStayWithTheirEndPointsWhateverTheOrder) {
    struct Case {
        const char* name;
        int x1, y1, x2, y2;
        bool above;
        POINT nearFirst, nearSecond;
    };
    // The numbers are those of the short slur and its reverse above.
    const Case cases[] = {
        {"first on the left", 0, 0, 100, 7, false, {26, -18}, {76, -15}},
        {"first on the right", 100, 7, 0, 0, false, {76, -15}, {26, -18}},
        {"above: the right one starts", 0, 0, 100, 7, true, {24, 21}, {74, 25}},
        {"above, first on the right", 100, 7, 0, 0, true, {74, 25}, {24, 21}},
        {"no length", 9, 9, 9, 9, false, {9, 9}, {9, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        POINT a, b;
        CurveControlPoints(c.x1, c.y1, c.x2, c.y2, c.above, a, b, false);
        EXPECT_EQ(a, c.nearFirst);
        EXPECT_EQ(b, c.nearSecond);
    }
}

}  // namespace
}  // namespace lyr
