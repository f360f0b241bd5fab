#pragma once
// Where the alternative endings of a score part stand: whether any barline
// of the first staff, from a system to the part's end, carries an ending.
// Numbering the endings again (notation editing) reads only those barlines,
// so an edit that leaves none of them from its system on cannot change any
// ending's number.

#include "store/blocks/ScoreBlocks.h"

namespace lyr {

// True when a barline on the first staff of the row's system, or of any
// later system of its score part, has a nonzero ending byte; also true when
// the row does not reach a system (the caller cannot tell, so it numbers).
// The row does not move.
bool EmfEndingsFromRowSystem(ScoreData data, int row);

}  // namespace lyr
