#pragma once
// Vertical scaling of one staff record when its staff's height changes.

#include <cstdint>
#include <span>

namespace lyr {

// Scales the vertical values of a whole record by `ratio`: the box top and
// bottom of a boxed record, and the control point y values of a tie or slur.
// Records without a box are left as they are.
void EmfScaleRecordToStaff(std::span<std::uint8_t> record, double ratio);

}  // namespace lyr
