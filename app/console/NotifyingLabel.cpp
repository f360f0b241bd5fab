/*
 * Sets up a centred label under a parent and reports a left click when the button goes down, not
 * at release.
 */
#include "app/console/NotifyingLabel.h"

#include <QMouseEvent>

#include "app/console/ControlNotify.h"

namespace lyr {

bool NotifyingLabel::Create(const QString& text, const RECT& rect, CWnd* pParent, UINT nID) {
    // Without a parent nothing is changed and the label stays hidden.
    if (pParent == nullptr) return false;
    setParent(pParent->GetWidget());
    setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    setText(text);
    setAlignment(Qt::AlignCenter);
    SetDlgCtrlID(nID);
    show();
    return true;
}

void NotifyingLabel::mousePressEvent(QMouseEvent* pEvent) {
    QLabel::mousePressEvent(pEvent);
    if (pEvent->button() == Qt::LeftButton) NotifyParent(*this, STN_CLICKED);
}

}  // namespace lyr
