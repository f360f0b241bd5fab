#pragma once
// Lengths between device units, inches and metres at a resolution in dots
// per inch. Densities convert with the units the other way round: pixels per
// metre from dots per inch is (dpi, metres, inches, 0).

namespace lyr {

inline constexpr int kUnitDevice = 0;
inline constexpr int kUnitInches = 1;
inline constexpr int kUnitMetres = 2;

// `value` in `from` units as `to` units; equal units give the value, an
// unknown unit 0. Device units need `resolution` (dots per inch, non-zero).
double ConvertResolution(double value, int from, int to, int resolution);

}  // namespace lyr
