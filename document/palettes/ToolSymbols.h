#pragma once
// What a tool's button and cursor show: one or more music-font symbols
// (glyph codes 0-138, text symbols 1000-1036 of notation layout's tables),
// a note (its head with a stem and the flag glyph of its value), two digit
// glyphs stacked as a time signature, or a short label for tools without a
// symbol of their own.

#include <cstdint>

namespace lyr {

struct ToolSymbol {
    enum class Kind : std::uint8_t { Label, Symbol, Repeated, Stacked, Note };
    Kind kind = Kind::Label;
    int code = -1;    // Symbol, Repeated: the symbol code; Stacked: the upper digit; Note: the head
    int count = 1;    // Repeated: how many side by side; Stacked: the lower digit; Note: the flag glyph, 0 none
    const char* label = "";
};

// The look of tool `id` (a label "" for ids that are no tool and for the reserved tool).
ToolSymbol ToolSymbolOf(int id);

}  // namespace lyr
