/*
 * Keeps one page scale and one image descriptor for the process; integer division turns 300 into 4
 * and 50, and a resolution above 0x7FFF falls back to 300.
 */
#include "store/blocks/PageScale.h"

namespace lyr {

PageScale& EmfPageScale() {
    static PageScale scale;
    return scale;
}

void EmfSetPageResolution(int dpi) {
    if (dpi <= 0 || dpi > 0x7FFF) dpi = 300;
    PageScale& scale = EmfPageScale();
    scale.resolution = static_cast<std::int16_t>(dpi);
    scale.snapDistance = static_cast<std::int16_t>(dpi / 64);
    scale.largeUnit = static_cast<std::int16_t>(dpi / 6);
}

PageImageDescriptor& EmfPageImage() {
    static PageImageDescriptor descriptor;
    return descriptor;
}

}  // namespace lyr
