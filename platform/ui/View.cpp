/*
 * Ties a scroll area's Qt events to the view's document and frame. Input and size events arrive
 * through the viewport, painting goes through a device context made for each paint event, and
 * keyboard focus and the frame's active view are kept in step in both directions.
 */
#include "platform/ui/View.h"

#include <QFocusEvent>
#include <QPaintEvent>
#include <QPainter>

#include <memory>

#include "platform/gfx/DeviceContext.h"
#include "platform/ui/CreateContext.h"
#include "platform/ui/Document.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/ViewPaint.h"

namespace lyr {

CView::CView() {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Hover moves reach the view (cursor choice, the views' own hover handling).
    viewport()->setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
}

CView::~CView() { LeaveDocumentAndFrame(); }

bool CView::Create(QWidget* pParentWidget, UINT nID, CCreateContext* pContext) {
    if (parentWidget() != pParentWidget) setParent(pParentWidget);
    SetDlgCtrlID(nID);
    // The document is joined before OnCreate runs, so an override can already use it; a refusal
    // has to undo that.
    if (pContext != nullptr && pContext->m_pCurrentDoc != nullptr) pContext->m_pCurrentDoc->AddView(this);
    if (OnCreate(pContext) == -1) {
        if (m_pDocument != nullptr) m_pDocument->RemoveView(this);
        return false;
    }
    return true;
}

void CView::OnInitialUpdate() { OnUpdate(nullptr, 0, nullptr); }

void CView::OnUpdate(CView*, LPARAM, CObject*) { Invalidate(true); }

void CView::OnActivateView(bool bActivate, CView* pActivateView, CView*) {
    // The hasFocus test here and the active view test in focusInEvent stop the two from calling
    // each other in circles.
    if (bActivate && pActivateView == this && !hasFocus()) setFocus(Qt::OtherFocusReason);
}

void CView::OnPrepareDC(DeviceContext&) {}

void CView::OnPaneChanged() {}

bool CView::OnCmdMsg(UINT nID, CmdCode code, CCmdUI* pCmdUI) {
    if (DispatchOwn(nID, code, pCmdUI)) return true;
    return m_pDocument != nullptr && m_pDocument->OnCmdMsg(nID, code, pCmdUI);
}

RECT CView::GetClientRect() const { return RECT{0, 0, viewport()->width(), viewport()->height()}; }

int CView::OnCreate(CCreateContext*) { return 0; }

void CView::OnDestroy() { LeaveDocumentAndFrame(); }

// Deletion waits for the event loop, so calls of this view still on the stack can finish first.
// The view must therefore be made with new.
void CView::PostNcDestroy() { deleteLater(); }

// Runs from OnDestroy and again from the destructor, which also covers a view deleted without
// being destroyed first. The frame must not keep a pointer to a view that is going away.
void CView::LeaveDocumentAndFrame() {
    if (CFrameWnd* frame = GetParentFrame(); frame != nullptr && frame->GetActiveView() == this) {
        frame->SetActiveView(nullptr, false);
    }
    if (m_pDocument != nullptr) m_pDocument->RemoveView(this);
}

bool CView::viewportEvent(QEvent* pEvent) {
    const QEvent::Type type = pEvent->type();
    if ((type == QEvent::Enter || type == QEvent::MouseMove) && !IsDestroyed()) OnSetCursor(HTCLIENT);
    const bool bResult = CWndOn<QAbstractScrollArea>::viewportEvent(pEvent);
    // The destroyed state is tested again because handling the event above may have destroyed the
    // view.
    if (type == QEvent::Resize && !IsDestroyed()) OnSize(GetSizeType(), viewport()->width(), viewport()->height());
    return bResult;
}

void CView::paintEvent(QPaintEvent* pEvent) {
    const WidgetDcFactory& factory = GetWidgetDcFactory();
    if (!factory) return;
    QPainter painter(viewport());
    const QRect area = pEvent->rect();
    // The right and bottom edges are exclusive: left 10 and width 5 give 15, whereas
    // QRect::right() would give 14.
    const RECT update{area.left(), area.top(), area.left() + area.width(), area.top() + area.height()};
    // The device context ends with this block, before the overlay draws with the same painter.
    if (std::unique_ptr<DeviceContext> dc = factory(*viewport(), painter, update)) {
        OnPrepareDC(*dc);
        OnDraw(*dc);
    }
    // Feedback drawn outside paint events lies over the view's drawing.
    if (const WidgetOverlayPainter& overlay = GetWidgetOverlayPainter()) overlay(*this, painter);
}

void CView::focusInEvent(QFocusEvent* pEvent) {
    QWidget::focusInEvent(pEvent);
    if (CFrameWnd* frame = GetParentFrame(); frame != nullptr && frame->GetActiveView() != this && !IsDestroyed()) {
        frame->SetActiveView(this);
    }
}

}  // namespace lyr
