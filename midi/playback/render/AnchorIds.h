#pragma once
// Score records keep a barline's anchor as a 16-bit id (bytes 16-17 of the
// record), which stays valid however long the part track grows; this turns
// the id back into the anchor's node in its part track.

#include <cstdint>

#include "midi/sequencer/HandleList.h"
#include "store/blocks/ScoreBlocks.h"

namespace lyr {

// The node of the anchor with the id in the track of (score part, part);
// kNoNode without a link, track or such anchor (and for ids 0 and 0xFFFF).
MidiNode ScoreMidi_AnchorNode(ScoreHeader header, ScoreData data, int scorePart, int part, std::uint16_t id);

}  // namespace lyr
