#pragma once
// The application's keyboard hook: windows of their own that are not the
// main frame's children (the console's controls, the message windows) hand
// their key messages to it first, so that keys pressed there work as they do
// anywhere else in the program. The program installs it; the fallback takes
// nothing.

#include "platform/core/HookSlot.h"

namespace lyr {

struct KeyMsg;

// True when the hook consumed the message.
using AppKeyboardHook = bool(const KeyMsg& msg);

HookSlot<AppKeyboardHook>& AppKeyboardHookSlot();
inline bool CallAppKeyboardHook(const KeyMsg& msg) { return (*AppKeyboardHookSlot().Get())(msg); }

}  // namespace lyr
