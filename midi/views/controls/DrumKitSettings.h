#pragma once
// The virtual drum kit's keys as the application keeps them: 128
// little-endian 16-bit entries, entry n the drum key code of MIDI note n
// (0: none); a first entry of 0xFFFF marks a block never set. The program
// hands its settings block over through a call it installs.

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/core/HookSlot.h"

namespace lyr {

inline constexpr std::size_t kDrumKitBlockSize = 256;
inline constexpr std::uint16_t kDrumKitBlockNotSet = 0xFFFF;

// The block's bytes; without the program's call, a block of the process's
// own that starts unset.
using DrumKitBlockFunction = std::span<std::uint8_t>();
HookSlot<DrumKitBlockFunction>& DrumKitBlockSlot();
inline std::span<std::uint8_t> DrumKitBlock() { return DrumKitBlockSlot().Get()(); }

}  // namespace lyr
