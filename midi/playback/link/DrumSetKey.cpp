/*
 * Translates a drum slot key into a drum note through a settings block fetched anew for each key
 * in range.
 */
#include "midi/playback/link/DrumSetKey.h"

#include "model/setup/DrumSetSettings.h"

namespace lyr {
namespace {

std::span<const std::uint8_t> NoDrumSetBytes() { return {}; }

}  // namespace

HookSlot<DrumSetBytesFunction>& DrumSetBytesSlot() {
    static HookSlot<DrumSetBytesFunction> slot(&NoDrumSetBytes);
    return slot;
}

int MapDrumSetKey(int key) {
    const int slot = key - kFirstDrumSetKey;
    if (slot < 0 || slot >= static_cast<int>(kDrumSetSlots)) return 0;
    std::span<const std::uint8_t> notes = DrumSetBytesSlot().Get()();
    // A block of the wrong size is replaced as a whole, never partly used.
    if (notes.size() != kDrumSetSlots) notes = kDrumSetDefaultNotes;
    return notes[static_cast<std::size_t>(slot)];
}

}  // namespace lyr
