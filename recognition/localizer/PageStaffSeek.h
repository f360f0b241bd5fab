#pragma once
// Selects a staff of the current page by its page-wide number.

#include "store/blocks/ScoreBlocks.h"

namespace lyr {

// Positions cursor row `row` on staff n of its page, counting the staves of
// the systems in order from 0; true when that staff exists and was selected.
bool SeekPageStaff(ScoreData data, int row, int n);
// The same; the staff's index within its system, -1 when it does not exist.
int SeekPageStaffInSystem(ScoreData data, int row, int n);

}  // namespace lyr
