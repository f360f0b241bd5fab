// The mark of the Zoom Window's area in the image pane of a split score
// window: an outline inverted over the scan. The pane draws it with every
// paint, after the scan, so it stays right however the pane is scrolled or
// repainted; moving it repaints where it was and where it goes.

#include "document/EMFDoc.h"
#include "document/view/EMFView.h"
#include "platform/gfx/DeviceContext.h"

namespace lyr {
namespace {

// The pen is two pixels wide, centred on the rectangle's edges.
constexpr int kMarkPen = 2;

bool IsMarked(const RECT& r) { return r.right > r.left && r.bottom > r.top; }

}  // namespace

void CEMFView::DrawZoomMark(int x, int y, int width, int height) {
    if (!IsImagePaneOfSplit()) return;
    const RECT old = m_rcZoomMark;
    m_rcZoomMark = width > 0 && height > 0 ? RECT{x, y, x + width, y + height} : RECT{};
    const POINT scroll = GetPixelScrollPos();
    for (const RECT& r : {old, m_rcZoomMark}) {
        if (!IsMarked(r)) continue;
        viewport()->update(QRect(r.left - scroll.x - kMarkPen, r.top - scroll.y - kMarkPen, r.right - r.left + 2 * kMarkPen,
                                 r.bottom - r.top + 2 * kMarkPen));
    }
}

void CEMFView::DrawZoomMarkOutline(DeviceContext& dc) const {
    if (!IsMarked(m_rcZoomMark)) return;
    const PenDesc pen = dc.SelectPen(PenDesc{gdi::PS_SOLID, kMarkPen, 0});
    const BrushDesc brush = dc.SelectBrush(BrushDesc{gdi::BS_NULL, 0});
    const int mix = dc.SetROP2(gdi::R2_NOTXORPEN);
    dc.Rectangle(m_rcZoomMark.left, m_rcZoomMark.top, m_rcZoomMark.right, m_rcZoomMark.bottom);
    dc.SetROP2(mix);
    dc.SelectBrush(brush);
    dc.SelectPen(pen);
}

void CEMFView::MarkZoomArea(int x, int y, int width, int height) {
    if (m_pDocument == nullptr) return;
    for (CView* view : m_pDocument->GetViews()) {
        if (auto* pane = dynamic_cast<CEMFView*>(view)) pane->DrawZoomMark(x, y, width, height);
    }
}

}  // namespace lyr
