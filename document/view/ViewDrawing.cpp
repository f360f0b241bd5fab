// How the score view paints: one page at a time (double-buffered when a
// full repaint is pending, scrolling is scaled or the controllers are fixed
// in the window), or every page of every score part stacked down or across
// with the workspace colour between them, a frame and a shadow (always
// double-buffered). The back buffer is the view's own, sized to the client
// when the view is resized; a paint fills and copies only the paint rectangle. The notation
// is drawn into it unclipped, as the client shows it: lines that a clip
// would cut start on other pixels.

#include <algorithm>

#include "document/EMFDoc.h"
#include "document/palettes/PaletteManager.h"
#include "document/view/EMFView.h"
#include "document/view/ViewColours.h"
#include "document/zoom/ZoomWnd.h"
#include "model/score/ScorePos.h"
#include "notation/layout/PageDrawing.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/widgets/RectTracker.h"
#include "store/blocks/BlockFields.h"
#include "store/blocks/BlockLayouts.h"
#include "store/cursor/ScoreCursor.h"

namespace lyr {

namespace {

// Palette state: the selection rectangle is shown.
constexpr std::uint32_t kShowSelection = 0x200;

bool IsEmptyRect(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }
RECT Offset(const RECT& r, int dx, int dy) { return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }
RECT Intersect(const RECT& a, const RECT& b) {
    return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}
void FillIfAny(DeviceContext& dc, const RECT& r, COLORREF colour) {
    if (!IsEmptyRect(r)) dc.FillRect(r, BrushDesc{0, colour});
}

}  // namespace

void CEMFView::OnDraw(DeviceContext& dc) {
    // A score being built is not drawn.
    if ((AppFlagWord() & appflag::kNewScoreSources) != 0) {
        dc.FillRect(m_rcPaint, BrushDesc{0, kWorkspaceColour});
        return;
    }
    if (IsImagePaneOfSplit()) {
        DrawImagePane(dc);
        DrawZoomMarkOutline(dc);
        return;
    }
    DrawPage(dc);
}

void CEMFView::DrawPageContentStep(DeviceContext& dc) {
    CEMFDoc* doc = GetDocument();
    // Print in black is for paper: the screen keeps the voice colours.
    ViewSettingsBlock& view = ViewSettings();
    const std::uint16_t flags = view.Word(vovviewblock::kFlags);
    view.SetWord(vovviewblock::kFlags, static_cast<std::uint16_t>(flags & ~kPrintInBlack));
    ::lyr::DrawPage(*doc->GetScore(), m_nRow, &dc, m_zoom, false);
    view.SetWord(vovviewblock::kFlags, flags);
}

void CEMFView::DrawSelectionOutline(DeviceContext& dc) {
    if ((PaletteManager().State() & kShowSelection) == 0 || IsEmptyRect(m_tracker.rect)) return;
    // While it is dragged its outline is the feedback layer's.
    if (m_tracker.hitCode != 0) return;
    // Both rectangles are in content pixels: drawn in window pixels, less the scroll position.
    const POINT origin = GetPixelScrollPos();
    const RECT clip = Offset(m_rcPaint, -origin.x, -origin.y);
    const RECT shown = Offset(m_tracker.rect, -origin.x, -origin.y);
    const POINT saved = dc.SetViewportOrg(0, 0);
    RectTracker(&shown).DrawXor(&dc, &clip, true);
    dc.SetViewportOrg(saved.x, saved.y);
}

void CEMFView::DrawControllersOnly(DeviceContext& dc) {
    // The graphical controllers are drawn with the notation; without a
    // separate controller drawing the page is drawn again.
    if (CWinApp* app = AfxGetApp()) app->m_nAppFlags &= ~kAppControllersOnly;
    DrawPageContentStep(dc);
}

void CEMFView::DrawPage(DeviceContext& dc) {
    CEMFDoc* doc = GetDocument();
    // Qt does not clear the window before a paint: without a score the workspace shows.
    if (doc == nullptr || doc->GetScore() == nullptr) {
        dc.FillRect(m_rcPaint, BrushDesc{0, kWorkspaceColour});
        return;
    }
    SetCurrentScore(doc->GetHeader());
    if (m_nTrueScroll == 1) return DrawPagesDown(dc);
    if (m_nTrueScroll == 2) return DrawPagesAcross(dc);
    const bool controllers = ControllersInWindow();
    if (controllers) {
        const POINT scroll = GetPixelScrollPos();
        doc->GetScore()->SetControllerOrigin(-scroll.x, -scroll.y);
    }
    if ((AppFlagWord() & kAppControllersOnly) != 0) {
        DrawControllersOnly(dc);
    } else if ((m_dwUpdateFlags & 1) != 0 || m_scroll.scaleX != 1 || m_scroll.scaleY != 1 || controllers) {
        // Through the back buffer.
        const QWidget* owner = TheZoomWnd().IsPaintingInto(&dc) ? TheZoomWnd().Window() : viewport();
        DeviceContext* memory = m_backBuffer.ForPaint(dc, owner->width(), owner->height(), m_rcPaint);
        if (memory != nullptr) {
            // The paper where the page is, the workspace beside and below it.
            const POINT content = GetContentPixelSize();
            memory->FillRect(m_rcPaint, BrushDesc{0, kWorkspaceColour});
            FillIfAny(*memory, Intersect(m_rcPaint, RECT{0, 0, content.x, content.y}), PageColour());
            DrawPageContentStep(*memory);
            dc.BitBlt(m_rcPaint.left, m_rcPaint.top, m_rcPaint.right - m_rcPaint.left, m_rcPaint.bottom - m_rcPaint.top,
                      memory, m_rcPaint.left, m_rcPaint.top, gdi::SRCCOPY);
            memory->RestoreDC(-1);
            DrawSelectionOutline(dc);
        } else {
            DrawPageContentStep(dc);
            DrawSelectionOutline(dc);
        }
        m_dwUpdateFlags &= ~1u;
    } else {
        DrawPageContentStep(dc);
        DrawSelectionOutline(dc);
    }
    if (CFrameWnd* frame = GetParentFrame(); frame != nullptr && frame->GetActiveView() == this) ShowStatus();
    // A rubber-band outline needs no drawing here: it lies in the view's
    // feedback layer, which every paint puts back over the page.
}

void CEMFView::DrawPagesDown(DeviceContext& dc) { DrawPagesStacked(dc, false); }
void CEMFView::DrawPagesAcross(DeviceContext& dc) { DrawPagesStacked(dc, true); }

void CEMFView::DrawPagesStacked(DeviceContext& dc, bool across) {
    CEMFDoc* doc = GetDocument();
    CEMFEditScore& score = *doc->GetScore();
    const CScorePos keep(&score, m_nRow, 0);
    const int halfMargin = m_zoom.Scale(m_nPageMargin / 2);
    const RECT paint = m_rcPaint;
    // Along the stacking direction and across it.
    const int paintStart = across ? paint.left : paint.top;
    const int paintEnd = across ? paint.right : paint.bottom;
    int offset = 0, extent = 0, centre = 0, thickness = 0;
    if (WalkPages(across ? paintStart : 0, across ? 0 : paintStart, &offset, &extent, &centre, &thickness) == 0) {
        dc.FillRect(paint, BrushDesc{0, kWorkspaceColour});
        return;
    }
    if ((AppFlagWord() & kAppControllersOnly) != 0) {
        DrawControllersOnly(dc);
        return;
    }
    DeviceContext* memory = m_backBuffer.ForPaint(dc, viewport()->width(), viewport()->height(), m_rcPaint);
    DeviceContext& target = memory != nullptr ? *memory : dc;
    int end = paintStart;
    bool more = true;
    while (more && offset < paintEnd) {
        // The page's band of the paint rectangle, and the page in it.
        const RECT band = across ? RECT{offset, paint.top, offset + extent, paint.bottom}
                                 : RECT{paint.left, offset, paint.right, offset + extent};
        const RECT clipped = Intersect(band, paint);
        const int length = across ? m_zoom.Scale(CurrentPageSize().cx) : m_zoom.Scale(CurrentPageSize().cy);
        const POINT place = across ? POINT{offset + halfMargin, centre} : POINT{centre, offset + halfMargin};
        const RECT page = across ? RECT{place.x, place.y, place.x + length, place.y + thickness}
                                 : RECT{place.x, place.y, place.x + thickness, place.y + length};
        FillIfAny(target, Intersect(clipped, page), PageColour());
        // Around the page: the gap before it, the rest after it and both sides.
        const RECT around[4] = {across ? RECT{band.left, band.top, page.left, band.bottom} : RECT{band.left, band.top, band.right, page.top},
                                across ? RECT{page.right, band.top, band.right, band.bottom}
                                       : RECT{band.left, page.bottom, band.right, band.bottom},
                                across ? RECT{page.left, band.top, page.right, page.top} : RECT{band.left, page.top, page.left, page.bottom},
                                across ? RECT{page.left, page.bottom, page.right, band.bottom}
                                       : RECT{page.right, page.top, band.right, page.bottom}};
        for (const RECT& part : around) FillIfAny(target, Intersect(clipped, part), kWorkspaceColour);
        const POINT origin = target.GetViewportOrg();
        target.SetViewportOrg(origin.x + place.x, origin.y + place.y);
        if (ControllersInWindow()) {
            const POINT scroll = GetPixelScrollPos();
            score.SetControllerOrigin(-scroll.x, -scroll.y);
        }
        const int saved = target.SaveDC();
        target.IntersectClipRect(RECT{0, 0, page.right - page.left, page.bottom - page.top});
        DrawPageContentStep(target);
        target.RestoreDC(saved);
        if (m_nPageGap > 0) {
            // The frame, and with a gap above 1 a shadow at the right and the bottom.
            const int w = page.right - page.left;
            const int h = page.bottom - page.top;
            target.MoveTo(0, 0);
            target.LineTo(w, 0);
            target.LineTo(w, h);
            target.LineTo(0, h);
            target.LineTo(0, 0);
            if (m_nPageGap > 1) {
                target.FillRect(RECT{w + 1, m_nPageGap, w + m_nPageGap, m_nPageGap + h}, BrushDesc{0, 0});
                target.FillRect(RECT{m_nPageGap, h + 1, m_nPageGap + w, h + m_nPageGap}, BrushDesc{0, 0});
            }
        }
        target.SetViewportOrg(origin.x, origin.y);
        if (memory != nullptr && !IsEmptyRect(clipped)) {
            dc.BitBlt(clipped.left, clipped.top, clipped.right - clipped.left, clipped.bottom - clipped.top, memory,
                      clipped.left, clipped.top, gdi::SRCCOPY);
        }
        end = across ? band.right : band.bottom;
        more = NextPage(&offset, &extent, &centre, &thickness) != 0;
    }
    // Beyond the last page.
    if (!more && end < paintEnd) {
        dc.FillRect(across ? RECT{end, paint.top, paint.right, paint.bottom} : RECT{paint.left, end, paint.right, paint.bottom},
                    BrushDesc{0, kWorkspaceColour});
    }
    if (memory != nullptr) memory->RestoreDC(-1);
    DrawSelectionOutline(dc);
}

}  // namespace lyr
