#include "app/AppHooks.h"

namespace lyr {

HookSlot<AppShellHooks>& AppShellSlot() {
    static AppShellHooks silent;
    static HookSlot<AppShellHooks> slot(&silent);
    return slot;
}

}  // namespace lyr
