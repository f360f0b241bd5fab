#pragma once
// The fields of a staff's clefs and key signatures that follow from what
// stands before them, and the horizontal layout of the signatures behind
// clefs and barlines.

#include "store/blocks/ScoreBlocks.h"

namespace lyr {

// Walks the stream of the row's staff (through row 3 unless the row is 3):
// every clef but the first, and a first clef more than 4 staff heights from
// the left edge, gets the mid-staff bit; every key signature gets the key it
// replaces, the naturals it shows and the clef in force, and one that shows
// nothing or repeats the key in force is deleted (not when the score part's
// mode byte has 0x20 set); then clefs, key and time signatures are laid out
// one behind the other. The row keeps its current record (its offset
// follows the deletions). 1 when that record is still a key signature, else -1.
int EmfRederiveStaffSignatures(ScoreData data, int row);

}  // namespace lyr
