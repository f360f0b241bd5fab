#pragma once
// The measure table's repeats and endings of a score's MIDI document,
// derived again from the score anchors of the song's first track.

#include "store/blocks/ScoreBlocks.h"

namespace lyr {

// Unless the measure rebuild is suppressed; 1 when the score has a link.
int MidiLink_Rebuild(ScoreHeader header, ScoreData data);

}  // namespace lyr
