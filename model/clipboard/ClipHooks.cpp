/*
 * Each accessor hands out one shared slot that starts on a default-constructed object. Both are
 * built on the accessor's first call, so the slot can be used before anything else is installed.
 */
#include "model/clipboard/ClipboardPort.h"
#include "model/clipboard/PasteHooks.h"

namespace lyr {

HookSlot<ClipboardPort>& ClipboardPortSlot() {
    static ClipboardPort none;
    static HookSlot<ClipboardPort> slot(&none);
    return slot;
}

HookSlot<PasteEditHooks>& PasteEditSlot() {
    static PasteEditHooks none;
    static HookSlot<PasteEditHooks> slot(&none);
    return slot;
}

HookSlot<ClefRepitcher>& ClefRepitcherSlot() {
    static ClefRepitcher none;
    static HookSlot<ClefRepitcher> slot(&none);
    return slot;
}

}  // namespace lyr
