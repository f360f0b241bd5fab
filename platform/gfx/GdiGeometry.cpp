/*
 * Works out which pixels text cells, lines and rectangle outlines cover, in integer arithmetic and
 * without drawing. ForEachLinePixel defines the thin line; LastLinePixel and LineBounds walk it
 * again, so their answers match it pixel for pixel. SplitRectangle relies on IntersectRects
 * turning an empty overlap into {0, 0, 0, 0}.
 */
#include "platform/gfx/GdiGeometry.h"

#include <algorithm>
#include <cstdlib>

namespace lyr {

bool IsEmptyRect(const RECT& r) { return r.left >= r.right || r.top >= r.bottom; }

RECT NormalizedRect(const RECT& r) {
    return RECT{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
                std::max(r.top, r.bottom)};
}

RECT IntersectRects(const RECT& a, const RECT& b) {
    const RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                 std::min(a.bottom, b.bottom)};
    return IsEmptyRect(r) ? RECT{} : r;
}

RECT UnionRects(const RECT& a, const RECT& b) {
    // Empty rectangles are set aside first; otherwise {0, 0, 0, 0} would stretch the result to the
    // origin.
    if (IsEmptyRect(a)) return IsEmptyRect(b) ? RECT{} : b;
    if (IsEmptyRect(b)) return a;
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

RECT OffsetRectBy(const RECT& r, int dx, int dy) {
    return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

RECT TextCellRect(int x, int y, unsigned align, SIZE extent, int ascent) {
    int left = x;
    // The masked value is compared whole, since the flags share bits: TA_CENTER (6) contains
    // TA_RIGHT (2), and TA_BASELINE (24) contains TA_BOTTOM (8).
    switch (align & gdi::TA_HORIZONTAL) {
        case gdi::TA_RIGHT: left = x - extent.cx; break;
        case gdi::TA_CENTER: left = x - extent.cx / 2; break;
        default: break;
    }
    int top = y;
    switch (align & gdi::TA_VERTICAL) {
        case gdi::TA_BOTTOM: top = y - extent.cy; break;
        case gdi::TA_BASELINE: top = y - ascent; break;
        default: break;
    }
    return RECT{left, top, left + extent.cx, top + extent.cy};
}

void ForEachLinePixel(int x0, int y0, int x1, int y1, const std::function<void(int, int, int)>& visit) {
    const int dx = std::abs(x1 - x0);
    const int dy = std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1;
    const int sy = y0 < y1 ? 1 : -1;
    // Bresenham's error term, which decides at each pixel whether to step in x, in y or in both.
    // From (0, 0) to (3, 1) it starts at 2 and the pixels visited are (0, 0), (1, 0) and (2, 1).
    int err = dx - dy;
    int x = x0;
    int y = y0;
    for (int index = 0; x != x1 || y != y1; ++index) {
        visit(x, y, index);
        // Taken once, before either step changes err, so that both tests judge the same pixel.
        const int e2 = 2 * err;
        if (e2 > -dy) {
            err -= dy;
            x += sx;
        }
        if (e2 < dx) {
            err += dx;
            y += sy;
        }
    }
}

POINT LastLinePixel(int x0, int y0, int x1, int y1) {
    POINT last{x0, y0};
    ForEachLinePixel(x0, y0, x1, y1, [&last](int x, int y, int) { last = POINT{x, y}; });
    return last;
}

bool StyledPixelOn(int penStyle, int index) {
    switch (penStyle) {
        case gdi::PS_DASH: return index % 24 < 18;
        case gdi::PS_DOT: return index % 6 < 3;
        default: return true;
    }
}

int PenPixels(const PenDesc& pen) { return pen.width <= 1 ? 1 : pen.width; }

RECT LineBounds(int x0, int y0, int x1, int y1, int penWidth) {
    if (x0 == x1 && y0 == y1) return RECT{};
    if (penWidth <= 1) {
        RECT r{};
        ForEachLinePixel(x0, y0, x1, y1, [&r](int x, int y, int) { r = UnionRects(r, RECT{x, y, x + 1, y + 1}); });
        return r;
    }
    const int before = penWidth / 2;
    // An odd width puts the extra pixel after the centre: width 3 splits into 1 and 2, so a line
    // from (0, 0) to (10, 0) has the bounds {-1, -1, 12, 2}.
    const int after = penWidth - before;
    return RECT{std::min(x0, x1) - before, std::min(y0, y1) - before, std::max(x0, x1) + after,
                std::max(y0, y1) + after};
}

RectangleParts SplitRectangle(int left, int top, int right, int bottom, const PenDesc& pen) {
    RectangleParts parts;
    const RECT figure = NormalizedRect(RECT{left, top, right, bottom});
    if (IsEmptyRect(figure)) return parts;
    if (pen.style == gdi::PS_NULL) {
        // A figure one pixel wide or high has nothing left after this, and the inside comes back
        // empty.
        parts.inside = IntersectRects(figure, RECT{figure.left, figure.top, figure.right - 1, figure.bottom - 1});
        parts.bounds = parts.inside;
        return parts;
    }
    const int w = PenPixels(pen);
    const int before = w / 2;
    // Outer and inner edges of the outline.
    const int ol = figure.left - before, ot = figure.top - before;
    // For the figure {0, 0, 10, 8} and a pen of 3, the outer edges are {-1, -1, 11, 9} and the
    // inner ones {2, 2, 8, 6}.
    const int orr = figure.right - 1 - before + w, ob = figure.bottom - 1 - before + w;
    const int il = ol + w, it = ot + w, ir = orr - w, ib = ob - w;
    // The four bands must not overlap, or a mix such as R2_XORPEN would undo itself where two
    // meet. Top and bottom take the full width, and the sides fill the height between them. When
    // the pen is too thick for the figure the inner edges cross, and the limits here cut the bands
    // back: {0, 0, 2, 2} with a pen of 3 gives the top {-1, -1, 3, 2}, the bottom {-1, 2, 3, 3}
    // and empty sides.
    parts.bands[0] = RECT{ol, ot, orr, std::min(it, ob)};                        // top
    parts.bands[1] = IntersectRects(RECT{ol, std::max(ib, it), orr, ob}, RECT{ol, it, orr, ob});  // bottom
    parts.bands[2] = IntersectRects(RECT{ol, it, std::min(il, orr), ib}, RECT{ol, it, orr, ob});  // left
    parts.bands[3] = IntersectRects(RECT{std::max(ir, il), it, orr, ib}, RECT{ol, it, orr, ob});  // right
    const RECT inside{il, it, ir, ib};
    // Crossed inner edges mean the outline covers the whole figure, leaving the brush nothing to
    // fill.
    parts.inside = IsEmptyRect(inside) ? RECT{} : inside;
    parts.bounds = RECT{ol, ot, orr, ob};
    return parts;
}

}  // namespace lyr
