#pragma once
// The end of a measure under a hairpin: the notes a measure's rendering
// put under a running hairpin are graded by it.

#include <cstdint>

#include "midi/sequencer/HandleList.h"

namespace lyr {

class CMidiTrack;

// When the anchor's hairpin voices hold the voice: the voice's last hairpin
// start before the anchor and its hairpins from the anchor to `end`
// (kNoNode or kEndNode: the track's end), from the first start on, grade
// the voice again. Other objects are left alone. 0 for a missing anchor.
int CloseVoiceHairpinsAt(CMidiTrack& track, MidiNode anchor, MidiNode end, std::uint8_t voice);

}  // namespace lyr
