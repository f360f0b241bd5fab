#include "recognition/analysis/PageHeader.h"

namespace lyr {

PageHeader MakePageHeader(std::uint16_t width, std::uint16_t height, std::uint16_t polarity) {
    PageHeader page;
    page.width = width;
    page.height = height;
    page.bytesPerLine = static_cast<std::uint16_t>(((width + 31) >> 3) & 0xFFFC);
    page.imageSize = std::uint32_t{page.bytesPerLine} * height;
    page.flag = polarity;
    return page;
}

int PageResolutionFromPelsPerMeter(std::int32_t pelsPerMeter) {
    const auto ppm = static_cast<std::uint32_t>(pelsPerMeter) & 0x7FFFFFFFu;
    const auto dpi = static_cast<long long>(static_cast<double>(ppm) * 0.0254023);
    return dpi == 0 ? 300 : static_cast<int>(dpi);
}

void SetAnalysisResolution(std::int32_t pelsPerMeter) {
    // The store's setter also falls back to 300 for values beyond 16 bits.
    EmfSetPageResolution(PageResolutionFromPelsPerMeter(pelsPerMeter));
}

}  // namespace lyr
