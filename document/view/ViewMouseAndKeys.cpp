// The score view's mouse and key entry points, which hand over to its mouse
// and keys; and what those ask of the view: client points to document and
// page points, the current tool or the selection at a page rectangle, an
// area repainted in every view of the document.

#include <QFocusEvent>
#include <QKeyEvent>

#include <algorithm>

#include "document/EMFDoc.h"
#include "document/UpdateHintRect.h"
#include "document/palettes/PaletteManager.h"
#include "document/view/EMFView.h"
#include "document/view/ViewInput.h"
#include "document/view/WindowChecks.h"
#include "notation/edit/tools/RubberBandSelection.h"
#include "notation/edit/tools/SymbolInsertion.h"
#include "notation/layout/ScoreEditState.h"
#include "platform/core/KeyState.h"

namespace lyr {
namespace {

using namespace viewmode;

// A Ctrl rectangle narrower or lower than this adds to the selection.
constexpr int kAddingSize = 8;

}  // namespace

void CEMFView::OnLButtonDown(UINT flags, POINT point) { m_mouse.LeftButtonDown(flags, point); }
void CEMFView::OnLButtonDblClk(UINT flags, POINT point) { m_mouse.LeftButtonDoubleClick(flags, point); }
void CEMFView::OnRButtonDown(UINT flags, POINT point) { m_mouse.RightButtonDown(flags, point); }
void CEMFView::OnLButtonUp(UINT flags, POINT point) { m_mouse.ButtonUp(flags, point); }
void CEMFView::OnMouseMove(UINT flags, POINT point) { m_mouse.Move(flags, point); }
void CEMFView::AutoScrollStep() { m_mouse.AutoScrollStep(); }

bool CEMFView::PreTranslateMessage(const KeyMsg& msg) {
    // The base class sees a message only when the keys did not take it: the `||` stops at the
    // first true answer.
    return m_keys.PreTranslate(msg) || CScrollView::PreTranslateMessage(msg);
}
void CEMFView::OnKeyDown(UINT key, UINT repeat, UINT flags) { m_keys.KeyDown(key, repeat, flags); }
void CEMFView::OnKeyUp(UINT key, UINT repeat, UINT flags) { m_keys.KeyUp(key, repeat, flags); }
void CEMFView::keyPressEvent(QKeyEvent* pEvent) {
    // An event that Press does not take goes on to the base class. One that it takes ends here and
    // is not handled twice.
    if (!m_keys.Press(*pEvent)) CScrollView::keyPressEvent(pEvent);
}
void CEMFView::keyReleaseEvent(QKeyEvent* pEvent) {
    if (!m_keys.Release(*pEvent)) CScrollView::keyReleaseEvent(pEvent);
}

bool CEMFView::IsTextEditOpen() const {
    CEMFDoc* doc = GetDocument();
    if (doc == nullptr || doc->GetScore() == nullptr) return false;
    const ScoreEditState* edit = EditStateOf(*doc->GetScore());
    return edit != nullptr && edit->IsEditing();
}

// Adds the scroll place in pixels, remainder included. With the view scrolled to (300, 400),
// client point (10, 20) becomes (310, 420).
POINT CEMFView::ClientToDocument(POINT client) const {
    const POINT scroll = GetPixelScrollPos();
    return POINT{client.x + scroll.x, client.y + scroll.y};
}

POINT CEMFView::DocumentToPage(POINT document) const {
    const SIZE page = CurrentPageSize();
    return ClampToPage(document, page.cx, page.cy);
}

// Turns a document point into one relative to its page in the stacked layouts and hands back what
// was taken off. acrossOffset is measured across the stacking direction and downOffset along it,
// so acrossOffset belongs to x when m_nTrueScroll is 1 and to y otherwise. WalkPages also moves
// the row's cursor to the page it finds.
void CEMFView::ToPagePoint(int* acrossOffset, int* downOffset, POINT* point) {
    *acrossOffset = 0;
    *downOffset = 0;
    // In the single-page layout the point stays as it is and both offsets are zero.
    if (m_nTrueScroll == 0 || point == nullptr) return;
    int offset = 0, extent = 0, centre = 0, thickness = 0;
    // A point beyond the last page lies just after it.
    WalkPages(point->x, point->y, &offset, &extent, &centre, &thickness);
    // WalkPages counts a whole margin into each page's extent. Half of it lies before the page, so
    // the page proper starts at offset plus this half.
    const int margin = m_zoom.Scale(m_nPageMargin / 2);
    if (m_nTrueScroll == 1) {
        *acrossOffset = centre;
        *downOffset = offset + margin;
        *point = POINT{point->x - centre, std::min(point->y - offset - margin, thickness + extent)};
    } else {
        *acrossOffset = centre;
        *downOffset = offset + margin;
        *point = POINT{point->x - offset - margin, point->y - centre};
    }
}

void CEMFView::UpdateAllWithRect(int hint, const RECT* pageRect) {
    CEMFDoc* doc = GetDocument();
    if (doc == nullptr) return;
    // Without a usable rectangle the hint goes out with no object, which OnUpdate answers by
    // repainting the whole client area. The null sender leaves no view out, this one included.
    if (pageRect == nullptr || Empty(*pageRect)) {
        doc->UpdateAllViews(nullptr, hint, nullptr);
        return;
    }
    // The rectangle stays in page units, because each view scales it by its own zoom and takes off
    // its own scroll place in OnUpdate.
    UpdateHintRect rect(pageRect, 1, 0);
    doc->UpdateAllViews(nullptr, hint, &rect);
}

// Takes an area in document pixels and moves it back by the scroll place, the reverse of
// ClientToDocument.
void CEMFView::RepaintPixels(const RECT& area, bool erase) {
    const POINT origin = GetPixelScrollPos();
    const RECT client{area.left - origin.x, area.top - origin.y, area.right - origin.x, area.bottom - origin.y};
    InvalidateRect(&client, erase);
}

void CEMFView::ShowPointStatus(POINT page) const {
    SetStatusPaneText(1, std::to_string(page.x) + ", " + std::to_string(page.y));
}

// Inserts at the rectangle and leaves the area to repaint in it. Returns 0 when nothing was
// inserted, and then the document is neither marked as modified nor repainted.
int CEMFView::InsertWithCurrentTool(RECT* rect, int dx, int dy) {
    CEMFDoc* doc = GetDocument();
    if (doc == nullptr || doc->GetScore() == nullptr || rect == nullptr) return 0;
    SetCurrentScore(doc->GetHeader());
    CEMFEditScore& score = *doc->GetScore();
    CPaletteManager& palettes = PaletteManager();
    const int toolId = CurrentTool();
    // Read before ClickInsert runs, so it holds the text box as it stood before the insertion, 10
    // units wider on each side. It stays empty when no text is being edited.
    RECT editArea{};
    if (ScoreEditState* edit = EditStateOf(score); edit != nullptr && edit->IsEditing()) {
        editArea = RECT{edit->m_editRect.left - 10, edit->m_editRect.top - 10, edit->m_editRect.right + 10,
                        edit->m_editRect.bottom + 10};
    }
    if (ClickInsert(score, toolId, rect, &m_zoom) == 0) return 0;
    // An empty rectangle must not be moved or joined: left empty, it makes UpdateAllWithRect
    // repaint everything.
    if (!Empty(*rect)) {
        *rect = RECT{rect->left + dx, rect->top + dy, rect->right + dx, rect->bottom + dy};
        // Joins both areas so that one repaint covers them. Left edges 50 and 30 give 30, right
        // edges 90 and 70 give 90.
        if (!Empty(editArea)) {
            *rect = RECT{std::min(rect->left, editArea.left), std::min(rect->top, editArea.top),
                         std::max(rect->right, editArea.right), std::max(rect->bottom, editArea.bottom)};
        }
    }
    doc->SetModifiedFlag(true);
    UpdateAllWithRect(1, rect);
    // Eighths and shorter alternate their beams.
    if (palettes.FindCheckedTool(tool::kEighthNote, tool::kLastNote) != 0) {
        // The two cases must exclude each other. As separate tests, the second would find the left
        // beam just selected and switch straight back to the right one.
        if (palettes.IsChecked(tool::kRightBeam) && palettes.IsEnabled(tool::kRightBeam)) {
            palettes.SelectTool(tool::kLeftBeam);
        } else if (palettes.IsChecked(tool::kLeftBeam) && palettes.IsEnabled(tool::kLeftBeam)) {
            palettes.SelectTool(tool::kRightBeam);
        }
    }
    return 1;
}

// Selects in a rectangle and replaces it with the area to repaint, scaled to zoomed pixels.
// Callers must not read it as page units afterwards.
int CEMFView::SelectInRect(int row, RECT* rect, int voice) {
    (void)voice;  // the rubber band selects in every voice
    CEMFDoc* doc = GetDocument();
    if (doc == nullptr || doc->GetScore() == nullptr || rect == nullptr) return 0;
    SetCurrentScore(doc->GetHeader());
    CEMFEditScore& score = *doc->GetScore();
    // One short side is enough: with Ctrl held, a 7 by 40 rectangle adds to the selection, while
    // one of 8 by 8 replaces it.
    const bool adding = IsKeyDown(kVkControlKey) &&
                        (rect->right - rect->left < kAddingSize || rect->bottom - rect->top < kAddingSize);
    RECT area = *rect;
    const bool selected = lyr::SelectInRect(score, row, &area, !adding, 0);
    if (!Empty(area)) m_zoom.ScaleRect(&area);
    *rect = area;
    // A non-empty area counts as a result even when nothing was selected, so the caller still
    // learns that there is something to repaint.
    return selected || !Empty(area) ? 1 : 0;
}

RECT CEMFView::TrackerPageRect() const {
    // Works on a copy, so the tracker keeps its direction. A drag from right to left, with left
    // 200 and right 50, is turned into 50 to 200 before unscaling.
    RECT r = m_tracker.rect;
    if (r.left > r.right) std::swap(r.left, r.right);
    if (r.top > r.bottom) std::swap(r.top, r.bottom);
    const POINT a = m_zoom.UnscalePoint(r.left, r.top);
    const POINT b = m_zoom.UnscalePoint(r.right, r.bottom);
    return RECT{a.x, a.y, b.x, b.y};
}

void CEMFView::OnCaptureChanged() { m_mouse.CancelRubberBand(); }

void CEMFView::focusOutEvent(QFocusEvent* pEvent) {
    // The focus goes to another window, a dialog or a pop-up: the press's
    // release will not come here.
    m_mouse.CancelRubberBand();
    CScrollView::focusOutEvent(pEvent);
}

}  // namespace lyr
