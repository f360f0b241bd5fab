/*
 * Turns a plain description of a bitmap into bytes, so that tests can produce valid and
 * deliberately broken input alike. BuildPackedDib writes the fields as given, and BuildBmp puts a
 * file header in front of its result. Nothing is checked: height, colour count and compression may
 * contradict the rows and palette that are actually written.
 */
#pragma once
// BMP files and packed DIBs written byte by byte for the tests.

#include <array>
#include <cstdint>
#include <vector>

namespace lyr::test {

struct BmpLayout {
    int bits = 1;
    std::int32_t width = 0;
    std::int32_t height = 0;                          // negative: rows top-down
    std::vector<std::array<std::uint8_t, 3>> palette;  // red, green, blue
    // These alone decide how many pixel bytes are written; height does not.
    std::vector<std::vector<std::uint8_t>> rows;      // as stored, first row first; padded here
    std::uint32_t compression = 0;
    std::uint32_t infoSize = 40;
    // Goes into the header independently of the palette's real size.
    std::uint32_t clrUsed = 0;
    std::int32_t pelsPerMeter = 11811;
};

// Appends the lowest bytes of the value, low byte first; higher ones are dropped.
inline void PutLE(std::vector<std::uint8_t>& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// The info header, palette and pixels.
inline std::vector<std::uint8_t> BuildPackedDib(const BmpLayout& layout) {
    std::vector<std::uint8_t> out;
    PutLE(out, layout.infoSize, 4);
    // The cast keeps the bit pattern of a negative number, so a height of -2 is written as FE FF
    // FF FF.
    PutLE(out, static_cast<std::uint32_t>(layout.width), 4);
    PutLE(out, static_cast<std::uint32_t>(layout.height), 4);
    PutLE(out, 1, 2);
    PutLE(out, static_cast<std::uint32_t>(layout.bits), 2);
    PutLE(out, layout.compression, 4);
    PutLE(out, 0, 4);
    PutLE(out, static_cast<std::uint32_t>(layout.pelsPerMeter), 4);
    PutLE(out, static_cast<std::uint32_t>(layout.pelsPerMeter), 4);
    PutLE(out, layout.clrUsed, 4);
    PutLE(out, 0, 4);
    // The fields above fill 40 bytes. A larger infoSize adds zeros, a smaller one cuts fields off.
    out.resize(layout.infoSize, 0);
    for (const auto& entry : layout.palette) {
        // Palette entries are stored blue, green, red and a zero byte.
        out.push_back(entry[2]);
        out.push_back(entry[1]);
        out.push_back(entry[0]);
        out.push_back(0);
    }
    // Rounds a row up to whole 4-byte units: 3 pixels of 1 bit give (3 + 31) / 32 * 4 = 4 bytes. A
    // row longer than that is cut by the resize below.
    const std::size_t stride = (static_cast<std::size_t>(layout.bits) * static_cast<std::size_t>(layout.width) + 31) / 32 * 4;
    for (const auto& row : layout.rows) {
        std::vector<std::uint8_t> padded = row;
        padded.resize(stride, 0);
        out.insert(out.end(), padded.begin(), padded.end());
    }
    return out;
}

// A whole file: the 14-byte file header before the packed DIB.
inline std::vector<std::uint8_t> BuildBmp(const BmpLayout& layout) {
    const std::vector<std::uint8_t> dib = BuildPackedDib(layout);
    std::vector<std::uint8_t> out;
    PutLE(out, 0x4D42, 2);
    PutLE(out, 14 + dib.size(), 4);
    PutLE(out, 0, 4);
    PutLE(out, 14 + layout.infoSize + 4 * layout.palette.size(), 4);
    out.insert(out.end(), dib.begin(), dib.end());
    return out;
}

inline std::vector<std::array<std::uint8_t, 3>> GrayRamp(bool reversed) {
    std::vector<std::array<std::uint8_t, 3>> ramp;
    for (int i = 0; i < 256; ++i) {
        const auto v = static_cast<std::uint8_t>(reversed ? 255 - i : i);
        ramp.push_back({v, v, v});
    }
    return ramp;
}

}  // namespace lyr::test
