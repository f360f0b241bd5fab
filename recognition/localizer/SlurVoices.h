#pragma once
// After a recognised score is complete: every slur takes the voice of the
// stems along it, the voice whose stems lie closest on average to the
// straight line from the slur's start to its end (-1 when no stem does).

#include "store/blocks/ScoreBlocks.h"

namespace lyr {

// Over every score part, page, system and staff of the cursor row; null
// data stands for the current score's. The row is put back. Nothing happens
// without a score object for the data.
void AssignSlurVoices(ScoreData data, int row);

}  // namespace lyr
