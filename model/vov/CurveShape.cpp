#include "model/vov/CurveShape.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace lyr {

namespace {

// Record coordinates are 16-bit; the clamp only keeps absurd inputs defined.
int ToInt(double v) {
    return static_cast<int>(std::clamp(v, -2147483648.0, 2147483647.0));
}

// Rounds to nearest with halves up above zero; below zero it only truncates.
// Curves have always been shaped with this rounding, so it stays.
int RoundShape(double v) {
    const double truncated = std::trunc(v);
    return ToInt(truncated) + (truncated + 1.0 - v <= v - truncated ? 1 : 0);
}

int Toward(int from, int to, double t) {
    return ToInt(std::trunc(from + t * (static_cast<double>(to) - from)));
}

}  // namespace

bool CurveDefaultShape(POINT p0, POINT p3, bool tie, POINT& nearP0, POINT& nearP3) {
    if (p0 == p3) return false;
    const double dx = static_cast<double>(p3.x) - p0.x;
    const double dy = static_cast<double>(p3.y) - p0.y;
    const double f = 0.4 * dy;
    const double g = 0.4 * dx;
    const auto half = [](std::int32_t a, std::int32_t b) {
        return (static_cast<std::int64_t>(a) + b) / 2;  // integer halving, toward zero
    };
    const POINT mid{ToInt(static_cast<double>(half(p0.x, p3.x)) + RoundShape(f)),
                    ToInt(static_cast<double>(half(p0.y, p3.y)) - RoundShape(g))};

    double t = (tie ? 140.0 : 130.0) / std::sqrt(dx * dx + dy * dy);
    if (tie && t > 0.1 && t < 1.0) t = (t - 0.1) * 0.4444444444444445 + 0.1;
    t = std::min(t, tie ? 0.6 : 0.5);

    nearP0 = {Toward(p0.x, mid.x, t), Toward(p0.y, mid.y, t)};
    nearP3 = {Toward(p3.x, mid.x, t), Toward(p3.y, mid.y, t)};
    return true;
}

void CurveControlPoints(int x1, int y1, int x2, int y2, bool above, POINT& nearFirst, POINT& nearSecond,
                        bool tie) {
    const POINT first{x1, y1};
    const POINT second{x2, y2};
    nearFirst = first;
    nearSecond = second;
    // The first point starts the shape when it is the left one (or, bowing
    // upwards, the right one); equal x counts the first point as the left.
    const bool firstIsLeft = x1 <= x2;
    if (firstIsLeft != above) {
        CurveDefaultShape(first, second, tie, nearFirst, nearSecond);
    } else {
        CurveDefaultShape(second, first, tie, nearSecond, nearFirst);
    }
}

}  // namespace lyr
