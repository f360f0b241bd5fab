#pragma once
// The vertical wavy line of an arpeggio: a tall box whose ink has a left
// and a right edge that swing to and fro with matching periods.

#include "platform/core/Geometry.h"

namespace lyr {

// `box` in page pixels, right and bottom exclusive; `capacity` the number of
// profile values the caller allows; `periodLimit` the longest wave (rows)
// that still counts. On success the box is narrowed to the line.
bool IsWavyLine(RECT& box, int capacity, int periodLimit);

}  // namespace lyr
