#pragma once
// Pixels of a device-independent bitmap as the image layer keeps them, for
// SetDIBitsToDevice and StretchDIBits: rows padded to four bytes, bottom-up
// for a positive height (the first stored row is the bottom one) and
// top-down for a negative one; 1 bit per pixel (the first pixel in the high
// bit), 8 bits (palette indexes), 24 bits (blue, green, red) or 32 bits
// (blue, green, red, unused). The device context only reads the bits.

#include <cstdint>
#include <span>

#include "platform/gfx/GdiTypes.h"

namespace lyr {

struct DibView {
    std::int32_t width = 0;
    std::int32_t height = 0;
    int bitsPerPixel = 0;
    std::span<const COLORREF> palette;  // 1 and 8 bits per pixel
    std::span<const std::uint8_t> bits;

    int Rows() const { return height < 0 ? -height : height; }
    bool BottomUp() const { return height > 0; }
    int Stride() const { return (bitsPerPixel * width + 31) / 32 * 4; }
    // Sizes and depth it can be drawn with, and bits enough for `rows` rows.
    bool IsValid(int rows) const;
};

}  // namespace lyr
