#pragma once
// Whether a head-sized box of the page (its run images) is an open note head: a closed white
// hole, tilted as a head's, neither too small nor straight-sided.
// `unit` is the size the hole is measured against (rows fewer than it and at
// least a quarter of it).

#include <cstdint>
#include <span>

#include "store/records/Rect16.h"

namespace lyr {

struct AnalysisPage;

// The box's width shifted left by 8 bits for a hole leaning one way, the
// width for one leaning the other way; 0 when the box holds no open head.
int TestOpenHead(const AnalysisPage& runs, const CShortRect& box, int unit, std::span<std::int16_t> buffer);
// The same for a hole cut in two by a staff line through the head.
int TestSplitOpenHead(const AnalysisPage& runs, const CShortRect& box, int unit, std::span<std::int16_t> buffer);
// Locates the head in the box first (its walls from the column profile),
// then runs one of the two tests; the box must be head-sized against the
// line distance of the current stave at its left.
int TestOpenHeadInBox(const AnalysisPage& runs, const CShortRect& box, int unit, std::span<std::int16_t> buffer,
                      bool split);
// The same for a head on the far side of `beside` (a stem) from `box`: the
// zone there is 1.5 `width` wide over the box's rows, and the head found in
// it half to one and a half `width` wide.
int TestOpenHeadAt(const AnalysisPage& runs, const CShortRect& box, int unit, int width, std::span<std::int16_t> buffer,
                   const CShortRect& beside, bool split);

}  // namespace lyr
