#pragma once
// A device-independent bitmap that memory device contexts draw into: rows
// top-down, each padded to a multiple of four bytes. 1 bit per pixel (the
// first pixel in the high bit of a byte, colours from a two-entry palette) or
// 32 bits per pixel (little-endian 0xFFRRGGBB: bytes blue, green, red, 0xFF).
// The rows are held as 32-bit words so that a fill writes whole pixels; a
// large bitmap in large pages.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/gfx/GdiTypes.h"
#include "platform/gfx/LargePages.h"

namespace lyr {

class Bitmap {
public:
    Bitmap() = default;
    // An all-zero bitmap (1 bit: palette entry 0, black by default; 32 bits:
    // black); a size or depth it cannot make gives an empty bitmap.
    Bitmap(int width, int height, int bitsPerPixel);

    // The bitmap made again at another size, of the same depth and as a new
    // one is, in the memory it holds when that is large enough (and not more
    // than twice what it needs); a size it cannot make leaves it empty. An
    // empty bitmap stays empty.
    void Resize(int width, int height);

    bool IsEmpty() const { return m_words.empty(); }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int BitsPerPixel() const { return m_depth; }
    int Stride() const { return m_stride; }
    std::span<std::uint8_t> Bits();
    std::span<const std::uint8_t> Bits() const;

    // 1-bit bitmaps: the colours of bits 0 and 1 (black and white at first).
    COLORREF PaletteEntry(int index) const { return m_palette[index & 1]; }
    void SetPaletteEntry(int index, COLORREF colour) { m_palette[index & 1] = colour; }
    // The palette index nearest to a colour.
    int NearestIndex(COLORREF colour) const;

    // Pixels outside the bitmap read as 0 and are not written.
    COLORREF Pixel(int x, int y) const;
    void SetPixel(int x, int y, COLORREF colour);
    // 1-bit bitmaps only: the bit itself.
    int Index(int x, int y) const;
    void SetIndex(int x, int y, int index);
    // Every pixel in one colour, in one pass.
    void Fill(COLORREF colour);

private:
    void Shape(int width, int height, int bitsPerPixel);
    std::size_t ByteOffset(int byteInRow, int y) const;

    int m_width = 0;
    int m_height = 0;
    int m_depth = 0;
    int m_stride = 0;
    std::array<COLORREF, 2> m_palette{0x000000, 0xFFFFFF};
    std::vector<std::uint32_t, PixelAllocator<std::uint32_t>> m_words;
};

}  // namespace lyr
