#pragma once
// Shaping a slur: the "slur" and "slu-" pair of cursor row 0's staff takes
// its four curve points from the chords it spans (or from given points), and
// both records the box and reference words that keep it with those chords.

#include "platform/core/Geometry.h"

namespace lyr {

class CEMFScore;

// Shapes the slur whose start and end records stand at `start` and `end` of
// row 0's staff. Without `ends` the chords whose middle lies in `area`'s x
// range (staff coordinates) give its ends: below the first and last chord
// when `side` > 0 (or, with `side` 0, when the slur's box lies below the
// staff's top), else above them. `ends` (two staff points) and `controls`
// (the two inner points) replace what would be computed. The curve is kept
// from left to right; the end record becomes the start's copy with its own
// tag. The start offset, or -1 when the offsets are not such a pair or the
// area does not span two different chords.
int ShapeSlur(CEMFScore& score, int start, int end, const RECT& area, int side, const POINT* ends,
              const POINT* controls);

}  // namespace lyr
