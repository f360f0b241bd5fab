#pragma once
// The rectangle tests and staff boxes that text and lyric placement share.

#include "platform/core/Geometry.h"

namespace lyr {

class CEMFScore;
class CStaffGeometry;

// The rectangles share an area (touching edges do not).
inline bool RectsMeet(const RECT& a, const RECT& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

inline bool IsEmptyRect(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

inline RECT ClipRect(const RECT& r, const RECT& to) {
    return RECT{r.left > to.left ? r.left : to.left, r.top > to.top ? r.top : to.top,
                r.right < to.right ? r.right : to.right, r.bottom < to.bottom ? r.bottom : to.bottom};
}

// The page box of a staff: its top line's left end to its bottom line's right end.
RECT StaffBox(const CStaffGeometry& geometry);

// Whether the box lies on a symbol the localizer recognised on the page.
bool OnSymbolZone(const RECT& box);

}  // namespace lyr
