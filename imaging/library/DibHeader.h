#pragma once
// The Windows bitmap headers as they lie in DIB blocks and BMP files:
// little-endian, read and written field by field.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace lyr {

// BITMAPINFOHEADER, 40 bytes.
struct BitmapInfoHeader {
    static constexpr std::size_t kSize = 40;
    // Field offsets, for updating one field of a header in place.
    static constexpr std::size_t kOffWidth = 4;
    static constexpr std::size_t kOffHeight = 8;
    static constexpr std::size_t kOffBitCount = 14;
    static constexpr std::size_t kOffSizeImage = 20;
    static constexpr std::size_t kOffXPelsPerMeter = 24;
    static constexpr std::size_t kOffYPelsPerMeter = 28;
    static constexpr std::size_t kOffClrUsed = 32;

    std::uint32_t biSize = kSize;
    std::int32_t biWidth = 0;
    std::int32_t biHeight = 0;  // positive: rows bottom-up; negative: top-down
    std::uint16_t biPlanes = 1;
    std::uint16_t biBitCount = 0;
    std::uint32_t biCompression = 0;
    std::uint32_t biSizeImage = 0;
    std::int32_t biXPelsPerMeter = 0;
    std::int32_t biYPelsPerMeter = 0;
    std::uint32_t biClrUsed = 0;
    std::uint32_t biClrImportant = 0;
};

// The first 40 bytes of `bytes` as a header; nothing when fewer are there.
std::optional<BitmapInfoHeader> ReadInfoHeader(std::span<const std::uint8_t> bytes);
// Writes the 40 bytes; false when they do not fit.
bool WriteInfoHeader(std::span<std::uint8_t> bytes, const BitmapInfoHeader& header);

// BITMAPFILEHEADER, 14 bytes.
struct BitmapFileHeader {
    static constexpr std::size_t kSize = 14;
    static constexpr std::uint16_t kTypeBM = 0x4D42;  // "BM"

    std::uint16_t bfType = kTypeBM;
    std::uint32_t bfSize = 0;
    std::uint16_t bfReserved1 = 0;
    std::uint16_t bfReserved2 = 0;
    std::uint32_t bfOffBits = 0;
};

std::optional<BitmapFileHeader> ReadFileHeader(std::span<const std::uint8_t> bytes);
bool WriteFileHeader(std::span<std::uint8_t> bytes, const BitmapFileHeader& header);

// Bytes of one stored row: ((bits × width + 31) / 32) × 4; 0 for a negative width.
std::size_t DibRowBytes(std::uint32_t bitsPerPixel, std::int32_t width);

}  // namespace lyr
