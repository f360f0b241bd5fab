#include "platform/ui/widgets/WorkArea.h"

#include <QGuiApplication>
#include <QScreen>

namespace lyr {

void GetWorkArea(RECT& rect) {
    const QScreen* screen = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr
                                ? QGuiApplication::primaryScreen()
                                : nullptr;
    if (screen == nullptr) {
        rect = RECT{0, 0, 0, 0};
        return;
    }
    const QRect area = screen->availableGeometry();
    rect = RECT{area.left(), area.top(), area.left() + area.width(), area.top() + area.height()};
}

}  // namespace lyr
