#include "document/view/WindowChecks.h"

#include <QLabel>
#include <QStatusBar>
#include <QWidget>

#include "platform/ui/RepaintNow.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/Wnd.h"

namespace lyr {

int IsWindowShown(const CWnd* wnd) {
    return wnd != nullptr && !wnd->IsDestroyed() && wnd->GetWidget() != nullptr && wnd->GetWidget()->isVisible() ? 1 : 0;
}

CStatusBar* MainStatusBar() {
    CWnd* mainWnd = AfxGetMainWnd();
    if (mainWnd == nullptr || mainWnd->IsDestroyed()) return nullptr;
    const auto bars = mainWnd->GetWidget()->findChildren<QStatusBar*>();
    for (QStatusBar* bar : bars) {
        auto* statusBar = dynamic_cast<CStatusBar*>(bar);
        if (statusBar != nullptr && !statusBar->IsDestroyed() && statusBar->GetDlgCtrlID() == AFX_IDW_STATUS_BAR) {
            return statusBar;
        }
    }
    return nullptr;
}

bool SetStatusPaneText(int pane, std::string_view text) {
    CStatusBar* bar = MainStatusBar();
    if (bar == nullptr || pane < 0 || pane >= bar->GetCount()) return false;
    bar->SetPaneText(pane, text);
    if (QLabel* label = bar->GetPaneLabel(pane)) RepaintNow(*label);
    return true;
}

void ClearStatusPane() { SetStatusPaneText(3, {}); }

}  // namespace lyr
