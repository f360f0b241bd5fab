#pragma once
// The key-state answer of the program (platform/core/KeyState.h) from Qt:
// the mouse buttons as the last input event left them, Shift, Ctrl and Alt
// as the keyboard reports them now. Other keys are not tracked and answer 0.

namespace lyr {

int QtKeyState(int virtualKey);

}  // namespace lyr
