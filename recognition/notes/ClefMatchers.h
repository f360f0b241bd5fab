#pragma once
// The three clef shape matchers. Each scores a candidate box of the clef
// search (its top and bottom the staff's top and bottom line) between 0 and
// 1 and trims the box in place to the glyph it found; 0 means the candidate
// failed a hard size test. `runs` are the page's run images, `scratch` the
// page driver's matcher buffer.

#include <cstdint>
#include <span>

#include "store/records/Rect16.h"

namespace lyr {

struct AnalysisPage;

// mode: kClefStaffStartMode or kClefInStaffMode (ClefShapes.h).
double MatchBassClef(const AnalysisPage& runs, CShortRect& box, std::span<std::int16_t> scratch, int mode);
double MatchTrebleClef(const AnalysisPage& runs, CShortRect& box, std::span<std::int16_t> scratch, int mode);
double MatchCClef(const AnalysisPage& runs, CShortRect& box, std::span<std::int16_t> scratch);

// The F-clef matcher's fallback when no dot is found right of the box nor
// two inside its right edge: in a strip a quarter of the staff height wide
// at the box's right edge, the staff-space bands holding a dot-sized blob
// (staff lines cleared); more than two bands count as 4 minus their number.
// `stripLeft` gets the strip's left edge.
int BassClefStripDots(const AnalysisPage& runs, const CShortRect& box, std::span<std::int16_t> scratch,
                      int& stripLeft);

}  // namespace lyr
