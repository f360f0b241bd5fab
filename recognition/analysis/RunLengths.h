#pragma once
// The black run of a row that holds a pixel, plain or joined over short breaks.
//
// Both clamp the end of the run they answer to the page width (the record's
// limit) and write that clamp into the record itself, so that a run reaching
// into the padding bits ends at the width from then on.

#include <cstdint>

#include "recognition/analysis/RunRecord.h"

namespace lyr {

// The length of the black run of the row record that holds x; 0 in white.
// end: the run's end; in a white gap the next black start; before the first
// black run or at or beyond the width, the first black start.
std::int16_t BlackRunLengthAt(RunRecord record, std::int16_t x, std::int16_t& end);

// As BlackRunLengthAt, but from the third black run of the row on (and in the
// gaps after the second), short runs are joined with their neighbours over
// breaks short against the resolution, and a short gap between two longer runs
// counts as black. Answers the joined length, 0 when nothing black is found.
std::int16_t MergedRunLengthAt(RunRecord record, std::int16_t x, std::int16_t& end);

}  // namespace lyr
