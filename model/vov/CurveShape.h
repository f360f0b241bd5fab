#pragma once
// The default shape of a tie or slur: two control points pulled from the end
// points towards a middle point set off sideways from the chord P0 -> P3 by
// 0.4 of its length (+0.4 dy in x, -0.4 dx in y).

#include "platform/core/Geometry.h"

namespace lyr {

// Control points of the curve from p0 to p3: `nearP0` lies towards the
// middle from p0, `nearP3` from p3. Answers false and leaves both untouched
// when the end points are equal (there is no direction to bow from).
bool CurveDefaultShape(POINT p0, POINT p3, bool tie, POINT& nearP0, POINT& nearP3);

// The two control points of a curve between (x1, y1) and (x2, y2): the end
// points are handed to the shape with the left one first, or with the right
// one first when the curve is to bow upwards (`above`). `nearFirst` is the
// control point next to (x1, y1), `nearSecond` the one next to (x2, y2); when
// the end points are equal each control point is its end point.
void CurveControlPoints(int x1, int y1, int x2, int y2, bool above, POINT& nearFirst, POINT& nearSecond,
                        bool tie);

}  // namespace lyr
