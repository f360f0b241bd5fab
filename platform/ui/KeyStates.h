#pragma once
// The key-state answer of the program (platform/core/KeyState.h) from Qt:
// the mouse buttons as the last input event left them, Shift, Ctrl and Alt
// as the keyboard reports them now, and every other key (Tab, M, ...) as the
// key tracker in force saw it pressed and released, with Caps Lock's toggle.
// Without a tracker other keys answer 0.

#include <QObject>

#include <bitset>

namespace lyr {

int QtKeyState(int virtualKey);

// Watches the application's key events: a key is held from its press to its
// release (a key passed on to the parents of a widget counts once), Caps Lock
// turns its toggle on and off at each press, and leaving the program lets go
// of every key (their releases happen elsewhere). QtKeyState asks the
// tracker made last.
class KeyStateTracker : public QObject {
public:
    // Without an application it sees no events.
    KeyStateTracker();
    ~KeyStateTracker() override;
    KeyStateTracker(const KeyStateTracker&) = delete;
    KeyStateTracker& operator=(const KeyStateTracker&) = delete;

    // kKeyDownBit while held, kKeyToggledBit while toggled on.
    int State(int virtualKey) const;
    static KeyStateTracker* Current() { return s_current; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static constexpr std::size_t kKeys = 256;
    std::bitset<kKeys> m_held;
    std::bitset<kKeys> m_toggled;
    KeyStateTracker* m_previous;
    static inline KeyStateTracker* s_current = nullptr;
};

}  // namespace lyr
