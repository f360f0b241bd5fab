/*
 * Keeps control ids in one of two places: on the CWnd behind a widget, or else in a dynamic
 * property. Setter and getter both look for the CWnd first, so an id is read from where it was
 * written.
 */
#include "platform/ui/DlgItems.h"

#include <QVariant>
#include <QWidget>

#include "platform/ui/Wnd.h"

namespace lyr {
namespace {

constexpr char kIdProperty[] = "lyrDlgCtrlID";

}  // namespace

void SetDlgItemID(QWidget* pControl, UINT nID) {
    if (pControl == nullptr) return;
    if (CWnd* wnd = CWnd::FromWidget(pControl)) {
        wnd->SetDlgCtrlID(nID);
        return;
    }
    pControl->setProperty(kIdProperty, QVariant::fromValue(nID));
}

UINT GetDlgItemID(const QWidget* pControl) {
    if (pControl == nullptr) return 0;
    if (const CWnd* wnd = CWnd::FromWidget(pControl)) return wnd->GetDlgCtrlID();
    return pControl->property(kIdProperty).value<UINT>();
}

QWidget* GetDlgItem(const QWidget* pDialog, UINT nID) {
    // Id 0 means "no id" and would match the first widget without one.
    if (pDialog == nullptr || nID == 0) return nullptr;
    for (QWidget* widget : pDialog->findChildren<QWidget*>()) {
        if (GetDlgItemID(widget) == nID) return widget;
    }
    return nullptr;
}

}  // namespace lyr
