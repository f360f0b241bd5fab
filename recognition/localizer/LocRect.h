#pragma once
// The rectangle calls of recognition on rectangles of four 32-bit ints
// (right and bottom exclusive): a rectangle whose right is not past its left,
// or whose bottom is not below its top, is empty.

#include "platform/core/Geometry.h"

namespace lyr {

inline bool IsRectEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }
inline void SetRectEmpty(RECT& r) { r = RECT{}; }
inline int RectCentreY(const RECT& r) { return (r.top + r.bottom) / 2; }
// The intersection into `out` (empty when none); true when it is not empty.
bool IntersectRect(RECT& out, const RECT& a, const RECT& b);
inline bool RectsMeet(const RECT& a, const RECT& b) {
    RECT out;
    return IntersectRect(out, a, b);
}
// The bounding box of both; an empty one adds nothing; false when both are empty.
bool UnionRect(RECT& out, const RECT& a, const RECT& b);
// Subtracts dx and dy from left and top and adds them to right and bottom.
inline void InflateRect(RECT& r, int dx, int dy) {
    r.left -= dx;
    r.top -= dy;
    r.right += dx;
    r.bottom += dy;
}

}  // namespace lyr
