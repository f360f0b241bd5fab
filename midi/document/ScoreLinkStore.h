#pragma once
// The MIDI document's walks into its linked score go through cursor row 3.

#include "store/blocks/ScoreBlocks.h"

namespace lyr {

// Locks score part `scorePart` on the scratch row, from the top; false when
// there is no score data or no such score part.
bool SeekLinkedScorePart(ScoreData data, int scorePart);

}  // namespace lyr
