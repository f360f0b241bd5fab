/*
 * Holds the slot that key queries go through; until a hook is installed, it answers 0.
 */
#include "platform/core/KeyState.h"

namespace lyr {

namespace {

int NothingHeld(int /*virtualKey*/) { return 0; }

}  // namespace

HookSlot<KeyStateFunction>& KeyStateSlot() {
    static HookSlot<KeyStateFunction> slot(&NothingHeld);
    return slot;
}

}  // namespace lyr
