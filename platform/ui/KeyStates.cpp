/*
 * Answers the state of a key as flag bits in an int. Mouse buttons and modifiers are read from Qt
 * on each call, while other keys come from two bitsets that KeyStateTracker fills by filtering the
 * application's events. Trackers chain through s_current and m_previous, so they must end in the
 * reverse order of their making.
 */
#include "platform/ui/KeyStates.h"

#include <QGuiApplication>
#include <QKeyEvent>

#include "platform/core/KeyState.h"
#include "platform/ui/VirtualKeys.h"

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
        default: {
            const KeyStateTracker* tracker = KeyStateTracker::Current();
            return tracker != nullptr ? tracker->State(virtualKey) : 0;
        }
    }
    return down ? kKeyDownBit : 0;
}

KeyStateTracker::KeyStateTracker() : m_previous(s_current) {
    s_current = this;
    if (QCoreApplication::instance() != nullptr) QCoreApplication::instance()->installEventFilter(this);
}

KeyStateTracker::~KeyStateTracker() {
    if (QCoreApplication::instance() != nullptr) QCoreApplication::instance()->removeEventFilter(this);
    // With trackers A then B, ending A first would set s_current to null while B lives, and B's
    // end would then put back the dead A.
    s_current = m_previous;
}

int KeyStateTracker::State(int virtualKey) const {
    if (virtualKey < 0 || static_cast<std::size_t>(virtualKey) >= kKeys) return 0;
    const auto vk = static_cast<std::size_t>(virtualKey);
    return (m_held[vk] ? kKeyDownBit : 0) | (m_toggled[vk] ? kKeyToggledBit : 0);
}

bool KeyStateTracker::eventFilter(QObject*, QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            const auto& key = static_cast<const QKeyEvent&>(*event);
            // A held key can reach Qt as repeated releases and presses; taking a repeated release
            // at its word would end the hold too early.
            if (key.isAutoRepeat()) break;
            const UINT vk = VirtualKeyFromQt(key.key(), key.modifiers().testFlag(Qt::KeypadModifier));
            if (vk == 0 || vk >= kKeys) break;
            const bool press = event->type() == QEvent::KeyPress;
            // Only a change counts: seeing the key again on its way to a parent changes nothing.
            if (press && vk == VK_CAPITAL && !m_held[vk]) m_toggled.flip(vk);
            // Set after the toggle test: Caps Lock's press flips the toggle while this bit is
            // still clear, and the same press seen again finds it set.
            m_held[vk] = press;
            break;
        }
        case QEvent::ApplicationStateChange:
            if (static_cast<const QApplicationStateChangeEvent&>(*event).applicationState() != Qt::ApplicationActive)
                m_held.reset();
            break;
        default: break;
    }
    // The event is only watched; true would keep it from its receiver.
    return false;
}

}  // namespace lyr
