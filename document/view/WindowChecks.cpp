/*
 * Tells whether a window can be seen, testing pointer and widget before use, and blanks status
 * pane 3.
 */
#include "document/view/WindowChecks.h"

#include <QWidget>

#include "platform/ui/Wnd.h"

namespace lyr {

int IsWindowShown(const CWnd* wnd) {
    return wnd != nullptr && !wnd->IsDestroyed() && wnd->GetWidget() != nullptr && wnd->GetWidget()->isVisible() ? 1 : 0;
}

void ClearStatusPane() { SetStatusPaneText(3, {}); }

}  // namespace lyr
