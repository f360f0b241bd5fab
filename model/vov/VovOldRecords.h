#pragma once
// Conversions of records that older score files stored differently and that
// need more than a substitute value.

#include <cstdint>
#include <span>

namespace lyr::vov {

// Ties and slurs of files before 266 hold only their two end points, in the
// second point pair (30: x1, 32: y1, 34: x2, 36: y2). Gives them the four
// points of today's records (start, control near the start, control near the
// end, end) with the default curve shape: the curve runs from (x1, y1) when
// an end point lies on the top edge of the box, else from (x2, y2).
void ConvertOldCurve(std::span<std::uint8_t> record, bool tie);

}  // namespace lyr::vov
