/*
 * Maps virtual keys to step-time commands or to moves of the selected events. The two functions
 * keep no state and leave it to the caller to choose which one applies. Both answer an unknown key
 * with an empty result, 0 or a move with `moves` false.
 */
#include "midi/views/roll/RollKeys.h"

#include "midi/views/roll/RollCommandIds.h"
#include "platform/ui/VirtualKeys.h"

namespace lyr {

UINT StepCommandOfKey(UINT vk, bool ctrl) {
    switch (vk) {
        case VK_LEFT: return ctrl ? kStepMeasureBackCommand : kStepBeatBackCommand;
        case VK_RIGHT: return ctrl ? kStepMeasureForwardCommand : kStepBeatForwardCommand;
        case VK_RETURN: return kStepBeatForwardCommand;
        case VK_ADD: return kStepMeasureForwardCommand;
        case VK_DELETE:
        case VK_DECIMAL: return kStepUndoCommand;
        case VK_DIVIDE: return kStepFirstLengthCommand;
        case VK_MULTIPLY: return kStepFirstLengthCommand + 1;
        case VK_SUBTRACT: return kStepFirstLengthCommand + 2;
        default: break;
    }
    // Keypad 7 to 9 the dotted lengths, 0 to 6 whole to 64th notes.
    if (vk >= VK_NUMPAD0 + 7 && vk <= VK_NUMPAD0 + 9) return kStepFirstLengthCommand + 3 + (vk - VK_NUMPAD0 - 7);
    // Keypad 0 gives 316 and keypad 6 gives 322, the last length command.
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD0 + 6) return kStepFirstLengthCommand + 6 + (vk - VK_NUMPAD0);
    return 0;
}

SelectionMove SelectionMoveOfKey(UINT vk, std::int32_t step) {
    switch (vk) {
        case VK_HOME: return {true, 0, 0};
        // A zero step reports no move at all, which keeps it apart from Home, a real move with
        // zero ticks.
        case VK_LEFT: return {step > 0, -step, 0};
        case VK_RIGHT: return {step > 0, step, 0};
        case VK_UP: return {true, 0, 1};
        case VK_DOWN: return {true, 0, -1};
        default: return {};
    }
}

}  // namespace lyr
