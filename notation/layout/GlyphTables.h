#pragma once
// The metric tables of every symbol code. Codes 0..138 are characters of the
// music font, 1000..1036 text symbols drawn as strings in the font selected
// at the time. Sizes are percent of the staff height (top to bottom line).
// Other codes are not symbols: they measure 0 and draw nothing.

#include <cstdint>

namespace lyr {

inline constexpr int kGlyphCodeCount = 139;
inline constexpr int kTextSymbolFirst = 1000;
inline constexpr int kTextSymbolCount = 37;

// Characters of the music font outside the symbol codes (placed there by
// resources/fonts/make_vireli.py): the tempo mark's quarter and half notes,
// stems up with the stem flush with the head's right edge and a tenth of the
// head's width thick; the dash on each side of a page number (the font's '-'
// is a small figure); the brace, 0.9 of the em high.
inline constexpr unsigned char kTempoQuarterChar = 0x3E;
inline constexpr unsigned char kTempoHalfChar = 0x40;
inline constexpr unsigned char kPageNumberDashChar = 0xC4;
inline constexpr unsigned char kBraceChar = 0xC5;

constexpr bool IsGlyphCode(int code) { return code >= 0 && code < kGlyphCodeCount; }
constexpr bool IsTextSymbolCode(int code) {
    return code >= kTextSymbolFirst && code < kTextSymbolFirst + kTextSymbolCount;
}
constexpr bool IsSymbolCode(int code) { return IsGlyphCode(code) || IsTextSymbolCode(code); }

struct TextSymbol {
    const char* text;
    std::int16_t width, height;  // percent of the staff height
    std::int16_t dx, dy;         // subtracted from the drawing point, percent of the zoomed height
};

// The music-font character of a glyph code (0 for other codes).
unsigned char GlyphChar(int code);
// A text symbol's row; null for other codes.
const TextSymbol* TextSymbolOf(int code);
// The table width and height of a code, unscaled (0 for other codes).
int SymbolWidthPercent(int code);
int SymbolHeightPercent(int code);

}  // namespace lyr
