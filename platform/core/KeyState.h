#pragma once
// Whether a key or mouse button is held at this moment, for the engines and
// editing routines that decide by it (the right button turns a stem or a
// tie the other way, selects with the rubber band). The windowing layer
// installs the answer; with nothing installed nothing is held.
//
// Keys are virtual-key codes; the answer has bit 15 set (it is negative as
// a 16-bit value) while the key is down, and bit 0 while a toggle key (Caps
// Lock) is on.

#include "platform/core/HookSlot.h"

namespace lyr {

inline constexpr int kVkLButton = 0x01;
inline constexpr int kVkRButton = 0x02;
inline constexpr int kVkMButton = 0x04;
inline constexpr int kVkShiftKey = 0x10;
inline constexpr int kVkControlKey = 0x11;
inline constexpr int kVkMenuKey = 0x12;
inline constexpr int kKeyDownBit = 0x8000;
inline constexpr int kKeyToggledBit = 0x0001;

using KeyStateFunction = int(int virtualKey);
HookSlot<KeyStateFunction>& KeyStateSlot();

inline int GetKeyState(int virtualKey) { return KeyStateSlot().Get()(virtualKey); }
inline bool IsKeyDown(int virtualKey) { return (GetKeyState(virtualKey) & kKeyDownBit) != 0; }
inline bool IsKeyToggled(int virtualKey) { return (GetKeyState(virtualKey) & kKeyToggledBit) != 0; }

}  // namespace lyr
