/*
 * Asks Qt for two rectangles in screen coordinates: the primary screen's usable area, and the part
 * of the main window its central widget covers.
 */
#include "platform/ui/widgets/WorkArea.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>

#include "platform/ui/WinApp.h"
#include "platform/ui/Wnd.h"

namespace lyr {

void GetWorkArea(RECT& rect) {
    // A program without a QGuiApplication gets the empty rectangle.
    const QScreen* screen = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr
                                ? QGuiApplication::primaryScreen()
                                : nullptr;
    if (screen == nullptr) {
        rect = RECT{0, 0, 0, 0};
        return;
    }
    const QRect area = screen->availableGeometry();
    // QRect::right() is left + width - 1, so the far edges are summed: left 0 and width 1920 give
    // 1920, one past the last pixel.
    rect = RECT{area.left(), area.top(), area.left() + area.width(), area.top() + area.height()};
}

bool GetMainWindowFreeArea(RECT& rect) {
    CWnd* main = AfxGetMainWnd();
    auto* window = main != nullptr ? qobject_cast<QMainWindow*>(main->GetWidget()) : nullptr;
    const QWidget* centre = window != nullptr && window->isVisible() ? window->centralWidget() : nullptr;
    if (centre == nullptr) return false;
    const QPoint at = centre->mapToGlobal(QPoint(0, 0));
    rect = RECT{at.x(), at.y(), at.x() + centre->width(), at.y() + centre->height()};
    return true;
}

}  // namespace lyr
