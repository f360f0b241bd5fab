#pragma once
// The cubic curves of slurs and ties: their two inner control points, the
// tapered stroke they are drawn with (thin at the ends, full width in the
// middle), whether a point lies on one, and its height at an x. Stored
// records keep the control points, so the numbers here are part of the file
// format: slur shaping, the reader of old files and the renderer all rely on
// them.

#include <cstdint>

#include "platform/core/Geometry.h"

namespace lyr {

class DeviceContext;

// Start, first control point, second control point, end (page or staff
// units, y growing downwards).
struct CurvePoints {
    std::int32_t x0 = 0, y0 = 0;
    std::int32_t x1 = 0, y1 = 0;
    std::int32_t x2 = 0, y2 = 0;
    std::int32_t x3 = 0, y3 = 0;
};

// Fills P1 and P2 from P0 and P3, bowing above a chord drawn from left to
// right (the slur form, or with `tieForm` the flatter tie form). 0 when P0
// equals P3 (nothing changed), else 1.
int ComputeCurveControlPoints(CurvePoints* curve, std::uint8_t tieForm);

// Steps of the forward differencing for a stroke `width` wide (or a hit
// tolerance): 20 per unit, at least 100.
int CurveStepCount(int width);

// Draws the curve with the device context's pen: width 1 as its own Bezier,
// wider as a tapered outline (`fill` 0) or a filled band. 0 when the device
// context or curve is missing, the width is below 1 or P0 equals P3; else 1.
int DrawBezierCurve(DeviceContext* dc, const CurvePoints* curve, int width, std::uint8_t fill);

// Shapes the curve between the ends of the four points (the ends taken the
// other way round with `reverse`), draws it `width` wide (at least 1) with
// the device context's pen and answers its y halfway between its ends; 0
// when it cannot be shaped or drawn.
int DrawCurveMidY(DeviceContext* dc, const POINT* points, int reverse, int width);

// 1 when the point lies on the curve within the tolerance, else 0.
int HitTestCurve(const POINT* point, const CurvePoints* curve, int tolerance);

// The curve's y at x (truncated); P0's y when P0 equals P3 or the curve never
// reaches x.
int CurveYAtX(int x, const CurvePoints* curve, int width);

// The value rounded, taking the rounding error kept in *carry into account,
// and the new error (answer - value) stored there; a null carry counts as 0.
int RoundWithCarry(double value, double* carry);

}  // namespace lyr
