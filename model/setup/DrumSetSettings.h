#pragma once
// The drum map of percussion staves ("DrumSet", 25 bytes): the General MIDI
// drum note of each of the 25 staff positions, from the lowest up; 0 is no
// drum. The application loads and saves it with the other settings blocks
// and fills a block that was never stored with the defaults; the Drum Set
// dialog edits it and score playback plays its notes.

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/core/SettingsBlock.h"

namespace lyr {

namespace drumsetblock {
inline constexpr std::size_t kSize = 25;
inline constexpr std::uint8_t kNotSet = 0xFF;  // in the first byte: never stored
inline constexpr std::uint8_t kNoDrum = 0;
}  // namespace drumsetblock

using DrumSetBlock = SettingsBlock<drumsetblock::kSize>;

// The notes of a first start, by staff position.
inline constexpr std::array<std::uint8_t, drumsetblock::kSize> kDrumSetDefaultNotes = {
    36, 61, 60, 63, 35, 37, 38, 42, 46, 44, 45, 69, 49, 51, 53, 74, 54, 55, 56, 76, 57, 75, 59, 79, 81};

// The block in force (user-interface thread).
DrumSetBlock& DrumSetSettings();

// Fills the block with the default notes.
void DrumSetDefaults(DrumSetBlock& block);

}  // namespace lyr
