/*
 * Draws one picker entry in two steps: the cell's background, then either the plug for channel 0
 * or the number with its colour swatch. The layout is worked out from the selected font's average
 * character width, so the font has to be selected before measuring. Settings changed on the
 * caller's context are put back before returning.
 */
#include "midi/views/controls/ChannelEntry.h"

#include <algorithm>
#include <cstdio>

#include "platform/gfx/Bitmap.h"

namespace lyr {
namespace {

constexpr int kNotCopyPen = 4;
constexpr int kPlugSide = 32;
constexpr COLORREF kPureBlue = 0xFF0000;  // red 0, green 0, blue 255

// The plug picture: a round MIDI socket with its five pins.
void DrawPlug(DeviceContext& dc, const RECT& cell, bool inverted) {
    // One pixel stays free above and below: a cell 18 high gives a plug of 16, half the size it is
    // drawn at. A cell 2 high or less gets none.
    const int side = (cell.bottom - cell.top) - 2;
    if (side <= 0) return;
    Bitmap picture(kPlugSide, kPlugSide, 24);
    std::unique_ptr<DeviceContext> memory = dc.CreateCompatibleDC();
    if (!memory) return;
    memory->SelectBitmap(&picture);
    memory->FillRect(RECT{0, 0, kPlugSide, kPlugSide}, BrushDesc{gdi::BS_SOLID, 0xFFFFFF});
    memory->SelectPen(PenDesc{gdi::PS_SOLID, 2, 0});
    memory->SelectBrush(BrushDesc{gdi::BS_SOLID, 0xFFFFFF});
    // Equal start and end points make the arc a full circle.
    memory->Arc(RECT{2, 2, 30, 30}, 30, 16, 30, 16);
    const POINT pins[] = {{8, 16}, {24, 16}, {11, 10}, {21, 10}, {16, 8}};
    for (const POINT& pin : pins) memory->FillRect(RECT{pin.x - 1, pin.y - 1, pin.x + 2, pin.y + 2}, BrushDesc{});
    memory->FillRect(RECT{14, 24, 18, 28}, BrushDesc{gdi::BS_SOLID, 0});
    const int left = cell.left + ((cell.right - cell.left) - side) / 2;
    dc.StretchBlt(left, cell.top + 1, side, side, memory.get(), 0, 0, kPlugSide, kPlugSide,
                  inverted ? gdi::NOTSRCCOPY : gdi::SRCCOPY);
    // The bitmap is released from the memory context before either of them is destroyed.
    memory->SelectBitmap(nullptr);
}

}  // namespace

// With characters 7 wide, a cell 60 wide has its text in 0 to 21 and its swatch in 28 to 42. A
// cell under three characters wide is all text.
ChannelEntryRects LayoutChannelEntry(const RECT& cell, int charWidth) {
    ChannelEntryRects rects;
    rects.text = cell;
    const int width = cell.right - cell.left;
    if (width >= 3 * charWidth) rects.text.right = cell.left + 3 * charWidth;
    if (width >= 4 * charWidth) rects.swatch = RECT{cell.left + 4 * charWidth, cell.top + 2, cell.left + 6 * charWidth, cell.bottom - 2};
    return rects;
}

void DrawChannelEntry(DeviceContext& dc, const RECT& cell, const ChannelEntryLook& look) {
    const BrushDesc previousBrush = dc.SelectBrush(BrushDesc{gdi::BS_SOLID, look.chosen ? kPureBlue : 0xFFFFFFu});
    // The inverting mix turns the white brush black, which is why an inverted entry's number is
    // written in white.
    const int previousMix = dc.SetROP2(look.inverted ? kNotCopyPen : gdi::R2_COPYPEN);
    if (look.outlined) {
        dc.Rectangle(cell.left, cell.top, cell.right, cell.bottom);
    } else {
        const PenDesc pen = dc.SelectPen(PenDesc{gdi::PS_NULL, 0, 0});
        dc.Rectangle(cell.left, cell.top, cell.right, cell.bottom);
        dc.SelectPen(pen);
    }
    if (look.channel == 0) {
        DrawPlug(dc, cell, look.inverted);
    } else {
        const int previousMode = dc.SetBkMode(gdi::TRANSPARENT);
        const COLORREF previousText = dc.SetTextColor(look.inverted || look.chosen ? 0xFFFFFF : 0);
        FontDesc previousFont;
        FontDesc font;
        if (look.font) {
            font = *look.font;
        } else {
            font.face = "Arial";
            // The smaller side sets the height, so a cell of 40 by 15 gets a font 15 high.
            font.height = std::min(cell.bottom - cell.top, cell.right - cell.left);
            font.weight = 300;
        }
        const bool fontSelected = dc.SelectFont(font, &previousFont);
        const PenDesc previousPen = dc.SelectPen(PenDesc{gdi::PS_NULL, 0, 0});
        char number[8];
        std::snprintf(number, sizeof number, "%2u", static_cast<unsigned>(look.channel));
        TextMetrics metrics;
        dc.GetTextMetrics(&metrics);
        const ChannelEntryRects rects = LayoutChannelEntry(cell, metrics.aveCharWidth);
        SIZE extent{};
        dc.GetTextExtent(number, &extent);
        // Centred vertically: text 11 high in a cell 15 high starts 2 below the top.
        const int y = rects.text.top + ((rects.text.bottom - rects.text.top) - extent.cy) / 2;
        // Right-aligned by starting one text width left of the edge; a number too wide for its
        // rectangle is clipped.
        dc.ExtTextOut(rects.text.right - extent.cx, y, gdi::ETO_CLIPPED, &rects.text, number);
        // An empty swatch comes from a narrow cell, or from one at most 4 high, where the 2-pixel
        // margins use up the height.
        if (rects.swatch.right > rects.swatch.left && rects.swatch.bottom > rects.swatch.top) {
            // Back to plain copying, or an inverted row would show the swatch in the wrong colour.
            dc.SetROP2(gdi::R2_COPYPEN);
            dc.SelectBrush(BrushDesc{gdi::BS_SOLID, look.colour});
            dc.SelectPen(PenDesc{gdi::PS_SOLID, 0, 0});
            dc.Rectangle(rects.swatch.left, rects.swatch.top, rects.swatch.right, rects.swatch.bottom);
        }
        dc.SelectPen(previousPen);
        if (fontSelected) dc.SelectFont(previousFont, nullptr);
        dc.SetTextColor(previousText);
        dc.SetBkMode(previousMode);
    }
    dc.SelectBrush(previousBrush);
    dc.SetROP2(previousMix);
}

}  // namespace lyr
