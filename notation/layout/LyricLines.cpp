/*
 * Draws connector lines in whatever font, text colour and alignment the caller has selected. Both
 * routines turn the text position y into the height of the line from the font's metrics, then draw
 * with a pen from LinePen and put the old pen back.
 */
#include "notation/layout/LyricLines.h"

#include "platform/gfx/DeviceContext.h"

namespace lyr {

namespace {

// The pen of the lines: as thick as the font's period is high.
PenDesc LinePen(DeviceContext* dc) {
    GlyphMetrics period;
    // A period 3 high gives a pen 3 wide; if the glyph can't be measured the width is 0, GDI's
    // one-pixel pen.
    const int width = dc->AttributeDC()->GetGlyphMetrics('.', &period) ? static_cast<int>(period.blackBoxY) : 0;
    return PenDesc{gdi::PS_SOLID, width, dc->GetTextColor()};
}

}  // namespace

void DrawLyricUnderline(DeviceContext* dc, int x1, int x2, int y) {
    if (!dc) return;
    DeviceContext* attribute = dc->AttributeDC();
    TextMetrics tm;
    attribute->GetTextMetrics(&tm);
    const unsigned align = attribute->GetTextAlign();
    if (align & gdi::TA_BOTTOM) {
        y -= tm.descent;
    } else if (!(align & 16)) {
        // Top-aligned text: y 100 with ascent 12 puts the line on the baseline at 112.
        y += tm.ascent;
    }
    const PenDesc old = dc->SelectPen(LinePen(dc));
    dc->MoveTo(x1, y);
    dc->LineTo(x2, y);
    dc->SelectPen(old);
}

void DrawLyricDashes(DeviceContext* dc, int x1, int x2, int y, bool centred) {
    if (!dc) return;
    DeviceContext* attribute = dc->AttributeDC();
    TextMetrics tm;
    attribute->GetTextMetrics(&tm);
    const unsigned align = attribute->GetTextAlign();
    const int half = (tm.ascent + tm.descent) / 2;
    if (align & gdi::TA_BOTTOM) {
        y -= half;
    } else if (align & 16) {
        y = y - half + tm.ascent;
    } else {
        y += half;
    }
    SIZE dash{}, spaces{};
    attribute->GetTextExtent("-", &dash);
    attribute->GetTextExtent("  ", &spaces);
    const int w = dash.cx, s = spaces.cx;
    const int period = w + 2 * s;
    if (period <= 0) return;
    // Uncentred, the last dash needs no spaces after it. With dash 4, spaces 3 and a gap of 37, (3
    // + 37) / 10 gives 4 dashes, the last ending exactly at x2.
    const int count = ((centred ? 0 : s) + x2 - x1) / period;
    if (count <= 0) return;
    int b = centred ? x1 + (x2 - x1) / 2 : x2 + s - count * period;
    const PenDesc old = dc->SelectPen(LinePen(dc));
    for (int i = 0; i < count; ++i, b += period) {
        dc->MoveTo(b + s, y);
        dc->LineTo(b + s + w, y);
    }
    dc->SelectPen(old);
}

}  // namespace lyr
