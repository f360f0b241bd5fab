/*
 * Hands out the drum kit settings block through a replaceable call; until one is installed,
 * callers share a static block whose first two bytes, FF FF, mark it unset.
 */
#include "midi/views/controls/DrumKitSettings.h"

#include <array>

namespace lyr {
namespace {

std::span<std::uint8_t> OwnDrumKitBlock() {
    static std::array<std::uint8_t, kDrumKitBlockSize> block = [] {
        std::array<std::uint8_t, kDrumKitBlockSize> unset{};
        unset[0] = unset[1] = 0xFF;
        return unset;
    }();
    return block;
}

}  // namespace

HookSlot<DrumKitBlockFunction>& DrumKitBlockSlot() {
    static HookSlot<DrumKitBlockFunction> slot(&OwnDrumKitBlock);
    return slot;
}

}  // namespace lyr
