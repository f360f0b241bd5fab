/*
 * Maps a stem's staff-relative tie points to page points and strokes the straight tie between
 * them. Both functions go through OnPage, so the anchor and the line follow the same zoom and
 * origin.
 */
#include "notation/layout/TieDrawing.h"

namespace lyr {

namespace {

// A staff-relative point in the geometry's units.
POINT OnPage(const CStaffGeometry& geometry, int x, int y) {
    // The zoomed origin is added after zooming; it must not be zoomed again.
    if (geometry.IsZoomed()) {
        const POINT zoomed = geometry.ZoomPoint(x, y);
        return POINT{zoomed.x + geometry.m_nZoomLeft, zoomed.y + geometry.m_nZoomTop};
    }
    return POINT{x + geometry.m_nLeft, y + geometry.m_nTop};
}

}  // namespace

POINT GetTieAnchorPage(const CStemElement& stem, const CStaffGeometry& geometry) {
    const POINT anchor = stem.GetTieAnchor();
    return OnPage(geometry, anchor.x, anchor.y);
}

int DrawTieLine(CStemElement& stem, DeviceContext* dc, const CStaffGeometry& geometry, int x, int y) {
    RECT line{};
    if (!dc || stem.GetTieRect(&line) <= 0) return 0;
    const POINT from = OnPage(geometry, line.left, line.top);
    const POINT to = OnPage(geometry, line.right, line.bottom);
    // The previous pen is kept so that later drawing on the DC does not inherit this one.
    const PenDesc previous = dc->SelectPen(PenDesc{gdi::PS_SOLID, geometry.m_nZoomUnit, dc->GetTextColor()});
    dc->MoveTo(from.x + x, from.y + y);
    dc->LineTo(to.x + x, to.y + y);
    dc->SelectPen(previous);
    return 1;
}

}  // namespace lyr
