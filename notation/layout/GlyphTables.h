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
