/*
 * Keeps each slot, its fallback and the display settings as function-local statics, built on first
 * call; a fallback is declared before its slot, so it exists when the slot takes its address and
 * outlives it.
 */
#include "model/score/ScoreCompanions.h"

namespace lyr {

HookSlot<ControllerFactory>& ControllerFactorySlot() {
    static ControllerFactory empty;
    static HookSlot<ControllerFactory> slot(&empty);
    return slot;
}

ControllerDisplaySettings& ScoreViewControllerSettings() {
    static ControllerDisplaySettings settings;
    return settings;
}

HookSlot<EditStateHooks>& EditStateSlot() {
    static EditStateHooks noEditor;
    static HookSlot<EditStateHooks> slot(&noEditor);
    return slot;
}

HookSlot<EditCompanionFactory>& EditCompanionSlot() {
    static EditCompanionFactory noEditor;
    static HookSlot<EditCompanionFactory> slot(&noEditor);
    return slot;
}

}  // namespace lyr
