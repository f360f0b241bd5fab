#pragma once
// A 1-bit page bitmap as the page driver hands it to the symbol eraser.

#include <cstdint>
#include <vector>

namespace lyr::test {

// A white DIB of w × h: 40-byte header, 8-byte palette, rows bottom-up.
struct Dib {
    Dib(int w, int h) : width(w), height(h), rowBytes(((w + 7) / 8 + 3) & ~3) {
        bytes.assign(48 + static_cast<std::size_t>(rowBytes * h), 0xFF);
        const auto put = [&](int at, int v) {
            for (int i = 0; i < 4; ++i)
                bytes[static_cast<std::size_t>(at + i)] = static_cast<std::uint8_t>(v >> (8 * i));
        };
        put(0, 40);
        put(4, w);
        put(8, h);
    }
    std::uint8_t& Byte(int x, int y) {
        return bytes[48 + static_cast<std::size_t>((height - 1 - y) * rowBytes + x / 8)];
    }
    bool Ink(int x, int y) { return !(Byte(x, y) & (0x80 >> (x & 7))); }
    void Ink(int x0, int x1, int y) {
        for (int x = x0; x < x1; ++x) Byte(x, y) = static_cast<std::uint8_t>(Byte(x, y) & ~(0x80 >> (x & 7)));
    }
    int width, height, rowBytes;
    std::vector<std::uint8_t> bytes;
};

}  // namespace lyr::test
