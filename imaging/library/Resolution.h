#pragma once
// Resolution conversions between the dots per inch of the interfaces and the
// pixels per metre that DIB headers keep. Both directions round to the nearest
// whole number, so that a whole dpi survives any number of round trips
// (300 dpi is 11,811 pixels per metre, which reads back as 300).

#include <cstdint>

namespace lyr {

// The largest resolution stored; anything above is taken as this.
inline constexpr std::int32_t kMaxDpi = 1000000;

// round(dpi / 0.0254); negative values count as 0.
std::int32_t DpiToPelsPerMeter(double dpi);

// round(pelsPerMeter × 0.0254); negative values count as 0.
std::int32_t PelsPerMeterToDpi(std::int32_t pelsPerMeter);

}  // namespace lyr
