/*
 * Keeps one process-wide list of the rectangles last inverted, and every change goes through it. A
 * draw inverts the remembered rectangles to remove them, computes those for the new point, stores
 * them and inverts them in turn. Erasing does the first half and empties the list, so an empty
 * list means nothing is shown.
 */
#include "notation/layout/LedgerCursor.h"

#include <vector>

#include "notation/layout/StaffGeometry.h"
#include "platform/gfx/DeviceContext.h"

namespace lyr {

namespace {

// The lines last inverted, where they were inverted: taking them away
// inverts the same pixels again, whatever staff, zoom or scroll position
// holds since.
std::vector<RECT>& Shown() {
    static std::vector<RECT> lines;
    return lines;
}

std::vector<RECT> LedgerLines(const CStaffGeometry& g, POINT p, int dx, int dy) {
    std::vector<RECT> lines;
    const int sz = g.m_nZoomSpacing, hz = g.m_nZoomHeight;
    if (p.x < g.m_nZoomLeft || p.x >= g.m_nZoomLeft + g.m_nZoomWidth) return lines;
    if (p.y <= g.m_nZoomTop - sz - hz || p.y >= g.m_nZoomTop + 2 * hz + sz) return lines;
    // Without a positive spacing the loops below would never advance to their end.
    if (sz <= 0) return lines;
    const int left = p.x - sz + dx;
    const int width = 2 * sz;
    const auto line = [&](int top) { lines.push_back(RECT{left, top + dy, left + width, top + dy + g.m_nZoomUnit}); };
    if (p.y < g.m_nZoomTop) {
        // With the staff top at 100, spacing 10 and the pointer at 85, this gives lines at 90 and
        // 80.
        for (int top = g.m_nZoomTop - sz; top > p.y - sz; top -= sz) line(top);
    } else {
        // Starts one spacing below the last staff line, so a pointer inside the staff yields no
        // lines.
        for (int top = g.m_nZoomTop + g.m_nLines * sz; top < p.y + sz; top += sz) line(top);
    }
    return lines;
}

void Invert(DeviceContext* dc, const std::vector<RECT>& lines) {
    for (const RECT& r : lines) dc->PatBlt(r.left, r.top, r.right - r.left, r.bottom - r.top, gdi::DSTINVERT);
}

}  // namespace

int DrawLedgerLineCursor(DeviceContext* dc, const POINT* point, const CStaffGeometry* geometry, int dx, int dy) {
    std::vector<RECT>& shown = Shown();
    if (!dc || !point || !geometry) {
        shown.clear();
        return 0;
    }
    if (geometry->m_bOneLine) return 1;
    const ZoomRatio* zoom = geometry->m_pZoom;
    const POINT current = zoom ? zoom->ScalePoint(point->x, point->y) : *point;
    // Must come before the list is replaced, since it holds the only record of the old pixels.
    Invert(dc, shown);
    shown = LedgerLines(*geometry, current, dx, dy);
    Invert(dc, shown);
    return 1;
}

void EraseLedgerLineCursor(DeviceContext* dc) {
    std::vector<RECT>& shown = Shown();
    if (dc != nullptr) Invert(dc, shown);
    shown.clear();
}

bool IsLedgerLineCursorShown() { return !Shown().empty(); }

}  // namespace lyr
