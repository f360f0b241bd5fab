/*
 * Converts a length by testing the unit pairs one at a time, with inches as the step between
 * device units and metres.
 */
#include "model/score/ConvertResolution.h"

namespace lyr {

namespace {

constexpr double kMetresPerInch = 0.0254;
constexpr double kInchesPerMetre = 39.37007874;

}  // namespace

double ConvertResolution(double value, int from, int to, int resolution) {
    if (from == to) return value;
    const double dpi = resolution;
    const bool needsDpi = from == kUnitDevice || to == kUnitDevice;
    // Guards the divisions below; inches and metres convert even at resolution 0. At 300 dots per
    // inch, 600 device units are 2 inches or 0.0508 metres.
    if (needsDpi && resolution == 0) return 0.0;
    if (from == kUnitDevice && to == kUnitInches) return value / dpi;
    if (from == kUnitInches && to == kUnitDevice) return value * dpi;
    if (from == kUnitInches && to == kUnitMetres) return value * kMetresPerInch;
    if (from == kUnitMetres && to == kUnitInches) return value * kInchesPerMetre;
    if (from == kUnitDevice && to == kUnitMetres) return value / dpi * kMetresPerInch;
    if (from == kUnitMetres && to == kUnitDevice) return value * kInchesPerMetre * dpi;
    return 0.0;
}

}  // namespace lyr
