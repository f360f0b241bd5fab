/*
 * Adds repeated click messages to a bitmap button by running the auto-repeat beside the base
 * class's mouse handling. A left press starts it, moves tell it whether the mouse is still inside,
 * and each repeat goes to the parent remembered at creation.
 */
#include "app/console/RepeatButton.h"

#include <QMouseEvent>

#include "app/console/ControlNotify.h"

namespace lyr {

CMCRepeatButton::CMCRepeatButton() : CMCAutoRepeat(this) {}

CMCRepeatButton::CMCRepeatButton(const std::string& text, int left, int top, int right, int bottom, CWnd* pParent,
                                 UINT nID, UINT normal0, UINT pushed0, UINT normal1, UINT pushed1, UINT normal2,
                                 UINT pushed2)
    : CMCButton(text, left, top, right, bottom, pParent, nID, normal0, pushed0, normal1, pushed1, normal2, pushed2),
      CMCAutoRepeat(this) {
    // The base's creation ran before this class was whole.
    OnCreate();
}

CMCRepeatButton::~CMCRepeatButton() { Stop(); }

// The QPointer becomes null when the parent widget is deleted, so a late repeat doesn't use a
// dangling pointer.
void CMCRepeatButton::OnCreate() {
    CWnd* parent = GetParent();
    m_pParent = parent != nullptr ? parent->GetWidget() : nullptr;
}

void CMCRepeatButton::OnRepeat() {
    if (CWnd* parent = CWnd::FromWidget(m_pParent.data())) {
        // Posted, not sent: the timer tick returns before the parent handles the click.
        parent->PostMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID()), BN_CLICKED),
                            WindowParam(static_cast<CWnd*>(this)));
    }
}

void CMCRepeatButton::OnTimer(UINT_PTR) { OnTimerTick(); }

void CMCRepeatButton::OnDestroy() {
    Stop();
    CMCButton::OnDestroy();
}

void CMCRepeatButton::mousePressEvent(QMouseEvent* pEvent) {
    if (pEvent->button() == Qt::LeftButton) Start();
    CMCButton::mousePressEvent(pEvent);
}

void CMCRepeatButton::mouseMoveEvent(QMouseEvent* pEvent) {
    if (pEvent->buttons() & Qt::LeftButton) TrackInside(rect().contains(pEvent->position().toPoint()));
    CMCButton::mouseMoveEvent(pEvent);
}

void CMCRepeatButton::mouseReleaseEvent(QMouseEvent* pEvent) {
    if (pEvent->button() == Qt::LeftButton) Stop();
    CMCButton::mouseReleaseEvent(pEvent);
}

// The release may not reach a disabled button, so the repeat has to end here.
void CMCRepeatButton::changeEvent(QEvent* pEvent) {
    if (pEvent->type() == QEvent::EnabledChange && !isEnabled()) Stop();
    CMCButton::changeEvent(pEvent);
    if (pEvent->type() == QEvent::ActivationChange && !isActiveWindow()) Stop();
}

}  // namespace lyr
