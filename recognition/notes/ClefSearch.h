#pragma once
// The clef search's view of a staff: the staff's top and bottom line at the
// two ends of a stretch.

#include "store/records/Rect16.h"

namespace lyr {

// Boxes L and R span [max(0, left), min(page width, right)); L runs from the
// current staff's top line (at least 0) to its bottom line (at most the page
// height) at x = left, R likewise at x = right. Answers the mean staff height
// of the two plus about half a resolution unit.
int StaffEdgeBoxes(const CShortRect& range, CShortRect& left, CShortRect& right);

}  // namespace lyr
