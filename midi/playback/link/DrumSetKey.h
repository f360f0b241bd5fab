#pragma once
// The drum notes of the score's drum slots: keys 120 to 144 stand for the
// 25 slots of the "DrumSet" settings block, which the program hands over
// through a call it installs.

#include <cstdint>
#include <span>

#include "platform/core/HookSlot.h"

namespace lyr {

inline constexpr std::size_t kDrumSetSlots = 25;
inline constexpr int kFirstDrumSetKey = 120;

// The "DrumSet" block's bytes; without the program's call, none.
using DrumSetBytesFunction = std::span<const std::uint8_t>();
HookSlot<DrumSetBytesFunction>& DrumSetBytesSlot();

// The block's note for a key 120 to 144 (the default notes when the block
// does not hold 25 bytes); 0 for any other key.
int MapDrumSetKey(int key);

}  // namespace lyr
