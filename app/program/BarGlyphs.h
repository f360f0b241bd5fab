#pragma once
// What the bars draw themselves: the image toolbar's pen button in the pen
// colour and the items of its line-width box, and the score toolbar's two
// voice buttons in music-font glyphs. Button images are 16 by 15 pixels.

#include <QIcon>
#include <functional>
#include <QRect>

#include "platform/gfx/GdiTypes.h"

class QPainter;

namespace lyr {

class DeviceContext;

inline constexpr int kButtonImageWidth = 16;
inline constexpr int kButtonImageHeight = 15;

// The button face's colour.
COLORREF ButtonFaceColour();

// The pen button: the button face crossed by a 2-pixel line in the colour.
void DrawPenGlyph(DeviceContext& dc, const RECT& cell, COLORREF pen);
QIcon PenButtonIcon(COLORREF pen);

// The voice of the voice buttons that stands for all voices.
inline constexpr int kAllVoicesButton = 5;

// The voice colour button: the music font's ">" in the voice's colour with
// the voice number ("A" for 5, all voices) beside it in the DC's own font.
void DrawVoiceColourGlyph(DeviceContext& dc, const RECT& cell, int voice, COLORREF colour);
// The voice visibility button: ">" in black and "?" over it, red when `coloured`.
void DrawVoiceVisibilityGlyph(DeviceContext& dc, const RECT& cell, bool coloured);
// A button image drawn by one of the glyphs above.
QIcon GlyphButtonIcon(const std::function<void(DeviceContext&, const RECT&)>& draw);

// The black bar of a width item (thickness min(width, 10)); empty for width 0 or less.
QRect LineWidthBar(const QRect& item, int width);
// A width item: its bar and its number right of it.
void DrawLineWidthItem(QPainter& painter, const QRect& item, int width, bool selected);

}  // namespace lyr
