#pragma once
// The debug overlay of record rectangles ("Draw VOV rectangles", bit 0x2000
// of the score views' display flags).

#include "platform/core/Geometry.h"

namespace lyr {

class DeviceContext;

inline constexpr unsigned kDisplayRecordRects = 0x2000;

// With the option on: the rectangle (view coordinates) inverted with a blue
// pattern, outlined with the current pen, and for a split value not 0 a red
// dotted line at left + split; the DC's brush and pen are put back. With the
// option off nothing is touched.
void DrawDebugRect(DeviceContext* dc, const RECT& rect, int split);

}  // namespace lyr
