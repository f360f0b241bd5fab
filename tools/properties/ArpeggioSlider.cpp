/*
 * Converts between setting bytes and slider positions: 96 is position 3, while 100, off the steps,
 * shows at 2.
 */
#include "tools/properties/ArpeggioSlider.h"

#include <algorithm>

namespace lyr {

namespace {
constexpr int kStep = 32;
}

int ArpeggioSliderPosition(int setting) {
    if (setting < 0 || setting % kStep != 0 || setting / kStep >= kArpeggioPositions) return kArpeggioPositions / 2;
    return setting / kStep;
}

int ArpeggioSettingAt(int position) { return std::clamp(position, 0, kArpeggioPositions - 1) * kStep; }

}  // namespace lyr
