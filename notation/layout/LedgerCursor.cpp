#include "notation/layout/LedgerCursor.h"

#include "notation/layout/StaffGeometry.h"
#include "platform/gfx/DeviceContext.h"

namespace lyr {

namespace {

struct CursorPoints {
    POINT previous{};
    POINT current{};
};

CursorPoints& Points() {
    static CursorPoints points;
    return points;
}

void InvertLedgers(DeviceContext* dc, const CStaffGeometry& g, POINT p, int dx, int dy) {
    const int sz = g.m_nZoomSpacing, hz = g.m_nZoomHeight;
    if (p.x < g.m_nZoomLeft || p.x >= g.m_nZoomLeft + g.m_nZoomWidth) return;
    if (p.y <= g.m_nZoomTop - sz - hz || p.y >= g.m_nZoomTop + 2 * hz + sz) return;
    if (sz <= 0) return;
    const int left = p.x - sz + dx;
    const int width = 2 * sz;
    if (p.y < g.m_nZoomTop) {
        for (int top = g.m_nZoomTop - sz; top > p.y - sz; top -= sz) {
            dc->PatBlt(left, top + dy, width, g.m_nZoomUnit, gdi::DSTINVERT);
        }
    } else {
        for (int top = g.m_nZoomTop + g.m_nLines * sz; top < p.y + sz; top += sz) {
            dc->PatBlt(left, top + dy, width, g.m_nZoomUnit, gdi::DSTINVERT);
        }
    }
}

}  // namespace

int DrawLedgerLineCursor(DeviceContext* dc, const POINT* point, const CStaffGeometry* geometry, int dx, int dy) {
    CursorPoints& points = Points();
    if (!dc || !point || !geometry) {
        points = CursorPoints{};
        return 0;
    }
    if (geometry->m_bOneLine) return 1;
    const ZoomRatio* zoom = geometry->m_pZoom;
    points.current = zoom ? zoom->ScalePoint(point->x, point->y) : *point;
    InvertLedgers(dc, *geometry, points.previous, dx, dy);
    InvertLedgers(dc, *geometry, points.current, dx, dy);
    points.previous = points.current;
    return 1;
}

}  // namespace lyr
