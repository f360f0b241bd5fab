#include "platform/gfx/Bitmap.h"

namespace lyr {

namespace {

constexpr int kMaxSide = 1 << 15;

int Distance(COLORREF a, COLORREF b) {
    const int r = RedOf(a) - RedOf(b);
    const int g = GreenOf(a) - GreenOf(b);
    const int bl = BlueOf(a) - BlueOf(b);
    return r * r + g * g + bl * bl;
}

}  // namespace

Bitmap::Bitmap(int width, int height, int bitsPerPixel) {
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return;
    if (bitsPerPixel != 1 && bitsPerPixel != 32) return;
    m_width = width;
    m_height = height;
    m_depth = bitsPerPixel;
    m_stride = bitsPerPixel == 1 ? (width + 31) / 32 * 4 : width * 4;
    m_bits.assign(static_cast<std::size_t>(m_stride) * static_cast<std::size_t>(height), 0);
    if (bitsPerPixel == 32) Fill(0x000000);
}

int Bitmap::NearestIndex(COLORREF colour) const {
    return Distance(colour, m_palette[1]) < Distance(colour, m_palette[0]) ? 1 : 0;
}

int Bitmap::Index(int x, int y) const {
    if (m_depth != 1 || x < 0 || y < 0 || x >= m_width || y >= m_height) return 0;
    const std::uint8_t byte = m_bits[static_cast<std::size_t>(y * m_stride + x / 8)];
    return (byte >> (7 - x % 8)) & 1;
}

void Bitmap::SetIndex(int x, int y, int index) {
    if (m_depth != 1 || x < 0 || y < 0 || x >= m_width || y >= m_height) return;
    std::uint8_t& byte = m_bits[static_cast<std::size_t>(y * m_stride + x / 8)];
    const auto bit = static_cast<std::uint8_t>(0x80 >> (x % 8));
    byte = static_cast<std::uint8_t>(index & 1 ? byte | bit : byte & ~bit);
}

COLORREF Bitmap::Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return 0;
    if (m_depth == 1) return m_palette[static_cast<std::size_t>(Index(x, y))];
    const std::size_t at = static_cast<std::size_t>(y * m_stride + x * 4);
    return Rgb(m_bits[at + 2], m_bits[at + 1], m_bits[at]);
}

void Bitmap::SetPixel(int x, int y, COLORREF colour) {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return;
    if (m_depth == 1) {
        SetIndex(x, y, NearestIndex(colour));
        return;
    }
    const std::size_t at = static_cast<std::size_t>(y * m_stride + x * 4);
    m_bits[at] = static_cast<std::uint8_t>(BlueOf(colour));
    m_bits[at + 1] = static_cast<std::uint8_t>(GreenOf(colour));
    m_bits[at + 2] = static_cast<std::uint8_t>(RedOf(colour));
    m_bits[at + 3] = 0xFF;
}

void Bitmap::Fill(COLORREF colour) {
    if (m_depth == 1) {
        const std::uint8_t byte = NearestIndex(colour) ? 0xFF : 0x00;
        for (auto& b : m_bits) b = byte;
        return;
    }
    for (int y = 0; y < m_height; ++y) {
        for (int x = 0; x < m_width; ++x) SetPixel(x, y, colour);
    }
}

}  // namespace lyr
