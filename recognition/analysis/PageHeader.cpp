/*
 * Derives a page's bit polarity, header and resolution from bitmap values; only
 * SetAnalysisResolution changes process-wide state.
 */
#include "recognition/analysis/PageHeader.h"

namespace lyr {

std::uint16_t DibPolarity(std::span<const std::uint8_t> dib, std::size_t infoSize) {
    if (dib.size() < infoSize + 8) return kSetBitWhite;
    const auto brightness = [&](std::size_t entry) {
        const std::size_t at = infoSize + 4 * entry;
        return dib[at] + dib[at + 1] + dib[at + 2];
    };
    // Three of an entry's four bytes are summed: black then white compares 765 >= 0, so a set bit
    // is white.
    return brightness(1) >= brightness(0) ? kSetBitWhite : kSetBitBlack;
}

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
    // 11811 gives 300.03 and so 300, where a factor of 0.0254 would truncate 299.9994 to 299.
    // Values below 40 give 0 and fall back to 300.
    const auto dpi = static_cast<long long>(static_cast<double>(ppm) * 0.0254023);
    return dpi == 0 ? 300 : static_cast<int>(dpi);
}

void SetAnalysisResolution(std::int32_t pelsPerMeter) {
    // The store's setter also falls back to 300 for values beyond 16 bits.
    EmfSetPageResolution(PageResolutionFromPelsPerMeter(pelsPerMeter));
}

}  // namespace lyr
