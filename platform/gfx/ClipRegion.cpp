/*
 * Holds a clipping area as a list of rectangles, none of them empty: the constructor, Intersect
 * and Exclude drop empty pieces, so an empty list means nothing can be drawn. The rectangles stay
 * disjoint because these operations only trim or split ones already there.
 */
#include "platform/gfx/ClipRegion.h"

#include "platform/gfx/GdiGeometry.h"

namespace lyr {

ClipRegion::ClipRegion(const RECT& rect) {
    if (!IsEmptyRect(rect)) m_rects.push_back(rect);
}

int ClipRegion::Kind() const {
    if (m_rects.empty()) return gdi::NULLREGION;
    return m_rects.size() == 1 ? gdi::SIMPLEREGION : gdi::COMPLEXREGION;
}

RECT ClipRegion::Bounds() const {
    RECT bounds{};
    // The empty starting rectangle adds nothing to the union, so the origin is not drawn into the
    // bounds.
    for (const RECT& r : m_rects) bounds = UnionRects(bounds, r);
    return bounds;
}

bool ClipRegion::Intersects(const RECT& rect) const {
    for (const RECT& r : m_rects) {
        if (!IsEmptyRect(IntersectRects(r, rect))) return true;
    }
    return false;
}

void ClipRegion::Intersect(const RECT& rect) {
    std::vector<RECT> kept;
    for (const RECT& r : m_rects) {
        const RECT part = IntersectRects(r, rect);
        if (!IsEmptyRect(part)) kept.push_back(part);
    }
    m_rects = std::move(kept);
}

void ClipRegion::Exclude(const RECT& rect) {
    if (IsEmptyRect(rect)) return;
    std::vector<RECT> kept;
    for (const RECT& r : m_rects) {
        const RECT cut = IntersectRects(r, rect);
        if (IsEmptyRect(cut)) {
            kept.push_back(r);
            continue;
        }
        // What is left: the bands above and below the cut, and beside it.
        const RECT pieces[] = {
            RECT{r.left, r.top, r.right, cut.top},
            RECT{r.left, cut.bottom, r.right, r.bottom},
            RECT{r.left, cut.top, cut.left, cut.bottom},
            RECT{cut.right, cut.top, r.right, cut.bottom},
        };
        // Cutting {2, 2, 4, 4} out of {0, 0, 10, 10} leaves {0, 0, 10, 2}, {0, 4, 10, 10}, {0, 2,
        // 2, 4} and {4, 2, 10, 4}. A cut that reaches an edge leaves an empty piece there.
        for (const RECT& piece : pieces) {
            if (!IsEmptyRect(piece)) kept.push_back(piece);
        }
    }
    m_rects = std::move(kept);
}

void ClipRegion::Offset(int dx, int dy) {
    for (RECT& r : m_rects) r = OffsetRectBy(r, dx, dy);
}

}  // namespace lyr
