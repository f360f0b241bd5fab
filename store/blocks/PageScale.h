#pragma once
// Process-wide page scale values and the page image descriptor.
//
// Recognition and record edits measure in page pixels at the resolution of
// the page being worked on; allocating a score header resets the scale to
// 300 dots per inch. The descriptor holds the current page image's size, which
// page seeks refresh and rectangle clipping uses.

#include <cstdint>

namespace lyr {

struct PageScale {
    std::int16_t resolution = 300;  // dots per inch
    std::int16_t snapDistance = 4;  // resolution / 64
    std::int16_t largeUnit = 50;    // resolution / 6
};

struct PageImageDescriptor {
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::uint16_t bytesPerLine = 0;
    std::uint32_t imageSize = 0;  // bytesPerLine * height, set by page analysis
    std::uint16_t flag = 0;       // set to 1 by page analysis when it starts on a page
};

PageScale& EmfPageScale();
// Sets the scale for a resolution (300 when `dpi` is not positive).
void EmfSetPageResolution(int dpi);
inline std::int16_t SnapDistance() { return EmfPageScale().snapDistance; }

PageImageDescriptor& EmfPageImage();

}  // namespace lyr
