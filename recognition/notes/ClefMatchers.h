#pragma once
// The three clef shape matchers. Each scores a candidate box of the clef
// search (its top and bottom the staff's top and bottom line) between 0 and
// 1 and trims the box in place to the glyph it found; 0 means the candidate
// failed a hard size test. `scratch` is the page driver's matcher buffer.

#include <cstdint>
#include <span>

#include "store/records/Rect16.h"

namespace lyr {

// mode: kClefStaffStartMode or kClefInStaffMode (ClefShapes.h).
double MatchBassClef(CShortRect& box, std::span<std::int16_t> scratch, int mode);
double MatchTrebleClef(CShortRect& box, std::span<std::int16_t> scratch, int mode);
double MatchCClef(CShortRect& box, std::span<std::int16_t> scratch);

}  // namespace lyr
