#pragma once
// Value types of the drawing layer: colours, pens, brushes, fonts (as
// descriptions, made real by each device context), sizes and the metrics a
// device context answers. Coordinates are logical units; rectangles are
// platform/core/Geometry.h's RECT (right and bottom exclusive).

#include <cstdint>
#include <string>

#include "platform/core/Geometry.h"

namespace lyr {

// 0x00BBGGRR, as in the score files and settings blocks.
using COLORREF = std::uint32_t;

constexpr COLORREF Rgb(int r, int g, int b) {
    return static_cast<COLORREF>((r & 0xFF) | (g & 0xFF) << 8 | (b & 0xFF) << 16);
}
constexpr int RedOf(COLORREF c) { return static_cast<int>(c & 0xFF); }
constexpr int GreenOf(COLORREF c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int BlueOf(COLORREF c) { return static_cast<int>((c >> 16) & 0xFF); }

struct SIZE {
    std::int32_t cx = 0;
    std::int32_t cy = 0;
    friend bool operator==(const SIZE&, const SIZE&) = default;
};

namespace gdi {

// Pen styles.
inline constexpr int PS_SOLID = 0;
inline constexpr int PS_DASH = 1;
inline constexpr int PS_DOT = 2;
inline constexpr int PS_NULL = 5;

// Brush styles.
inline constexpr int BS_SOLID = 0;
inline constexpr int BS_NULL = 1;

// Text alignment: one horizontal and one vertical choice.
inline constexpr unsigned TA_LEFT = 0;
inline constexpr unsigned TA_RIGHT = 2;
inline constexpr unsigned TA_CENTER = 6;
inline constexpr unsigned TA_TOP = 0;
inline constexpr unsigned TA_BOTTOM = 8;
inline constexpr unsigned TA_BASELINE = 24;
inline constexpr unsigned TA_HORIZONTAL = 6;  // mask
inline constexpr unsigned TA_VERTICAL = 24;   // mask

// Background modes.
inline constexpr int TRANSPARENT = 1;
inline constexpr int OPAQUE = 2;

// ExtTextOut options.
inline constexpr unsigned ETO_OPAQUE = 2;
inline constexpr unsigned ETO_CLIPPED = 4;

// Mixing of pens and brush fills with what is there (SetROP2).
inline constexpr int R2_NOT = 6;
inline constexpr int R2_XORPEN = 7;
inline constexpr int R2_NOTXORPEN = 10;
inline constexpr int R2_COPYPEN = 13;

// Raster operations of PatBlt.
inline constexpr std::uint32_t PATCOPY = 0x00F00021;
inline constexpr std::uint32_t PATINVERT = 0x005A0049;
inline constexpr std::uint32_t DSTINVERT = 0x00550009;
inline constexpr std::uint32_t BLACKNESS = 0x00000042;
inline constexpr std::uint32_t WHITENESS = 0x00FF0062;

// Raster operations of BitBlt and StretchBlt.
inline constexpr std::uint32_t SRCCOPY = 0x00CC0020;
inline constexpr std::uint32_t SRCAND = 0x008800C6;
inline constexpr std::uint32_t SRCPAINT = 0x00EE0086;
inline constexpr std::uint32_t SRCINVERT = 0x00660046;
inline constexpr std::uint32_t SRCERASE = 0x00440328;     // source AND NOT destination
inline constexpr std::uint32_t NOTSRCCOPY = 0x00330008;
inline constexpr std::uint32_t NOTSRCERASE = 0x001100A6;  // NOT (source OR destination)
inline constexpr std::uint32_t MERGEPAINT = 0x00BB0226;   // NOT source OR destination

// Font weights.
inline constexpr int FW_NORMAL = 400;
inline constexpr int FW_BOLD = 700;

// Clip box results.
inline constexpr int NULLREGION = 1;
inline constexpr int SIMPLEREGION = 2;
inline constexpr int COMPLEXREGION = 3;

}  // namespace gdi

struct PenDesc {
    int style = gdi::PS_SOLID;
    int width = 0;  // logical units; 0 draws one device pixel
    COLORREF colour = 0;
    friend bool operator==(const PenDesc&, const PenDesc&) = default;
};

struct BrushDesc {
    int style = gdi::BS_SOLID;
    COLORREF colour = 0xFFFFFF;
    friend bool operator==(const BrushDesc&, const BrushDesc&) = default;
};

// A font as the drawing code asks for it.
struct FontDesc {
    std::string face;
    // Logical units: negative = the character height (em), positive = the
    // cell height (ascent + descent), 0 = the device's default size.
    std::int32_t height = 0;
    std::int32_t weight = gdi::FW_NORMAL;
    bool italic = false;
    std::int32_t width = 0;  // average character width, logical units; 0: the face's own
    friend bool operator==(const FontDesc&, const FontDesc&) = default;
};

struct TextMetrics {
    std::int32_t height = 0;  // ascent + descent
    std::int32_t ascent = 0;
    std::int32_t descent = 0;
    std::int32_t internalLeading = 0;
    std::int32_t externalLeading = 0;
    std::int32_t aveCharWidth = 0;
    friend bool operator==(const TextMetrics&, const TextMetrics&) = default;
};

// The measures of one character's outline: the black box (the smallest box
// of whole pixels that holds its ink), the black box's top-left corner
// relative to the character origin on the baseline (y counted upward), and the
// advance to the next character.
struct GlyphMetrics {
    std::uint32_t blackBoxX = 0;
    std::uint32_t blackBoxY = 0;
    POINT glyphOrigin{};
    std::int16_t cellIncX = 0;
    std::int16_t cellIncY = 0;
    friend bool operator==(const GlyphMetrics&, const GlyphMetrics&) = default;
};

}  // namespace lyr
