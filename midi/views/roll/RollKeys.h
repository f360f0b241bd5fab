#pragma once
// What the piano roll's keys do: during step-time recording the keys of the
// step commands, otherwise the keys that move the selected events.

#include <cstdint>

#include "platform/ui/WinDefs.h"

namespace lyr {

// The step command (310 to 327) of a virtual key; 0 for none. Keypad keys
// come as their keypad codes (VK_NUMPAD0..., VK_ADD, VK_DECIMAL...).
UINT StepCommandOfKey(UINT vk, bool ctrl);

// A move of the selected events: `moves` false for a key that moves nothing.
struct SelectionMove {
    bool moves = false;
    std::int32_t ticks = 0;
    int semitones = 0;
};
// The move of a key: Home puts the events on the grid, Left and Right move
// them by the snap step (none while the document does not snap, `step` 0),
// Up and Down by a semitone.
SelectionMove SelectionMoveOfKey(UINT vk, std::int32_t step);

}  // namespace lyr
