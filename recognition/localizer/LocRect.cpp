/*
 * Intersects and joins rectangles, treating empty ones as nothing and clearing the output when no
 * area results.
 */
#include "recognition/localizer/LocRect.h"

#include <algorithm>

namespace lyr {

bool IntersectRect(RECT& out, const RECT& a, const RECT& b) {
    // Built apart from out, which may therefore be a or b. Boxes that only touch, such as 0 to 10
    // and 10 to 20, do not meet.
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    if (IsRectEmpty(r)) {
        out = RECT{};
        return false;
    }
    out = r;
    return true;
}

bool UnionRect(RECT& out, const RECT& a, const RECT& b) {
    const bool aEmpty = IsRectEmpty(a);
    const bool bEmpty = IsRectEmpty(b);
    if (aEmpty && bEmpty) {
        out = RECT{};
        return false;
    }
    if (aEmpty) {
        out = b;
    } else if (bEmpty) {
        out = a;
    } else {
        out = RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                   std::max(a.bottom, b.bottom)};
    }
    return true;
}

}  // namespace lyr
