/*
 * Converts resolutions between dots per inch and pixels per metre.
 */
#include "imaging/library/Resolution.h"

#include <cmath>

namespace lyr {

namespace {
constexpr double kMetresPerInch = 0.0254;
}

std::int32_t DpiToPelsPerMeter(double dpi) {
    if (!(dpi > 0)) return 0;  // also NaN
    // The cap keeps the result near 39.4 million at most, well within 32 bits.
    if (dpi > kMaxDpi) dpi = kMaxDpi;
    return static_cast<std::int32_t>(std::lround(dpi / kMetresPerInch));
}

std::int32_t PelsPerMeterToDpi(std::int32_t pelsPerMeter) {
    if (pelsPerMeter <= 0) return 0;
    return static_cast<std::int32_t>(std::lround(pelsPerMeter * kMetresPerInch));
}

}  // namespace lyr
