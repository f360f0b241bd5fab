#include "platform/ui/KeyStates.h"

#include <QGuiApplication>

#include "platform/core/KeyState.h"

namespace lyr {

int QtKeyState(int virtualKey) {
    bool down = false;
    switch (virtualKey) {
        case kVkLButton: down = QGuiApplication::mouseButtons() & Qt::LeftButton; break;
        case kVkRButton: down = QGuiApplication::mouseButtons() & Qt::RightButton; break;
        case kVkMButton: down = QGuiApplication::mouseButtons() & Qt::MiddleButton; break;
        case kVkShiftKey: down = QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier; break;
        case kVkControlKey: down = QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier; break;
        case kVkMenuKey: down = QGuiApplication::queryKeyboardModifiers() & Qt::AltModifier; break;
        default: break;
    }
    return down ? kKeyDownBit : 0;
}

}  // namespace lyr
