#pragma once
// The geometry of one staff, the current staff of a cursor row, in page units
// (the store's units, record boxes relative to the staff) and in zoomed device
// units (the view's pixels at its zoom). Every layout, drawing and hit-test
// routine makes one, fills it with Init for its staff and converts through it.
// The vertical arithmetic rests on the line spacing and the drawing unit (a
// thirty-second of the staff height: the thickness of lines and stems).

#include <cstdint>
#include <span>

#include "notation/layout/ZoomRatio.h"
#include "platform/core/Geometry.h"
#include "platform/gfx/GdiTypes.h"

namespace lyr {

class CEMFScore;
class DeviceContext;

class CStaffGeometry {
public:
    // Fills the geometry for the current staff of `row` (0..3) of the score,
    // zoomed by `zoom` (null: 1:1; not owned, it must outlive the geometry).
    // 0, with the geometry cleared, when the score is null or the row holds no
    // staff; else 1.
    int Init(CEMFScore* score, int row, const ZoomRatio* zoom);

    // Zoomed from page units: x by the zoom ratio, y by the ratio of zoomed
    // to page staff height. Without a zoom ratio (or at 1:1) x is unchanged;
    // a staff of height 0 leaves y unchanged.
    void ZoomRect(RECT* rect) const;
    int ZoomY(int v) const;
    POINT ZoomPoint(int x, int y) const;
    // x in the low, y in the high signed 16 bits.
    POINT ZoomPackedPoint(std::int32_t packed) const;
    // A zoomed y (relative to the view) back to page units, as four spaces.
    int UnzoomY(int y) const;
    bool IsZoomed() const;
    // (v x H + 50) / 100 with H the page (which 0) or zoomed (which 1) height.
    int PercentOfHeight(int v, int which) const;
    // The y of a staff step below the top line (136 the top line, 128 the
    // bottom line of five), rounded to nearest.
    int StepY(int step, int which) const;

    // Drawing in zoomed staff-relative units (the zoomed origin is added).
    // A solid rectangle in the colour (Rectangle with a solid brush and a
    // pen of width 0 on the output DC; the DC's pen and brush are put back).
    void FillRect(DeviceContext* dc, const RECT& rect, COLORREF colour) const;
    void DrawLine(DeviceContext* dc, int x1, int y1, int x2, int y2) const;
    void LineTo(DeviceContext* dc, int x, int y) const;
    void DrawArc(DeviceContext* dc, const RECT& rect, int x3, int y3, int x4, int y4) const;

    std::int32_t m_nLeft = 0, m_nTop = 0;              // top line's left end on the page
    std::int32_t m_nZoomLeft = 0, m_nZoomTop = 0;
    std::int32_t m_nWidth = 0, m_nHeight = 0;          // height: top to bottom line
    std::int32_t m_nZoomWidth = 0, m_nZoomHeight = 0;  // zoomed height = spaces x zoomed spacing
    std::int32_t m_nSpacing = 0, m_nZoomSpacing = 0;   // between adjacent lines
    std::int32_t m_nUnit = 0, m_nZoomUnit = 0;         // a thirty-second of the height
    const ZoomRatio* m_pZoom = nullptr;
    std::int32_t m_bFirstRow = 0;  // also the current staff of cursor row 0
    std::int32_t m_bOneLine = 0;   // a one-line staff: clef centred, no ledger cursor
    std::int32_t m_nLines = 0;   // of the staff's type, 5 when it has none
    std::int32_t m_nSpaces = 0;  // lines - 1, at least 1
    std::int32_t m_nNominalSpacing = 0, m_nZoomNominalSpacing = 0;  // a fixed spacing of the type, or the spacing
};

// Every field 0, no zoom ratio.
void ClearStaffGeometry(CStaffGeometry* geometry);

// The staff step of a page-unit offset y below the top of a staff of the
// given height (128 the bottom line, 136 the top line; halves go away from
// the bottom line).
int StaffStepFromY(int height, int y);

// StepY of the step in byte 9 of a note record.
int NoteStepY(std::span<const std::uint8_t> note, const CStaffGeometry& geometry, int which);

}  // namespace lyr
