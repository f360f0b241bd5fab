#pragma once
// The play range of a score's MIDI document, in measures.

#include "store/blocks/ScoreBlocks.h"

namespace lyr {

// Measures count from 1. The range starts at measure `first` (open before
// 2) and ends with measure `last` (open when it lies before `first` or
// before 1); the measure table grows to hold them. The measures at the old
// and the new ends are repainted (hint 7). 1 when linked.
int MidiLink_SetPlayRange(ScoreHeader header, ScoreData data, int first, int last);

}  // namespace lyr
