/*
 * Owns the hook slot, whose fallback is a plain RecognitionHooks with do-nothing defaults.
 */
#include "recognition/localizer/RecognitionHooks.h"

namespace lyr {

HookSlot<RecognitionHooks>& RecognitionSlot() {
    static RecognitionHooks fallback;
    static HookSlot<RecognitionHooks> slot(&fallback);
    return slot;
}

}  // namespace lyr
