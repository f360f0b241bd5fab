#pragma once
// The marks drawn above and below a stem: articulations, fermatas, ornaments
// (with their small accidentals), tremolo strokes and bowings.

#include <cstdint>
#include <span>

#include "notation/layout/StaffGeometry.h"

namespace lyr {

class DeviceContext;

// Draws the marks of a "stem" record whose heads are at the zoomed x
// `headX`; (dx, dy) is a device offset. The DC holds the music font sized for
// the staff. Answers 1.
int DrawStemMarks(DeviceContext* dc, std::span<const std::uint8_t> stem, int headX, const CStaffGeometry& geometry,
                  int dx, int dy);

}  // namespace lyr
