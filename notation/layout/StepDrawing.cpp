/*
 * Holds the single step-drawing slot, filled at first with hooks that never stop drawing.
 */
#include "notation/layout/StepDrawing.h"

namespace lyr {

HookSlot<StepDrawingHooks>& StepDrawingSlot() {
    static StepDrawingHooks never;
    static HookSlot<StepDrawingHooks> slot(&never);
    return slot;
}

}  // namespace lyr
