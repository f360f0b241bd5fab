#pragma once
// The controllers of a score's rendering: a dynamic mark's volume and the
// sustain pedal, on the output slot of a part's voice and instrument, hung
// on the measure anchor.

#include <cstdint>

#include "store/blocks/ScoreBlocks.h"

namespace lyr {

// The controllers the score sets.
inline constexpr std::uint8_t kVolumeController = 7;
inline constexpr std::uint8_t kPanController = 10;
inline constexpr std::uint8_t kSustainController = 64;
inline constexpr std::uint8_t kAllNotesOffController = 123;

struct ScoreController {
    std::uint16_t recordOffset = 0;
    bool replace = false;  // replaces the same controller at the tick under the anchor
    std::uint8_t voice = 0;
    std::uint8_t instrument = 0;
    std::int32_t offset = 0;  // ticks after the anchor
};

// Control Change 7 with the volume; Control Change 64 with 127 for a pedal
// down and 0 for a pedal up, at (anchor tick + offset, at least 0) in the
// track of (score part, part). 1 when inserted; 0 without a link or track
// and for an id that names no anchor.
int ScoreMidi_AddVolume(ScoreHeader header, ScoreData data, int scorePart, int part, std::uint16_t anchor,
                        const ScoreController& place, std::uint8_t volume);
int ScoreMidi_AddPedal(ScoreHeader header, ScoreData data, int scorePart, int part, std::uint16_t anchor,
                       const ScoreController& place, bool down);

}  // namespace lyr
