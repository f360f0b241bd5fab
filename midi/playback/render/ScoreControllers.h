#pragma once
// The controllers of a score's rendering: a dynamic mark's volume and the
// sustain pedal, on the output slot of a part's voice and instrument, hung
// on the measure anchor.

#include <cstdint>

#include "midi/sequencer/HandleList.h"

namespace lyr {

class CMidiTrack;
class LinkedMidiDoc;

struct ScoreController {
    std::uint16_t recordOffset = 0;
    bool replace = false;  // replaces the same controller at the tick under the anchor
    std::uint8_t voice = 0;
    std::uint8_t instrument = 0;
    std::int32_t offset = 0;  // ticks after the anchor
};

// Control Change 7 with the volume; Control Change 64 with 127 for a pedal
// down and 0 for a pedal up. 1 when inserted; 0 for a missing anchor.
int AddVolumeAt(LinkedMidiDoc& doc, CMidiTrack& track, MidiNode anchor, const ScoreController& place,
                std::uint8_t volume);
int AddPedalAt(LinkedMidiDoc& doc, CMidiTrack& track, MidiNode anchor, const ScoreController& place, bool down);

}  // namespace lyr
