/*
 * Keeps the pixels in one vector of 32-bit words, sized in Shape, and reaches them either as whole
 * words (Fill, 32-bit SetPixel) or as bytes through Bits and ByteOffset. PixelWord lays a colour
 * out so that both views agree. One-bit bitmaps go through the palette: writing stores the index
 * of the nearer entry, reading looks the stored bit up. An empty bitmap has zero width and height,
 * so the bounds checks turn its pixel calls away.
 */
#include "platform/gfx/Bitmap.h"

#include <algorithm>
#include <bit>

namespace lyr {

namespace {

// Keeps a row's stride well within int: 32768 pixels of 32 bits take 131072 bytes. The whole
// bitmap can still reach 4 GiB, so byte offsets need size_t.
constexpr int kMaxSide = 1 << 15;

// The squared distance, at most 3 * 255 * 255 = 195075; it is only compared, so no root is needed.
int Distance(COLORREF a, COLORREF b) {
    const int r = RedOf(a) - RedOf(b);
    const int g = GreenOf(a) - GreenOf(b);
    const int bl = BlueOf(a) - BlueOf(b);
    return r * r + g * g + bl * bl;
}

// A 32-bit pixel as the word that holds its bytes blue, green, red, 0xFF.
std::uint32_t PixelWord(COLORREF colour) {
    const auto b = static_cast<std::uint32_t>(BlueOf(colour));
    const auto g = static_cast<std::uint32_t>(GreenOf(colour));
    const auto r = static_cast<std::uint32_t>(RedOf(colour));
    if constexpr (std::endian::native == std::endian::little) return 0xFF000000u | r << 16 | g << 8 | b;
    return b << 24 | g << 16 | r << 8 | 0xFFu;
}

}  // namespace

Bitmap::Bitmap(int width, int height, int bitsPerPixel) { Shape(width, height, bitsPerPixel); }

// The depth is passed by value, so Shape can zero m_depth and then set it again. The palette
// entries are kept.
void Bitmap::Resize(int width, int height) {
    if (!IsEmpty()) Shape(width, height, m_depth);
}

void Bitmap::Shape(int width, int height, int bitsPerPixel) {
    m_width = m_height = m_depth = m_stride = 0;
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide ||
        (bitsPerPixel != 1 && bitsPerPixel != 32)) {
        // Swapping with a temporary gives the memory back, which clear() would not do.
        decltype(m_words)().swap(m_words);
        return;
    }
    m_width = width;
    m_height = height;
    m_depth = bitsPerPixel;
    // Rounded up to whole words: 33 one-bit pixels take (33 + 31) / 32 = 2 words, 8 bytes.
    m_stride = bitsPerPixel == 1 ? (width + 31) / 32 * 4 : width * 4;
    const std::size_t words = static_cast<std::size_t>(m_stride / 4) * static_cast<std::size_t>(height);
    // The memory held is used again unless it is less than this needs or more than twice that.
    if (words * 2 < m_words.capacity()) decltype(m_words)().swap(m_words);
    // Written once: zero bits, or black pixels.
    m_words.assign(words, bitsPerPixel == 32 ? PixelWord(0x000000) : 0u);
}

// The span points into m_words, so it must not be kept across a Resize.
std::span<std::uint8_t> Bitmap::Bits() {
    return {reinterpret_cast<std::uint8_t*>(m_words.data()), m_words.size() * 4};
}

std::span<const std::uint8_t> Bitmap::Bits() const {
    return {reinterpret_cast<const std::uint8_t*>(m_words.data()), m_words.size() * 4};
}

std::size_t Bitmap::ByteOffset(int byteInRow, int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(m_stride) + static_cast<std::size_t>(byteInRow);
}

int Bitmap::NearestIndex(COLORREF colour) const {
    // A tie goes to index 0.
    return Distance(colour, m_palette[1]) < Distance(colour, m_palette[0]) ? 1 : 0;
}

int Bitmap::Index(int x, int y) const {
    if (m_depth != 1 || x < 0 || y < 0 || x >= m_width || y >= m_height) return 0;
    const std::uint8_t byte = Bits()[ByteOffset(x / 8, y)];
    // Pixel 10 is in byte 1 of its row, at shift 7 - 2 = 5.
    return (byte >> (7 - x % 8)) & 1;
}

void Bitmap::SetIndex(int x, int y, int index) {
    if (m_depth != 1 || x < 0 || y < 0 || x >= m_width || y >= m_height) return;
    std::uint8_t& byte = Bits()[ByteOffset(x / 8, y)];
    const auto bit = static_cast<std::uint8_t>(0x80 >> (x % 8));
    byte = static_cast<std::uint8_t>(index & 1 ? byte | bit : byte & ~bit);
}

COLORREF Bitmap::Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return 0;
    if (m_depth == 1) return m_palette[static_cast<std::size_t>(Index(x, y))];
    const std::size_t at = ByteOffset(x * 4, y);
    const std::span<const std::uint8_t> bytes = Bits();
    return Rgb(bytes[at + 2], bytes[at + 1], bytes[at]);
}

void Bitmap::SetPixel(int x, int y, COLORREF colour) {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return;
    if (m_depth == 1) {
        SetIndex(x, y, NearestIndex(colour));
        return;
    }
    // Both x * 4 and the stride are multiples of four, so the division is exact.
    m_words[ByteOffset(x * 4, y) / 4] = PixelWord(colour);
}

void Bitmap::Fill(COLORREF colour) {
    // In a 1-bit bitmap the whole word takes the chosen bit, padding at the row ends included.
    const std::uint32_t word = m_depth == 1 ? (NearestIndex(colour) ? 0xFFFFFFFFu : 0u) : PixelWord(colour);
    std::fill(m_words.begin(), m_words.end(), word);
}

}  // namespace lyr
