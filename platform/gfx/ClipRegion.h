#pragma once
// The clipping area of a device context: a set of non-overlapping device
// rectangles, narrowed by intersecting and cut by excluding rectangles.

#include <vector>

#include "platform/gfx/GdiTypes.h"

namespace lyr {

class ClipRegion {
public:
    ClipRegion() = default;
    explicit ClipRegion(const RECT& rect);

    bool IsEmpty() const { return m_rects.empty(); }
    // NULLREGION, SIMPLEREGION (one rectangle) or COMPLEXREGION.
    int Kind() const;
    RECT Bounds() const;
    const std::vector<RECT>& Rects() const { return m_rects; }
    bool Intersects(const RECT& rect) const;

    void Intersect(const RECT& rect);
    void Exclude(const RECT& rect);
    void Offset(int dx, int dy);

    friend bool operator==(const ClipRegion&, const ClipRegion&) = default;

private:
    std::vector<RECT> m_rects;
};

}  // namespace lyr
