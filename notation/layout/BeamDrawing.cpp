/*
 * Draws beams, the stems that meet them and the grips at a beam's ends. Stems and segments both
 * take their heights from LineYAtX on the same beam line, so they meet at any slope, and sizes are
 * percentages of the zoomed staff height, smaller for grace notes.
 */
#include "notation/layout/BeamDrawing.h"

#include <algorithm>

#include "platform/gfx/DeviceContext.h"
#include "store/records/RecordLayouts.h"

namespace lyr {

namespace {

// Rounds to the nearest unit: 13 percent of 40 is 570 / 100 = 5.
int PercentOf(int v, int height) { return static_cast<int>((static_cast<std::int64_t>(v) * height + 50) / 100); }

}  // namespace

int LineYAtX(int x0, int y0, int x1, int y1, int x) {
    // Exact ends come first, which also keeps a vertical line from dividing by zero. Between them,
    // (0, 10) to (20, 15) at x 10 gives 12.
    if (x == x1) return y1;
    if (x0 == x1 || x == x0) return y0;
    return y0 + static_cast<int>(static_cast<std::int64_t>(y1 - y0) * (x - x0) / (x1 - x0));
}

int DrawBeamedStem(DeviceContext* dc, int x, const BeamLine& line, std::span<const std::uint8_t> stem,
                   const CStaffGeometry& geometry, COLORREF colour, bool grace, int extra) {
    const int d = grace ? geometry.m_nZoomSpacing / 2 : geometry.m_nZoomSpacing;
    const int beamY = LineYAtX(line, x);
    const bool beamAbove = (GetField(stem, rec::stem::kStemBits) & rec::stem::kStemUp) != 0;
    RECT rect{x, 0, x + geometry.m_nZoomUnit, 0};
    if (beamAbove) {
        rect.top = beamY + d / 4;
        rect.bottom = geometry.ZoomY(GetField(stem, rec::hdr::kBoxBottom)) - d;
    } else {
        rect.top = geometry.ZoomY(GetField(stem, rec::hdr::kBoxTop)) + d;
        rect.bottom = beamY - d / 4 + 1;
    }
    // Inner stems reach a little into the beam.
    const int low = std::min(line.from.x, line.to.x), high = std::max(line.from.x, line.to.x);
    if (x > low + d && x < high - d) {
        const int shift = PercentOf(grace ? 3 : 6, geometry.m_nZoomHeight);
        (beamAbove ? rect.top : rect.bottom) += shift;
    }
    // A positive `extra` lengthens the stem at its beam end, in either direction.
    if (beamAbove) {
        rect.top -= extra;
    } else {
        rect.bottom += extra;
    }
    geometry.FillRect(dc, rect, colour);
    return 1;
}

int DrawBeamSegment(DeviceContext* dc, int level, int x1, int x2, const BeamLine& line, bool downward,
                    const CStaffGeometry& geometry, bool grace, int dx) {
    const int thickness = PercentOf(grace ? 7 : 13, geometry.m_nZoomHeight);
    const int gap = PercentOf(grace ? 4 : 8, geometry.m_nZoomHeight);
    const int direction = downward ? 1 : -1;
    // At height 40 a beam is 5 thick with a gap of 3, so each level lies 8 further on. Heights are
    // taken at x1 and x2; `dx` shifts only the drawing.
    const int y1 = LineYAtX(line, x1) + direction * level * (thickness + gap);
    const int y2 = LineYAtX(line, x2) + direction * level * (thickness + gap);
    for (int i = 0; i < thickness; ++i) {
        geometry.DrawLine(dc, x1 + dx, y1 + direction * i, x2 + dx, y2 + direction * i);
    }
    return 1;
}

void DrawBeamGrips(DeviceContext* dc, RECT rect) {
    if (!dc) return;
    // Raising both ends by 3 centres the 6-unit squares on them; `rect` is a copy.
    rect.top -= 3;
    rect.bottom -= 3;
    DeviceContext* out = dc->OutputDC();
    out->Rectangle(rect.left, rect.top, rect.left + 6, rect.top + 6);
    out->Rectangle(rect.right - 5, rect.bottom, rect.right + 1, rect.bottom + 6);
}

}  // namespace lyr
