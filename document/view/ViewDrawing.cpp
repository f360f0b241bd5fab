// The score view's paint: the image pane of a split paints its page images,
// the notation pane hands over to the view's painter.

#include "document/EMFDoc.h"
#include "document/view/EMFView.h"
#include "document/view/ViewColours.h"

namespace lyr {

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
    m_painter.DrawPage(dc);
}

void CEMFView::DrawPage(DeviceContext& dc) { m_painter.DrawPage(dc); }
void CEMFView::DrawPagesDown(DeviceContext& dc) { m_painter.DrawPagesStacked(dc, false); }
void CEMFView::DrawPagesAcross(DeviceContext& dc) { m_painter.DrawPagesStacked(dc, true); }

}  // namespace lyr
