// The score view's painter. The back buffer is sized to the client when the
// view is resized; a paint fills and copies only the paint rectangle. The
// notation is drawn into it unclipped, as the client shows it: lines that a
// clip would cut start on other pixels. A paint of the whole window of
// stacked pages draws straight into the window, its text as the buffer's.

#include "document/view/ScoreViewPainter.h"

#include <algorithm>

#include "document/EMFDoc.h"
#include "document/palettes/PaletteManager.h"
#include "document/view/EMFView.h"
#include "document/view/ViewColours.h"
#include "document/zoom/ZoomWnd.h"
#include "model/score/ScorePos.h"
#include "notation/layout/PageDrawing.h"
#include "platform/gfx/qt/QtWidgetDC.h"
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
void ScoreViewPainter::EraseBackground(DeviceContext& dc, const RECT& update) {
    const BrushDesc workspace{0, kWorkspaceColour};
    if (m_view.IsImagePaneOfSplit()) {
        dc.FillRect(update, workspace);
        return;
    }
    const POINT content = m_view.GetContentPixelSize();
    const RECT page{0, 0, content.x, content.y};
    const RECT inside{std::max(page.left, update.left), std::max(page.top, update.top), std::min(page.right, update.right),
                      std::min(page.bottom, update.bottom)};
    if (m_view.m_nTrueScroll == 0 && (m_view.m_dwUpdateFlags & 1) == 0 && inside.left < inside.right && inside.top < inside.bottom) {
        dc.FillRect(inside, BrushDesc{0, PageColour()});
    }
    // Around the page: the workspace colour.
    if (update.right > page.right) dc.FillRect(RECT{std::max(update.left, page.right), update.top, update.right, update.bottom}, workspace);
    if (update.bottom > page.bottom)
        dc.FillRect(RECT{update.left, std::max(update.top, page.bottom), std::min(update.right, page.right), update.bottom}, workspace);
}

void ScoreViewPainter::DrawPageContent(DeviceContext& dc) {
    CEMFDoc* doc = m_view.GetDocument();
    // Print in black is for paper: the screen keeps the voice colours.
    ViewSettingsBlock& view = ViewSettings();
    const std::uint16_t flags = view.Word(vovviewblock::kFlags);
    view.SetWord(vovviewblock::kFlags, static_cast<std::uint16_t>(flags & ~kPrintInBlack));
    ::lyr::DrawPage(*doc->GetScore(), m_view.m_nRow, &dc, m_view.m_zoom, m_view.StructureMode());
    view.SetWord(vovviewblock::kFlags, flags);
}

void ScoreViewPainter::DrawSelectionOutline(DeviceContext& dc) {
    if ((PaletteManager().State() & kShowSelection) == 0 || IsEmptyRect(m_view.m_tracker.rect)) return;
    // While it is dragged its outline is the feedback layer's.
    if (m_view.m_tracker.hitCode != 0) return;
    // Both rectangles are in content pixels: drawn in window pixels, less the scroll position.
    const POINT origin = m_view.GetPixelScrollPos();
    const RECT clip = Offset(m_view.m_rcPaint, -origin.x, -origin.y);
    const RECT shown = Offset(m_view.m_tracker.rect, -origin.x, -origin.y);
    const POINT saved = dc.SetViewportOrg(0, 0);
    RectTracker(&shown).DrawXor(&dc, &clip, true);
    dc.SetViewportOrg(saved.x, saved.y);
}

void ScoreViewPainter::DrawControllersOnly(DeviceContext& dc) {
    // The graphical controllers are drawn with the notation; without a
    // separate controller drawing the page is drawn again.
    if (CWinApp* app = AfxGetApp()) app->m_nAppFlags &= ~kAppControllersOnly;
    DrawPageContent(dc);
}

void ScoreViewPainter::DrawPage(DeviceContext& dc) {
    CEMFDoc* doc = m_view.GetDocument();
    // Qt does not clear the window before a paint: without a score the workspace shows.
    if (doc == nullptr || doc->GetScore() == nullptr) {
        dc.FillRect(m_view.m_rcPaint, BrushDesc{0, kWorkspaceColour});
        return;
    }
    SetCurrentScore(doc->GetHeader());
    // The score's controller manager paints with the view: it takes the
    // view's settings and window first, and shows the panes painted after.
    // The zoom window's picture gets no panes.
    CEMFEditScore* score = doc->GetScore();
    ScoreViewControllerSettings().viewMode = ViewSettings().bytes[vovviewblock::kControllers];
    ScoreViewControllerSettings().displayFlags = ViewSettings().Word(vovviewblock::kFlags);
    const bool intoView = !TheZoomWnd().IsPaintingInto(&dc);
    score->AttachControllerWindows(intoView ? &m_view : nullptr, intoView ? doc : nullptr);
    const struct PanesAfterPaint {
        CEMFEditScore* score;
        ~PanesAfterPaint() { score->ShowControllerPanes(0, 0); }
    } panesAfterPaint{score};
    if (m_view.m_nTrueScroll == 1) return DrawPagesStacked(dc, false);
    if (m_view.m_nTrueScroll == 2) return DrawPagesStacked(dc, true);
    const bool controllers = ControllersInWindow();
    if (controllers) {
        const POINT scroll = m_view.GetPixelScrollPos();
        doc->GetScore()->SetControllerOrigin(-scroll.x, -scroll.y);
    }
    if ((AppFlagWord() & kAppControllersOnly) != 0) {
        DrawControllersOnly(dc);
    } else if ((m_view.m_dwUpdateFlags & 1) != 0 || m_view.m_scroll.scaleX != 1 || m_view.m_scroll.scaleY != 1 || controllers) {
        // Through the back buffer.
        const QWidget* owner = TheZoomWnd().IsPaintingInto(&dc) ? TheZoomWnd().Window() : m_view.viewport();
        DeviceContext* memory = m_backBuffer.ForPaint(dc, owner->width(), owner->height(), m_view.m_rcPaint);
        if (memory != nullptr) {
            // The paper where the page is, the workspace beside and below it.
            const POINT content = m_view.GetContentPixelSize();
            memory->FillRect(m_view.m_rcPaint, BrushDesc{0, kWorkspaceColour});
            FillIfAny(*memory, Intersect(m_view.m_rcPaint, RECT{0, 0, content.x, content.y}), PageColour());
            DrawPageContent(*memory);
            dc.BitBlt(m_view.m_rcPaint.left, m_view.m_rcPaint.top, m_view.m_rcPaint.right - m_view.m_rcPaint.left, m_view.m_rcPaint.bottom - m_view.m_rcPaint.top,
                      memory, m_view.m_rcPaint.left, m_view.m_rcPaint.top, gdi::SRCCOPY);
            memory->RestoreDC(-1);
            DrawSelectionOutline(dc);
        } else {
            DrawPageContent(dc);
            DrawSelectionOutline(dc);
        }
        m_view.m_dwUpdateFlags &= ~1u;
    } else {
        DrawPageContent(dc);
        DrawSelectionOutline(dc);
    }
    if (CFrameWnd* frame = m_view.GetParentFrame(); frame != nullptr && frame->GetActiveView() == &m_view) m_view.ShowStatus();
    // A rubber-band outline needs no drawing here: it lies in the view's
    // feedback layer, which every paint puts back over the page.
}

