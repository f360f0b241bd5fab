/*
 * Shapes, draws and measures cubic curves whose ends and inner points sit in one CurvePoints. The
 * inner points must be filled in before a curve is drawn or measured; DrawCurveMidY goes through
 * the full order of shaping, drawing and reading the height. Wide strokes, hit tests and the
 * height at an x walk the curve with the same Differencer, in steps counted by CurveStepCount, and
 * treat it as short straight pieces. The wide stroke carries its last centre, both edges,
 * direction and thickness from one drawn piece to the next.
 */
#include "notation/edit/layout/Curves.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "model/vov/CurveShape.h"
#include "platform/gfx/DeviceContext.h"

namespace lyr {

namespace {

// Thickness profile: the first and last eighth at the smallest fraction, the
// middle fifth at the full width (scaled by 1.25 and capped at 0.8).
constexpr double kEndFraction = 0.125;
constexpr double kHalf = 0.5;
constexpr double kLargestFraction = 0.8;
constexpr double kWidthScale = 1.25;
constexpr double kShortestTangent = 0.0001;
// Compared with the cross product of two unit tangents, which is the sine of the angle between
// them; 0.03 is about 1.7 degrees.
constexpr double kTurn = 0.03;
constexpr double kThinStroke = 0.3;
// A run of copies never needs more than this many units (a guard against
// absurd coordinates).
constexpr int kLongestRun = 4096;

// Truncated, plus 1 when the remainder is at least one half.
int Round(double v) {
    const double t = std::trunc(v);
    return static_cast<int>(t) + (v - t >= 0.5 ? 1 : 0);
}

int Sign(double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

// Forward differencing of the cubic through the four points in n steps.
struct Differencer {
    double x, y;
    // The first differences lead from the current point to the next one, so the drawing code also
    // uses them as the tangent.
    double d1x, d1y, d2x, d2y, d3x, d3y;

    Differencer(const CurvePoints& c, int n) : x(c.x0), y(c.y0) {
        const double h = 1.0 / n;
        const double cx = 3.0 * (c.x1 - c.x0), cy = 3.0 * (c.y1 - c.y0);
        const double bx = 3.0 * (c.x2 - 2.0 * c.x1 + c.x0), by = 3.0 * (c.y2 - 2.0 * c.y1 + c.y0);
        // With the curve written as a*t^3 + b*t^2 + c*t + P0, these are a, b and c. For x values
        // 0, 10, 20, 30 and n 10, cx is 30 and bx and ax are 0, so d1x is 3 and ten steps reach
        // 30.
        const double ax = 3.0 * (c.x1 - c.x2) + c.x3 - c.x0, ay = 3.0 * (c.y1 - c.y2) + c.y3 - c.y0;
        d1x = h * (h * (h * ax + bx) + cx);
        d1y = h * (h * (h * ay + by) + cy);
        d2x = h * h * (2.0 * bx + 6.0 * h * ax);
        d2y = h * h * (2.0 * by + 6.0 * h * ay);
        d3x = 6.0 * h * h * h * ax;
        d3y = 6.0 * h * h * h * ay;
    }
    // Lower orders go first, because each must add the difference as it stood before this step;
    // another order would leave the cubic.
    void Advance() {
        x += d1x;
        y += d1y;
        d1x += d2x;
        d1y += d2y;
        d2x += d3x;
        d2y += d3y;
    }
};

bool SameEnds(const CurvePoints& c) { return c.x0 == c.x3 && c.y0 == c.y3; }

void Segment(DeviceContext* dc, POINT a, POINT b) {
    dc->MoveTo(a.x, a.y);
    dc->LineTo(b.x, b.y);
}

// Moves one coordinate of two rounded edges a unit at a time until they are
// as far apart as the real edges: the edge nearer the centre goes outwards
// while they are too close, the farther one inwards while too far apart.
void MatchDistance(int& a, int& b, double realA, double realB, int centre) {
    // Rounding two edges separately can change their distance. Edges at 10.5 and 13.4 round to 11
    // and 13, but the target is 3; with the centre at 12 both are equally near, so a moves out to
    // 10.
    const int target = Round(std::fabs(realA - realB));
    for (int guard = 0; guard < kLongestRun; ++guard) {
        const int distance = std::abs(a - b);
        if (distance == target) return;
        const bool aNearer = std::abs(a - centre) <= std::abs(b - centre);
        if (distance < target) {
            int& edge = aNearer ? a : b;
            const int other = aNearer ? b : a;
            // Away from the other edge; from the centre when the two coincide.
            int away = Sign(edge - other);
            if (away == 0) away = Sign(edge - centre);
            if (away == 0) away = aNearer ? -1 : 1;
            edge += away;
        } else {
            // Too far apart: the edge farther from the centre steps towards the other one.
            int& edge = aNearer ? b : a;
            const int other = aNearer ? a : b;
            edge += Sign(other - edge);
        }
    }
}

// Copies of the segment `from` (a -> b) moved a unit at a time along x
// (`alongX`) or y towards the segment `to`, until a copy would pass it.
void CoverTowards(DeviceContext* dc, POINT a, POINT b, POINT toA, POINT toB, bool alongX) {
    const auto coord = [alongX](POINT p) { return alongX ? p.x : p.y; };
    // Comparing the sums of both ends compares the midpoints, so a tilted segment still gets a
    // single direction.
    const int direction = Sign(static_cast<double>(coord(toA) + coord(toB)) - (coord(a) + coord(b)));
    if (direction == 0) return;
    for (int k = 0; k < kLongestRun; ++k) {
        POINT p = a, q = b;
        (alongX ? p.x : p.y) += direction * k;
        (alongX ? q.x : q.y) += direction * k;
        // Either end passing its own target stops the run. Flat segments at y 10 and 13 give
        // copies at 10, 11, 12 and 13.
        if (direction * (coord(p) - coord(toA)) > 0 || direction * (coord(q) - coord(toB)) > 0) return;
        Segment(dc, p, q);
    }
}

POINT Midpoint(POINT a, POINT b) { return POINT{(a.x + b.x) / 2, (a.y + b.y) / 2}; }

}  // namespace

int ComputeCurveControlPoints(CurvePoints* curve, std::uint8_t tieForm) {
    if (!curve) return 0;
    // Local points keep the curve's inner points unchanged when no shape can be made.
    POINT p1{}, p2{};
    if (!CurveDefaultShape(POINT{curve->x0, curve->y0}, POINT{curve->x3, curve->y3}, tieForm != 0, p1, p2)) return 0;
    curve->x1 = p1.x;
    curve->y1 = p1.y;
    curve->x2 = p2.x;
    curve->y2 = p2.y;
    return 1;
}

int CurveStepCount(int width) { return std::max(20 * width, 100); }

int DrawCurveMidY(DeviceContext* dc, const POINT* points, int reverse, int width) {
    if (!dc || !points) return 0;
    // Swapping the ends turns the direction of the chord, which decides the side the curve bows
    // to. The two inner points of the array are not read.
    const POINT first = reverse ? points[3] : points[0];
    const POINT last = reverse ? points[0] : points[3];
    CurvePoints curve{first.x, first.y, 0, 0, 0, 0, last.x, last.y};
    if (!ComputeCurveControlPoints(&curve, 0)) return 0;
    const int drawn = std::max(width, 1);
    if (!DrawBezierCurve(dc, &curve, drawn, 0)) return 0;
    return CurveYAtX((first.x + last.x) / 2, &curve, drawn);
}

int DrawBezierCurve(DeviceContext* dc, const CurvePoints* curve, int width, std::uint8_t fill) {
    if (!dc || !curve || width < 1 || SameEnds(*curve)) return 0;
    const CurvePoints& c = *curve;
    if (width == 1) {
        const POINT points[4] = {{c.x0, c.y0}, {c.x1, c.y1}, {c.x2, c.y2}, {c.x3, c.y3}};
        dc->PolyBezier(points, 4);
        return 1;
    }
    const int n = CurveStepCount(width);
    Differencer walk(c, n);
    dc->MoveTo(c.x0, c.y0);

    POINT drawnCentre{c.x0, c.y0};
    POINT upper{c.x0, c.y0}, lower{c.x0, c.y0};
    // Each step places its edges with the normal left by the step before, then computes the one
    // for the next; the first step therefore starts with no offset.
    double normalX = 0, normalY = 0;
    bool haveTangent = false;
    double lastUx = 0, lastUy = 0;
    // A negative start makes the first thickness differ by more than 1, so the first step is never
    // skipped for being unchanged.
    double lastThickness = -1;
    double carry = 0;
    const double half = n * kHalf;

    for (int i = 0; i <= n; ++i) {
        const double m = std::max(n * kEndFraction, half - std::fabs(half - i));
        // For width 4 and n 100, i 0 gives m 12.5, a quarter of half, and w 0.25 * 4 * 1.25 =
        // 1.25. From i 40 to 60 the cap holds and w is 4.
        const double w = std::min(m / half, kLargestFraction) * width * kWidthScale;
        const double length = std::hypot(walk.d1x, walk.d1y);
        if (length < kShortestTangent) continue;

        const double x = walk.x, y = walk.y;
        const double upperX = x + normalX, upperY = y + normalY;
        const double lowerX = x - normalX, lowerY = y - normalY;
        const double ux = walk.d1x / length, uy = walk.d1y / length;
        normalX = uy * w / 2;
        normalY = -ux * w / 2;
        walk.Advance();
        if (!haveTangent) {
            lastUx = ux;
            lastUy = uy;
            haveTangent = true;
        }

        // The last two steps skip the economy tests below, so that the stroke reaches its end
        // point however short the final piece is.
        const bool lastTwo = i >= n - 1;
        const bool turned = std::fabs(ux * lastUy - uy * lastUx) >= kTurn;
        // Steps that neither turn nor change thickness by a unit are left out, so a straight
        // stretch becomes one long piece.
        if (!turned && !lastTwo && std::fabs(w - lastThickness) < 1) continue;
        const bool moved = std::abs(Round(x) - drawnCentre.x) > 1 || std::abs(Round(y) - drawnCentre.y) > 1;
        if (!moved && !lastTwo) continue;

        // These are updated only when a piece is drawn, so small changes add up until they cross a
        // limit.
        lastThickness = w;
        lastUx = ux;
        lastUy = uy;
        const POINT previousCentre = drawnCentre;
        drawnCentre = POINT{Round(x), RoundWithCarry(y, &carry)};
        POINT newUpper = drawnCentre, newLower = drawnCentre;
        if (w > kThinStroke) {
            if (i == n) {
                // Both edges meet exactly in P3, which closes the taper regardless of rounding
                // along the way.
                newUpper = newLower = POINT{c.x3, c.y3};
            } else {
                newUpper = POINT{Round(upperX), Round(upperY)};
                newLower = POINT{Round(lowerX), Round(lowerY)};
                MatchDistance(newUpper.x, newLower.x, upperX, lowerX, drawnCentre.x);
                MatchDistance(newUpper.y, newLower.y, upperY, lowerY, drawnCentre.y);
            }
        }

        if (fill == 0) {
            Segment(dc, upper, newUpper);
            Segment(dc, lower, newLower);
            if (i == n) Segment(dc, newLower, newUpper);
        } else {
            // The band is swept from each edge towards the other, along y and then along x, so
            // flat and steep pieces are both covered. The two centre segments are drawn even where
            // the sweeps add nothing.
            CoverTowards(dc, upper, newUpper, lower, newLower, false);
            CoverTowards(dc, lower, newLower, upper, newUpper, false);
            CoverTowards(dc, upper, newUpper, lower, newLower, true);
            CoverTowards(dc, lower, newLower, upper, newUpper, true);
            Segment(dc, Midpoint(upper, lower), Midpoint(newUpper, newLower));
            Segment(dc, previousCentre, drawnCentre);
        }
        // The next piece starts from these very points, which leaves no gap between neighbours.
        upper = newUpper;
        lower = newLower;
    }
    return 1;
}

int HitTestCurve(const POINT* point, const CurvePoints* curve, int tolerance) {
    if (!point || !curve) return 0;
    const int n = CurveStepCount(tolerance);
    Differencer walk(*curve, n);
    const double px = point->x, py = point->y;
    for (int i = 0; i < n; ++i) {
        const double ax = walk.x, ay = walk.y;
        walk.Advance();
        const double bx = walk.x, by = walk.y;
        if ((px - ax) * (px - bx) > 0) continue;  // not between the two x
        // On a nearly vertical piece the interpolation would divide by almost nothing, so a y
        // between the two ends, or within the tolerance of either, counts as a hit.
        if (std::fabs(bx - ax) <= 1) {
            const bool near = std::fabs(py - ay) <= tolerance || std::fabs(py - by) <= tolerance;
            const bool between = (py - ay) * (py - by) <= 0;
            if (near || between) return 1;
        } else {
            // The tolerance is measured along y only. From (10, 20) to (14, 28) an x of 11 gives
            // 22, so tolerance 2 accepts y from 20 to 24.
            const double yAt = ay + (by - ay) * (px - ax) / (bx - ax);
            if (std::fabs(yAt - py) <= tolerance) return 1;
        }
    }
    return 0;
}

int CurveYAtX(int x, const CurvePoints* curve, int width) {
    if (!curve) return 0;
    if (SameEnds(*curve)) return curve->y0;
    const int n = CurveStepCount(width);
    Differencer walk(*curve, n);
    for (int i = 0; i < n; ++i) {
        const double ax = walk.x, ay = walk.y;
        walk.Advance();
        const double bx = walk.x, by = walk.y;
        // The first piece that reaches x wins, so a curve passing x twice answers with the
        // crossing nearer to P0 along the curve.
        if ((x - ax) * (x - bx) > 0) continue;
        const double y = std::fabs(bx - ax) <= 1 ? (ay + by) / 2 : ay + (by - ay) * (x - ax) / (bx - ax);
        return static_cast<int>(std::trunc(y));
    }
    return curve->y0;
}

int RoundWithCarry(double value, double* carry) {
    const double k = std::trunc(value);
    const double v = value + (carry ? *carry : 0.0);
    // The carry only decides between k and k + 1, and a tie goes to k + 1. A value of 10.4 with no
    // carry answers 10 and stores -0.4.
    const double answer = std::fabs(v - k) < std::fabs(v - (k + 1)) ? k : k + 1;
    if (carry) *carry = answer - value;
    return static_cast<int>(answer);
}

}  // namespace lyr
