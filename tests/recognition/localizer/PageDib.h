#pragma once
// A 1-bit page bitmap as the page driver hands it to the symbol eraser.

#include <cstdint>
#include <vector>

namespace lyr::test {

// A white DIB of w × h: 40-byte header, 8-byte palette, rows bottom-up. Set
// bits are white (both palette entries white), or with `setBitWhite` false
// black (palette entry 0 white, entry 1 black), as scanned pages come.
struct Dib {
    Dib(int w, int h, bool setBitWhite = true)
        : width(w), height(h), rowBytes(((w + 7) / 8 + 3) & ~3), white(setBitWhite) {
        bytes.assign(48 + static_cast<std::size_t>(rowBytes * h), setBitWhite ? 0xFF : 0x00);
        const auto put = [&](int at, int v) {
            for (int i = 0; i < 4; ++i)
                bytes[static_cast<std::size_t>(at + i)] = static_cast<std::uint8_t>(v >> (8 * i));
        };
        put(0, 40);
        put(4, w);
        put(8, h);
        if (!setBitWhite) put(40, 0xFFFFFF);
    }
    std::uint8_t& Byte(int x, int y) {
        return bytes[48 + static_cast<std::size_t>((height - 1 - y) * rowBytes + x / 8)];
    }
    bool Ink(int x, int y) { return ((Byte(x, y) & (0x80 >> (x & 7))) != 0) != white; }
    void Ink(int x0, int x1, int y) {
        for (int x = x0; x < x1; ++x) {
            const int bit = 0x80 >> (x & 7);
            Byte(x, y) = static_cast<std::uint8_t>(white ? Byte(x, y) & ~bit : Byte(x, y) | bit);
        }
    }
    int width, height, rowBytes;
    bool white;
    std::vector<std::uint8_t> bytes;
};

}  // namespace lyr::test