bool ScoreViewPainter::PaintsStraight(DeviceContext& dc) {
    // A clip inside the window would start lines on other pixels than the
    // unclipped buffer does; a paint of the whole window has no such clip.
    POINT corners[2] = {{0, 0}, {m_view.viewport()->width(), m_view.viewport()->height()}};
    dc.DPtoLP(corners, 2);
    const RECT& paint = m_view.m_rcPaint;
    if (paint.left > corners[0].x || paint.top > corners[0].y || paint.right < corners[1].x || paint.bottom < corners[1].y) {
        return false;
    }
    auto* window = dynamic_cast<QtWidgetDC*>(&dc);
    if (window == nullptr) return false;
    window->SetAliasedText(true);
    return true;
}

void ScoreViewPainter::DrawPagesStacked(DeviceContext& dc, bool across) {
    CEMFDoc* doc = m_view.GetDocument();
    CEMFEditScore& score = *doc->GetScore();
    const CScorePos keep(&score, m_view.m_nRow, 0);
    const int halfMargin = m_view.m_zoom.Scale(m_view.m_nPageMargin / 2);
    const RECT paint = m_view.m_rcPaint;
    // Along the stacking direction and across it.
    const int paintStart = across ? paint.left : paint.top;
    const int paintEnd = across ? paint.right : paint.bottom;
    int offset = 0, extent = 0, centre = 0, thickness = 0;
    if (m_view.WalkPages(across ? paintStart : 0, across ? 0 : paintStart, &offset, &extent, &centre, &thickness) == 0) {
        dc.FillRect(paint, BrushDesc{0, kWorkspaceColour});
        return;
    }
    if ((AppFlagWord() & kAppControllersOnly) != 0) {
        DrawControllersOnly(dc);
        return;
    }
    DeviceContext* memory = PaintsStraight(dc) ? nullptr
                                               : m_backBuffer.ForPaint(dc, m_view.viewport()->width(),
                                                                       m_view.viewport()->height(), m_view.m_rcPaint);
    DeviceContext& target = memory != nullptr ? *memory : dc;
    int end = paintStart;
    bool more = true;
    while (more && offset < paintEnd) {
        // The page's band of the paint rectangle, and the page in it.
        const RECT band = across ? RECT{offset, paint.top, offset + extent, paint.bottom}
                                 : RECT{paint.left, offset, paint.right, offset + extent};
        const RECT clipped = Intersect(band, paint);
        const int length = across ? m_view.m_zoom.Scale(m_view.CurrentPageSize().cx) : m_view.m_zoom.Scale(m_view.CurrentPageSize().cy);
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
            const POINT scroll = m_view.GetPixelScrollPos();
            score.SetControllerOrigin(-scroll.x, -scroll.y);
        }
        const int saved = target.SaveDC();
        target.IntersectClipRect(RECT{0, 0, page.right - page.left, page.bottom - page.top});
        DrawPageContent(target);
        target.RestoreDC(saved);
        if (m_view.m_nPageGap > 0) {
            // The frame, and with a gap above 1 a shadow at the right and the bottom.
            const int w = page.right - page.left;
            const int h = page.bottom - page.top;
            target.MoveTo(0, 0);
            target.LineTo(w, 0);
            target.LineTo(w, h);
            target.LineTo(0, h);
            target.LineTo(0, 0);
            if (m_view.m_nPageGap > 1) {
                target.FillRect(RECT{w + 1, m_view.m_nPageGap, w + m_view.m_nPageGap, m_view.m_nPageGap + h}, BrushDesc{0, 0});
                target.FillRect(RECT{m_view.m_nPageGap, h + 1, m_view.m_nPageGap + w, h + m_view.m_nPageGap}, BrushDesc{0, 0});
            }
        }
        target.SetViewportOrg(origin.x, origin.y);
        if (memory != nullptr && !IsEmptyRect(clipped)) {
            dc.BitBlt(clipped.left, clipped.top, clipped.right - clipped.left, clipped.bottom - clipped.top, memory,
                      clipped.left, clipped.top, gdi::SRCCOPY);
        }
        end = across ? band.right : band.bottom;
        more = m_view.NextPage(&offset, &extent, &centre, &thickness) != 0;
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
