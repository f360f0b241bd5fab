/*
 * Holds the program's one keyboard hook slot, whose fallback leaves every message unconsumed.
 */
#include "platform/ui/AppKeyboardHook.h"

namespace lyr {
namespace {

bool TakesNoKey(const KeyMsg& /*msg*/) { return false; }

}  // namespace

HookSlot<AppKeyboardHook>& AppKeyboardHookSlot() {
    static HookSlot<AppKeyboardHook> slot(&TakesNoKey);
    return slot;
}

}  // namespace lyr
