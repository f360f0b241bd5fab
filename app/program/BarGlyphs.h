#pragma once
// What the bars draw themselves: the image toolbar's pen button in the pen
// colour and the items of its line-width box. Button images are 16 by 15
// pixels.

#include <QIcon>
#include <QRect>

#include "platform/gfx/GdiTypes.h"

class QPainter;

namespace lyr {

inline constexpr int kButtonImageWidth = 16;
inline constexpr int kButtonImageHeight = 15;

// The pen button: the button face crossed by a 2-pixel line in the colour.
void DrawPenGlyph(QPainter& painter, const QRect& cell, COLORREF pen);
QIcon PenButtonIcon(COLORREF pen);

// The black bar of a width item (thickness min(width, 10)); empty for width 0 or less.
QRect LineWidthBar(const QRect& item, int width);
// A width item: its bar and its number right of it.
void DrawLineWidthItem(QPainter& painter, const QRect& item, int width, bool selected);

}  // namespace lyr
