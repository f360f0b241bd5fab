#pragma once
// Beams carried across barlines. A beam is split into one beam per measure
// (each measure's records then stand on their own, as the renderer and the
// note input want them) and, while the Do Not Break option is on, joined
// again into one beam wherever a measure's last beamed stem is marked as
// running on (stem byte 31, low nibble) and the next measure's first beam
// starts on a stem marked as coming from the previous measure (high nibble)
// in the same voice. All work on the row's staff.

#include "store/blocks/ScoreBlocks.h"

namespace lyr {

// Joins the beams across the barlines; 1 when something was joined, 0 when
// nothing was (also when `on` is false or the row holds no staff).
int EmfUpdateCrossMeasureBeams(ScoreData data, int row, bool on);

// Splits every beam that crosses a barline into one beam per measure: the
// part after the barline gets a "beam" of its own with a new id, and the
// stems at the crossing lose the beam counts on the crossing side. 0.
int EmfSplitCrossMeasureBeams(ScoreData data, int row);

// Lays out again (through the store's notation layout) every chord with a
// stem that continues a beam from the previous measure. 1, or 0 when a
// record of unknown type ends the walk.
int EmfRelayoutCrossMeasureBeams(ScoreData data, int row);

}  // namespace lyr
