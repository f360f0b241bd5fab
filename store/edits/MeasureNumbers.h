#pragma once
// Measure numbers of the barlines of a score part, and whole rests in the
// measures that recognition left empty.

#include "store/blocks/ScoreBlocks.h"

namespace lyr {

// Gives every barline of the score part the number of the measure that
// begins at it (stored negated for a start-repeat barline right behind the
// opening signatures and for a barline that closes its system) and sets its
// key to its x. Controller points keyed by measure follow the new numbers.
// Row 3 walks. 1, or 0xFFFF when there is no such score part.
int EmfNumberMeasures(ScoreData data, int scorePart);

// The same after an edit of the barlines of one system (at `page`, `system`
// of the score part) in a score part numbered before: the numbering starts
// at that system, from the number the systems before it carry, and ends
// after the first later system whose first staff has a barline and whose
// numbers and keys did not change. Row 3 walks.
// 1, or 0xFFFF when there is no such score part.
int EmfNumberMeasuresFrom(ScoreData data, int scorePart, int page, int system);

// Puts a whole rest into every empty measure of row 0's score part (from the
// first system when `fromStart`, else from row 0's system). Row 0's position
// is restored. 1, or 0xFFFF when row 0 does not hold the score part (or the
// system).
int EmfFillEmptyMeasures(ScoreData data, bool fromStart);

}  // namespace lyr
