#pragma once
// Key and time signatures standing in one column across the staves of
// cursor row 0's system, measure by measure, with room opened behind a
// column that runs into what follows it.

#include "store/blocks/ScoreBlocks.h"

namespace lyr {

// For the staves whose row 0 record is a key or time signature: when the
// signature runs into the next element, every staff of the system is
// respaced to open a gap behind the column (the barline and signatures
// before the column move left with the compressed part). 1 when the staves
// were respaced, else 0.
int EmfSpreadSignatureColumns(ScoreData data);

// Moves the last key signature and the last time signature of each measure
// to a common column on every staff (time behind key), then spreads the
// column. Row 0's staff and its 36 per-staff entries are restored; the
// result is the row's depth afterwards.
int EmfAlignSignatures(ScoreData data);

}  // namespace lyr
