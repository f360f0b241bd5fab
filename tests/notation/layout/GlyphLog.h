#pragma once
// Reading glyphs back from a recording DC's log: a glyph is logged as
// TextOut (ExtTextOut when clipped) of its music-font character.

#include <cstdio>
#include <string>

#include "notation/layout/GlyphTables.h"
#include "platform/gfx/RecordingDC.h"

namespace lyr::test {

// The end of a logged text call that draws the glyph: its quoted character.
inline std::string GlyphCallEnd(int glyph) {
    const unsigned char c = GlyphChar(glyph);
    if (c < 0x20 || c >= 0x7F || c == '"' || c == '\\') {
        char buffer[8];
        std::snprintf(buffer, sizeof buffer, "\\x%02X", c);
        return "\"" + std::string(buffer) + "\")";
    }
    return "\"" + std::string(1, static_cast<char>(c)) + "\")";
}

inline int GlyphsDrawn(const RecordingDC& dc, int glyph) {
    int n = 0;
    for (const char* kind : {"TextOut(", "ExtTextOut("}) {
        for (const std::string& call : dc.CallsStartingWith(kind)) n += call.ends_with(GlyphCallEnd(glyph)) ? 1 : 0;
    }
    return n;
}

// "x,y" of the glyph's first TextOut, empty when none.
inline std::string GlyphPlace(const RecordingDC& dc, int glyph) {
    for (const std::string& call : dc.CallsStartingWith("TextOut(")) {
        if (call.ends_with(GlyphCallEnd(glyph))) return call.substr(8, call.find(",\"") - 8);
    }
    return "";
}

}  // namespace lyr::test
