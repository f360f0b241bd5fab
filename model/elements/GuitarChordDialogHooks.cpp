#include "model/elements/GuitarChordDialogHooks.h"

namespace lyr {

HookSlot<GuitarChordDialogHooks>& GuitarChordDialogSlot() {
    static GuitarChordDialogHooks absent;
    static HookSlot<GuitarChordDialogHooks> slot(&absent);
    return slot;
}

}  // namespace lyr
