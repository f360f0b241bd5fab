#pragma once
// Least-squares fits of a line or a parabola to a profile.
//
// The data are values[k] for k = 1, 2, … while k < count and values[k] is not
// 0 (entry 0 is not used; the first zero ends the data). The index n at which
// the summing stopped, one more than the number of points, stands in the
// formulas in place of the point count. No fit is made (result 0, error 0,
// coefficients unwritten) when n < max(count / 4, B) or the normal equations
// are singular (|det| < 1e-10).

#include <cstdint>
#include <span>

namespace lyr {

// v ≈ slope · k + offset; answers n.
std::int16_t FitLineToProfile(std::span<const std::int16_t> values, int count, float& slope, float& offset,
                              float& meanSquaredError);

// v ≈ a · k² + b · k + c; answers n.
std::int16_t FitParabolaToProfile(std::span<const std::int16_t> values, int count, float& a, float& b, float& c,
                                  float& meanSquaredError);

}  // namespace lyr
