/*
 * Works out one staff's position, line spacing and drawing unit in page units and again in zoomed
 * device units, and converts between the two. Init must succeed first, because the conversions and
 * drawing helpers read the fields it fills from the staff rectangle and the staff tables. Vertical
 * values follow the ratio of zoomed to page height, horizontal ones the zoom ratio itself.
 */
#include "notation/layout/StaffGeometry.h"

#include <algorithm>

#include "model/score/EMFScore.h"
#include "model/score/StaffTable.h"
#include "model/score/StaffTypeTable.h"
#include "platform/gfx/DeviceContext.h"
#include "store/cursor/ScoreCursor.h"
#include "store/records/RecordLayouts.h"

namespace lyr {

namespace {

constexpr int kStaffDepth = 256;

// The 64-bit numerator keeps a coordinate times a height from overflowing before the division. The
// result is cut towards zero, so callers that want rounding add half the divisor first; b must not
// be 0.
int Div(std::int64_t a, std::int64_t b) { return static_cast<int>(a / b); }

}  // namespace

void ClearStaffGeometry(CStaffGeometry* geometry) {
    if (!geometry) return;
    *geometry = CStaffGeometry{};
}

int CStaffGeometry::Init(CEMFScore* score, int row, const ZoomRatio* zoom) {
    RECT rect{};
    if (!score || !score->GetStaffRect(row, &rect)) {
        ClearStaffGeometry(this);
        return 0;
    }
    const ScoreData data = score->GetData();  // makes the score current
    const CStaffTable table(EmfCurrentStaffTable(data, row));
    const CStaffTypeTable types(EmfStaffTypeTable(data));
    const int staff = EmfCurStaff(data, row);
    const bool hasEntry = table && staff >= 0 && staff < CStaffTable::kMaxEntries;

    int lines = 5;
    int fixed = 0;
    if (hasEntry && types) {
        // A type index the type table does not hold counts as no type.
        const int type = table.StaffType(staff);
        if (type < types.Count()) {
            lines = types.Lines(type);
            fixed = types.Spacing(type);
        }
    }
    if (hasEntry) m_bOneLine = table.Kind(staff) != 0 ? 1 : 0;
    m_nLines = lines;
    // Counted as at least 1 so that a one-line staff can still be divided by it below.
    m_nSpaces = std::max(lines - 1, 1);
    m_bFirstRow = score->CompareRows(row, 0, kStaffDepth) == 0 ? 1 : 0;

    m_nLeft = m_nZoomLeft = rect.left;
    m_nTop = m_nZoomTop = rect.top;
    m_nWidth = m_nZoomWidth = rect.right - rect.left;
    m_nHeight = m_nZoomHeight = rect.bottom - rect.top;
    // Rounded to nearest: height 98 with 4 spaces gives (98 + 2) / 4 = 25.
    m_nSpacing = m_nZoomSpacing = (m_nHeight + m_nSpaces / 2) / m_nSpaces;
    m_nNominalSpacing = m_nZoomNominalSpacing = fixed != 0 ? fixed : m_nSpacing;
    m_nUnit = m_nZoomUnit = ((fixed != 0 ? fixed * m_nSpaces : m_nHeight) + 16) / 32;

    m_pZoom = zoom;
    // At 1:1 the zoomed fields already equal the page fields through the double assignments above.
    if (!zoom || zoom->IsOneToOne()) return 1;
    m_nZoomLeft = zoom->Scale(m_nLeft);
    m_nZoomTop = zoom->Scale(m_nTop);
    m_nZoomSpacing = zoom->Scale(m_nSpacing);
    m_nZoomWidth = zoom->Scale(m_nWidth);
    // Built from the rounded spacing instead of scaling the height, so the staff lines stay evenly
    // spaced on whole pixels; ZoomY then follows this height.
    m_nZoomHeight = m_nSpaces * m_nZoomSpacing;
    m_nZoomUnit = std::max(zoom->Scale(m_nUnit), 1);
    m_nZoomNominalSpacing = zoom->Scale(m_nNominalSpacing);
    return 1;
}

bool CStaffGeometry::IsZoomed() const { return m_pZoom && !m_pZoom->IsOneToOne(); }

int CStaffGeometry::ZoomY(int v) const {
    if (m_nHeight == 0) return v;
    return Div(static_cast<std::int64_t>(v) * m_nZoomHeight + m_nHeight / 2, m_nHeight);
}

void CStaffGeometry::ZoomRect(RECT* rect) const {
    if (!rect || !IsZoomed()) return;
    rect->left = m_pZoom->Scale(rect->left);
    rect->right = m_pZoom->Scale(rect->right);
    rect->top = ZoomY(rect->top);
    rect->bottom = ZoomY(rect->bottom);
}

POINT CStaffGeometry::ZoomPoint(int x, int y) const {
    return POINT{m_pZoom ? m_pZoom->Scale(x) : x, ZoomY(y)};
}

POINT CStaffGeometry::ZoomPackedPoint(std::int32_t packed) const {
    // The casts to 16 bits restore the signs: 0xFFF60014 unpacks to x 20 and y -10.
    const auto x = static_cast<std::int16_t>(static_cast<std::uint32_t>(packed) & 0xFFFFu);
    const auto y = static_cast<std::int16_t>(static_cast<std::uint32_t>(packed) >> 16);
    return ZoomPoint(x, y);
}

int CStaffGeometry::UnzoomY(int y) const {
    if (m_nZoomSpacing == 0) return m_nTop;
    // With zoomed top 50, zoomed spacing 20, height 100 and top 30, y 90 gives 40 * 100 / 80 + 30
    // = 80, a position on the page and not one relative to the staff.
    return Div(static_cast<std::int64_t>(y - m_nZoomTop) * m_nHeight, 4 * static_cast<std::int64_t>(m_nZoomSpacing)) +
           m_nTop;
}

int CStaffGeometry::PercentOfHeight(int v, int which) const {
    const int h = which == 1 ? m_nZoomHeight : m_nHeight;
    return Div(static_cast<std::int64_t>(v) * h + 50, 100);
}

int CStaffGeometry::StepY(int step, int which) const {
    const int h = which == 1 ? m_nZoomHeight : m_nHeight;
    const int s = std::max<int>(m_nSpaces, 1);
    // A step is half a space: at height 100 with 4 spaces, step 132 gives (4 * 100 + 4) / 8 = 50,
    // the middle line.
    return Div(static_cast<std::int64_t>(136 - step) * h + s, 2 * s);
}

void CStaffGeometry::FillRect(DeviceContext* dc, const RECT& rect, COLORREF colour) const {
    if (!dc) return;
    const BrushDesc oldBrush = dc->SelectBrush(BrushDesc{gdi::BS_SOLID, colour});
    const PenDesc oldPen = dc->SelectPen(PenDesc{gdi::PS_SOLID, 0, colour});
    dc->OutputDC()->Rectangle(rect.left + m_nZoomLeft, rect.top + m_nZoomTop, rect.right + m_nZoomLeft,
                              rect.bottom + m_nZoomTop);
    dc->SelectPen(oldPen);
    dc->SelectBrush(oldBrush);
}

void CStaffGeometry::DrawLine(DeviceContext* dc, int x1, int y1, int x2, int y2) const {
    if (!dc) return;
    dc->MoveTo(x1 + m_nZoomLeft, y1 + m_nZoomTop);
    dc->LineTo(x2 + m_nZoomLeft, y2 + m_nZoomTop);
}

// Goes on from the DC's current position, so a DrawLine or MoveTo has to come before it.
void CStaffGeometry::LineTo(DeviceContext* dc, int x, int y) const {
    if (dc) dc->LineTo(x + m_nZoomLeft, y + m_nZoomTop);
}

void CStaffGeometry::DrawArc(DeviceContext* dc, const RECT& rect, int x3, int y3, int x4, int y4) const {
    if (!dc) return;
    const RECT box{rect.left + m_nZoomLeft, rect.top + m_nZoomTop, rect.right + m_nZoomLeft, rect.bottom + m_nZoomTop};
    dc->Arc(box, x3 + m_nZoomLeft, y3 + m_nZoomTop, x4 + m_nZoomLeft, y4 + m_nZoomTop);
}

int StaffStepFromY(int height, int y) {
    // One step is an eighth of the height, at least 1 to keep the divisions valid. Height 100
    // gives 13, so y 50 is (50 + 6) / 13 = 4 steps up, 132, while y 110 lies below the staff and
    // gives 127.
    const int c = std::max((height + 4) / 8, 1);
    const int d = height - y;
    if (d > 0) return 128 + (d + c / 2) / c;
    if (d < 0) return 128 + (d - c / 2) / c;
    return 128;
}

int NoteStepY(std::span<const std::uint8_t> note, const CStaffGeometry& geometry, int which) {
    return geometry.StepY(GetField(note, rec::note::kStep), which);
}

}  // namespace lyr
