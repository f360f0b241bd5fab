#pragma once
// The clef search's view of a staff: the staff's top and bottom line at the
// two ends of a stretch.

#include <cstdint>
#include <span>

#include "store/records/Rect16.h"

namespace lyr {

// Boxes L and R span [max(0, left), min(page width, right)); L runs from the
// current staff's top line (at least 0) to its bottom line (at most the page
// height) at x = left, R likewise at x = right. Answers the mean staff height
// of the two plus about half a resolution unit.
int StaffEdgeBoxes(const CShortRect& range, CShortRect& left, CShortRect& right);

// The staff-start clef from the best scores of the G, F and C scanners:
// 1 treble above 0.64, 2 bass above 0.66, the C scanner's code above 0.55;
// ties go to treble, then bass; 0 when none passes.
int ChooseStartClef(double treble, double bass, double cclef, int cclefCode);

// Whether the staff-start clef `code` ChooseStartClef answered stands beyond
// doubt: its scanner's score high and well clear of the other two (a
// misread clef at a later system's start is mostly a near tie).
bool ClearStartClef(double treble, double bass, double cclef, int code);

// Where the staff-start search begins in the column profile of its box:
// past a barline or brace in front of the clef (a column of ink followed
// by a gap). 0 when it stays at the box's left.
int LeadingStretchEnd(std::span<const std::int16_t> profile, int staffHeight);

}  // namespace lyr
