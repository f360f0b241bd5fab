/*
 * Builds the coordinate conversions and the visibility test on the virtual calls, so that device
 * contexts share them.
 */
#include "platform/gfx/DeviceContext.h"

#include "platform/gfx/GdiGeometry.h"

namespace lyr {

void DeviceContext::LPtoDP(POINT* points, int count) const {
    const POINT origin = GetViewportOrg();
    for (int i = 0; points && i < count; ++i) {
        points[i].x += origin.x;
        points[i].y += origin.y;
    }
}

void DeviceContext::DPtoLP(POINT* points, int count) const {
    const POINT origin = GetViewportOrg();
    for (int i = 0; points && i < count; ++i) {
        points[i].x -= origin.x;
        points[i].y -= origin.y;
    }
}

bool DeviceContext::RectVisible(const RECT& rect) const {
    RECT clip{};
    if (GetClipBox(&clip) == gdi::NULLREGION) return false;
    // Both rectangles are in logical units, so neither is converted; without ordered corners a
    // reversed rectangle would count as empty.
    return !IsEmptyRect(IntersectRects(NormalizedRect(rect), clip));
}

}  // namespace lyr
