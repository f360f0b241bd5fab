/*
 * Passes each event to Qt's own delivery and reports one whose handler threw as handled.
 */
#include "platform/ui/UiApplication.h"

#include "platform/ui/WinApp.h"

namespace lyr {

bool UiApplication::notify(QObject* pReceiver, QEvent* pEvent) {
    try {
        return QApplication::notify(pReceiver, pEvent);
    } catch (...) {
        CWinApp::HandleUnhandledException();
        return true;
    }
}

}  // namespace lyr
