#pragma once
// The pixel geometry of the drawing primitives, shared by every device
// context so that they agree on which pixels a call touches. All in device
// pixels unless said otherwise; rectangles exclude right and bottom.

#include <functional>

#include "platform/gfx/GdiTypes.h"

namespace lyr {

bool IsEmptyRect(const RECT& r);
// Corners put in order (left <= right, top <= bottom).
RECT NormalizedRect(const RECT& r);
// Empty results come back as {0, 0, 0, 0}.
RECT IntersectRects(const RECT& a, const RECT& b);
// An empty rectangle adds nothing.
RECT UnionRects(const RECT& a, const RECT& b);
RECT OffsetRectBy(const RECT& r, int dx, int dy);

// The cell of a text whose extent is `extent` drawn at (x, y) with the
// alignment flags `align`, `ascent` being the font's ascent: left of x, right
// of it or centred on it (x - cx / 2); top, baseline (top = y - ascent) or
// bottom at y.
RECT TextCellRect(int x, int y, unsigned align, SIZE extent, int ascent);

// The pixels of a one-pixel line from (x0, y0) towards (x1, y1), the end
// pixel left out, each passed with its index along the line.
void ForEachLinePixel(int x0, int y0, int x1, int y1, const std::function<void(int x, int y, int index)>& visit);
// The last pixel ForEachLinePixel visits (the start itself for a line of one
// pixel); the start for a line of no length.
POINT LastLinePixel(int x0, int y0, int x1, int y1);
// Whether the pixel with this index along a styled one-pixel line is drawn
// (dashes 18 on 6 off, dots 3 on 3 off; solid always).
bool StyledPixelOn(int penStyle, int index);
// The pixels drawn by a pen of width 0 or 1, or their bounds for a wider pen
// (round ends of half the width around both end points).
RECT LineBounds(int x0, int y0, int x1, int y1, int penWidth);

// How Rectangle covers its figure: the outline's four bands (empty with a
// null pen) and the inside the brush fills. The pen is centred on the
// one-pixel outline (left, top) .. (right - 1, bottom - 1); with a null pen
// the inside is the figure less its last column and row.
struct RectangleParts {
    RECT bands[4]{};
    RECT inside{};
    RECT bounds{};
};
RectangleParts SplitRectangle(int left, int top, int right, int bottom, const PenDesc& pen);

// The device pixel width a pen draws with.
int PenPixels(const PenDesc& pen);

}  // namespace lyr
