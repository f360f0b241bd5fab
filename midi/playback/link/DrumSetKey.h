#pragma once
// The drum notes of the score's drum slots: keys 120 to 144 stand for the
// 25 slots of the "DrumSet" settings block, which the program hands over
// through a call it installs.

#include <array>
#include <cstdint>
#include <span>

#include "platform/core/HookSlot.h"

namespace lyr {

inline constexpr std::size_t kDrumSetSlots = 25;
inline constexpr int kFirstDrumSetKey = 120;
// The General MIDI notes of the slots, the block's default.
inline constexpr std::array<std::uint8_t, kDrumSetSlots> kDefaultDrumSetNotes = {
    36, 61, 60, 63, 35, 37, 38, 42, 46, 44, 45, 69, 49, 51, 53, 74, 54, 55, 56, 76, 57, 75, 59, 79, 81};

// The "DrumSet" block's bytes; without the program's call, none.
using DrumSetBytesFunction = std::span<const std::uint8_t>();
HookSlot<DrumSetBytesFunction>& DrumSetBytesSlot();

// The block's note for a key 120 to 144 (the default notes when the block
// does not hold 25 bytes); 0 for any other key.
int MapDrumSetKey(int key);

}  // namespace lyr
