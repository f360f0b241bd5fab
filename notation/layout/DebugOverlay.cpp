/*
 * Draws one rectangle, and optionally a split line, over the score when the display flag asks for
 * it.
 */
#include "notation/layout/DebugOverlay.h"

#include "model/vov/TagSets.h"
#include "platform/gfx/DeviceContext.h"

namespace lyr {

void DrawDebugRect(DeviceContext* dc, const RECT& rect, int split) {
    if (!dc || (ScoreViewDisplayFlags() & kDisplayRecordRects) == 0) return;
    const BrushDesc oldBrush = dc->SelectBrush(BrushDesc{gdi::BS_SOLID, 0xFF0000});
    // PATINVERT XORs the brush into the pixels, so the score shows through the fill, and a second
    // identical fill would cancel the first.
    dc->PatBlt(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, gdi::PATINVERT);
    dc->MoveTo(rect.left, rect.top);
    dc->LineTo(rect.right, rect.top);
    dc->LineTo(rect.right, rect.bottom);
    dc->LineTo(rect.left, rect.bottom);
    dc->LineTo(rect.left, rect.top);
    if (split != 0) {
        const PenDesc oldPen = dc->SelectPen(PenDesc{gdi::PS_DOT, 0, 0x0000FF});
        dc->MoveTo(rect.left + split, rect.top);
        dc->LineTo(rect.left + split, rect.bottom);
        dc->SelectPen(oldPen);
    }
    dc->SelectBrush(oldBrush);
}

}  // namespace lyr
