/*
 * Provides the layout slot, which starts out on a do-nothing fallback.
 */
#include "model/elements/ElementLayoutHooks.h"

namespace lyr {

HookSlot<ElementLayoutHooks>& ElementLayoutSlot() {
    static ElementLayoutHooks absent;
    static HookSlot<ElementLayoutHooks> slot(&absent);
    return slot;
}

}  // namespace lyr
