// The curves of slurs and ties: control points, the tapered stroke on a
// recording DC, the hit test along the curve, heights and the carried rounding.

#include <gtest/gtest.h>

#include <string>

#include "notation/edit/layout/Curves.h"
#include "platform/gfx/RecordingDC.h"

namespace lyr::test {
namespace {

// Checks the curve geometry from the inside out: control points are computed from the two end
// points, and the drawing, the hit test and the height lookup then work on the finished curve. The
// end points alone are filled in by the helper, so a curve must go through
// ComputeCurveControlPoints, or have its control points set by hand, before it is drawn or tested.
// Drawing goes to a recording device whose calls are compared as text. Smaller y is higher on the
// page, so a curve that bows up has control points with smaller y than its ends.
CurvePoints Ends(int x0, int y0, int x3, int y3) {
    CurvePoints c;
    c.x0 = x0;
    c.y0 = y0;
    c.x3 = x3;
    c.y3 = y3;
    return c;
}

TEST(CurvesTest, ControlPointsOfTheSlurAndTieForms) {
    // For the slur from (0,100) to (400,100) the control points lie 65 in from the ends and 52
    // above them, at y 48. The tie form of the same curve is flatter, 34 above. Swapping the ends
    // mirrors the slur to 52 below, at y 152, so the direction of drawing decides the side.
    struct Case {
        const char* name;
        CurvePoints curve;
        std::uint8_t tie;
        POINT p1, p2;
    } const cases[] = {
        {"a long slur keeps its points 130 from its ends", Ends(0, 100, 400, 100), 0, {65, 48}, {335, 48}},
        {"the tie form compresses the fraction", Ends(0, 100, 400, 100), 1, {42, 66}, {357, 66}},
        {"a short slur stops at half way to the apex", Ends(0, 100, 100, 100), 0, {25, 80}, {75, 80}},
        {"drawn right to left it bows below", Ends(400, 100, 0, 100), 0, {335, 152}, {65, 152}},
    };
    for (const Case& c : cases) {
        CurvePoints curve = c.curve;
        EXPECT_EQ(ComputeCurveControlPoints(&curve, c.tie), 1) << c.name;
        EXPECT_EQ((POINT{curve.x1, curve.y1}), c.p1) << c.name;
        EXPECT_EQ((POINT{curve.x2, curve.y2}), c.p2) << c.name;
    }
}

TEST(CurvesTest, ACurveWhoseEndsMeetIsNeitherShapedNorDrawn) {
    CurvePoints curve = Ends(50, 50, 50, 50);
    // A marker value, to show that the refused call leaves the control points alone.
    curve.x1 = 7;
    EXPECT_EQ(ComputeCurveControlPoints(&curve, 0), 0);
    EXPECT_EQ(curve.x1, 7) << "nothing changed";
    RecordingDC dc;
    EXPECT_EQ(DrawBezierCurve(&dc, &curve, 3, 0), 0);
    EXPECT_EQ(CurveYAtX(50, &curve, 3), 50);
    EXPECT_TRUE(dc.Calls().empty());
}

TEST(CurvesTest, StepsAreTwentyPerUnitOfWidthAndAtLeastAHundred) {
    // Width 5 gives 5 * 20 = 100, just the minimum, and width 6 is the first to exceed it with
    // 120.
    for (const auto& [width, steps] : {std::pair{1, 100}, {2, 100}, {5, 100}, {6, 120}, {10, 200}}) {
        EXPECT_EQ(CurveStepCount(width), steps) << width;
    }
}

class CurveDrawingTest : public ::testing::Test {
protected:
    CurvePoints Slur() {
        CurvePoints c = Ends(0, 100, 400, 100);
        ComputeCurveControlPoints(&c, 0);
        return c;
    }
    RecordingDC dc;
};

TEST_F(CurveDrawingTest, TheMiddleOfAShapedCurveIsAnsweredAndReversingBowsItTheOtherWay) {
    // The inner points are placeholders that get recomputed. Used as they stand, they would give a
    // middle of (100 + 0 + 0 + 100) / 8 = 25 in both directions, and the reversed case below could
    // not exceed 100.
    const POINT points[4] = {{0, 100}, {0, 0}, {0, 0}, {200, 100}};
    const int middle = DrawCurveMidY(&dc, points, 0, 0);
    EXPECT_LT(middle, 100) << "drawn left to right the slur form bows up";
    EXPECT_FALSE(dc.Calls().empty()) << "drawn at width 1";
    EXPECT_GT(DrawCurveMidY(&dc, points, 1, 3), 100) << "from right to left it bows down";
    const POINT same[4] = {{5, 5}, {0, 0}, {0, 0}, {5, 5}};
    EXPECT_EQ(DrawCurveMidY(&dc, same, 0, 1), 0);
    EXPECT_EQ(DrawCurveMidY(nullptr, points, 0, 1), 0);
}

TEST_F(CurveDrawingTest, WidthOneIsTheDevicesOwnBezier) {
    const CurvePoints c = Slur();
    EXPECT_EQ(DrawBezierCurve(&dc, &c, 1, 1), 1);
    // All four points go out in one call, start, two controls, end, with no outline even though
    // the last argument is 1.
    EXPECT_EQ(dc.Calls(), std::vector<std::string>{"PolyBezier(4:0,100;65,48;335,48;400,100)"});
}

TEST_F(CurveDrawingTest, MissingDeviceCurveOrWidthDrawsNothing) {
    const CurvePoints c = Slur();
    EXPECT_EQ(DrawBezierCurve(nullptr, &c, 3, 0), 0);
    EXPECT_EQ(DrawBezierCurve(&dc, nullptr, 3, 0), 0);
    EXPECT_EQ(DrawBezierCurve(&dc, &c, 0, 0), 0);
    EXPECT_TRUE(dc.Calls().empty());
}

// A wider curve is an outline of two edges from the start to the end,
// closed there, and stays within its width around the curve.
TEST_F(CurveDrawingTest, AWiderCurveIsAClosedTaperedOutline) {
    const CurvePoints c = Slur();
    EXPECT_EQ(DrawBezierCurve(&dc, &c, 4, 0), 1);
    const std::vector<std::string> calls = dc.Calls();
    ASSERT_GE(calls.size(), 6u);
    EXPECT_EQ(calls.front(), "MoveTo(0,100)");
    EXPECT_EQ(calls[calls.size() - 2], "MoveTo(400,100)") << "the end closes on P3";
    EXPECT_EQ(calls.back(), "LineTo(400,100)");
    const int lines = dc.CountCalls("LineTo");
    EXPECT_GT(lines, 20) << "a smooth curve needs many segments";
    // Width 4 falls under the minimum of 100 steps, so the limit is 2 * 100 + 2 = 202 lines.
    EXPECT_LT(lines, 2 * CurveStepCount(4) + 2) << "at most two edges a step";
    // Every point drawn lies near the curve: between the chord and the apex, 4 around.
    for (const std::string& call : calls) {
        int x = 0, y = 0;
        // Reads the first coordinate pair after the bracket, which works because a wide curve is
        // made of MoveTo and LineTo calls alone.
        ASSERT_EQ(std::sscanf(call.c_str() + call.find('(') + 1, "%d,%d", &x, &y), 2) << call;
        EXPECT_GE(x, -4);
        EXPECT_LE(x, 404);
        // The curve's highest point is at y 61. Half the margin would do for a width of 4; the
        // bounds leave a little more for rounding.
        EXPECT_GE(y, 55) << call;
        EXPECT_LE(y, 104) << call;
    }

    // A second device keeps the filled drawing's calls apart from the outline counted above.
    RecordingDC filled;
    EXPECT_EQ(DrawBezierCurve(&filled, &c, 4, 1), 1);
    EXPECT_GT(filled.CountCalls("LineTo"), lines) << "the band between the edges is covered";
}

TEST(CurvesTest, HitsAlongTheCurveWithinTheTolerance) {
    CurvePoints slur = Ends(0, 100, 400, 100);
    ComputeCurveControlPoints(&slur, 0);
    const int apex = CurveYAtX(200, &slur, 1);
    EXPECT_NEAR(apex, 61, 1) << "(P0 + 3 P1 + 3 P2 + P3) / 8 in the middle";
    // At x 200 the curve is at y 61, so a point at y 64 is 3 away: tolerance 2 misses it and 4
    // hits. The tolerance does not extend the curve sideways, so (-1,100) misses with tolerance 5
    // although it is one unit from the start.
    struct Case {
        POINT point;
        int tolerance;
        int hit;
    } const cases[] = {
        {{200, 61}, 2, 1}, {{200, 64}, 2, 0}, {{200, 64}, 4, 1},
        {{0, 100}, 1, 1},  {{450, 100}, 5, 0}, {{-1, 100}, 5, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HitTestCurve(&c.point, &slur, c.tolerance), c.hit) << c.point.x << "," << c.point.y;
    }
    EXPECT_EQ(CurveYAtX(500, &slur, 1), 100) << "never reached: P0's y";

    // A vertical curve is hit only on its own x.
    CurvePoints vertical = Ends(50, 0, 50, 100);
    // The control points are set by hand to keep the whole curve on x 50.
    vertical.x1 = vertical.x2 = 50;
    vertical.y1 = 30;
    vertical.y2 = 70;
    const POINT on{50, 40}, beside{51, 40};
    EXPECT_EQ(HitTestCurve(&on, &vertical, 1), 1);
    EXPECT_EQ(HitTestCurve(&beside, &vertical, 1), 0);
}

// Rounding carries its error: once a value was rounded down, the next ones
// near the same half go down too, so a drawn line does not jitter.
TEST(CurvesTest, RoundingCarriesItsError) {
    // The caller owns the carry, starts it at 0 and passes it through the calls in order. The
    // effect depends on that order: 2.6 gives 2 here because 2.4 came before it, and 2.5 gives 2
    // in this run but 3 without a carry.
    double carry = 0;
    const double values[] = {2.4, 2.6, 2.5, 3.0, 3.5};
    const int expected[] = {2, 2, 2, 3, 4};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(RoundWithCarry(values[i], &carry), expected[i]) << values[i];
    EXPECT_DOUBLE_EQ(carry, 0.5);
    EXPECT_EQ(RoundWithCarry(2.5, nullptr), 3) << "without a carry halves go up";
    EXPECT_EQ(RoundWithCarry(2.4, nullptr), 2);
}

}  // namespace
}  // namespace lyr::test
