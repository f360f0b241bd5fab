#pragma once
// The stems that carry a beam across a barline (stem byte 31: low nibble
// "runs on into the next measure", high nibble "comes from the previous
// measure") and the stems they continue to, matched before the beams are
// joined across barlines.

#include "store/blocks/ScoreBlocks.h"

namespace lyr {

// On the row's staff: each stem marked as running on is matched with the
// first stem of its voice behind the next barline, and each stem marked as
// coming from the previous measure with the last stem of its voice before
// the barline in front of it. A mark whose partner stands on this staff but
// does not carry the matching mark (the note there was replaced or its beam
// removed) is cleared; a mark whose partner lies on another system (no
// barline, or no stem of the voice, on this side of the staff) stays. The
// number of matched pairs; 0 when the row holds no staff.
int EmfFindCrossMeasureBeamNote(ScoreData data, int row);

}  // namespace lyr
