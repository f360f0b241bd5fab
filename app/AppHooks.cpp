/*
 * Holds three hook slots as function-local statics, built on first use, so a caller never meets a
 * slot that is not yet constructed.
 */
#include "app/AppHooks.h"

#include "app/TimerHooks.h"

namespace lyr {

HookSlot<AppShellHooks>& AppShellSlot() {
    // Declared before the slot, so it is destroyed after it.
    static AppShellHooks silent;
    static HookSlot<AppShellHooks> slot(&silent);
    return slot;
}

HookSlot<TimerModuleHooks>& TimerModuleSlot() {
    static TimerModuleHooks silent;
    static HookSlot<TimerModuleHooks> slot(&silent);
    return slot;
}

HookSlot<TimerNotificationHooks>& TimerNotificationSlot() {
    static TimerNotificationHooks ignored;
    static HookSlot<TimerNotificationHooks> slot(&ignored);
    return slot;
}

}  // namespace lyr
