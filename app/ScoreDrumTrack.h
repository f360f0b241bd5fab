#pragma once
// The drum track of a score's full rendering (DrumTrackSlot): the score
// document that owns the score data gives its drum plan, which score
// playback plays into the linked MIDI document.

#include "store/blocks/ScoreBlocks.h"

namespace lyr {

void ScoreDrumTrack(ScoreHeader header, ScoreData data);

}  // namespace lyr
