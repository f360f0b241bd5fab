/*
 * Keeps one process-wide slot per later stage, each starting on a do-nothing default object built
 * before the slot.
 */
#include "recognition/analysis/PageRecognitionHooks.h"

namespace lyr {

HookSlot<SymbolLocalizerHooks>& SymbolLocalizerSlot() {
    static SymbolLocalizerHooks none;
    static HookSlot<SymbolLocalizerHooks> slot(&none);
    return slot;
}

HookSlot<TextRecognitionHooks>& TextRecognitionSlot() {
    static TextRecognitionHooks none;
    static HookSlot<TextRecognitionHooks> slot(&none);
    return slot;
}

}  // namespace lyr
