#pragma once
// Probes beside a stem end for further stacked beams: black counts of a band
// that follows a slope, the search for a filled band beside the stem, and how
// far a beam continues from a point.

#include <cstdint>

namespace lyr {

class CStaveParams;

// For n columns from x (cut at the page's right edge), the black pixels of
// the band [top, top + height) with top = y + rnd(slope × i) into buffer[i];
// their min, max and rounded mean (all 0 when nothing is profiled).
void ColumnBandProfile(int x, int y, int n, int height, double slope, std::uint16_t* buffer, int& min, int& max,
                       int& mean, const CStaveParams& params);

// Looks between the stem at xFrom and xTo beside it for a band filled along
// the slope, scanning from the band between y and yOther toward yOther. On
// success y becomes the band's edge nearer the start, yOther moves with it,
// yEnd is the band's far edge, and the answer is 1; 0 when no band is filled
// or the band does not reach out from the stem like a beam.
int ProbeStackedBeam(int& y, int& yOther, int& yEnd, int xFrom, int xTo, double slope, const CStaveParams& params);

// The columns, from x in direction dx along the slope, over which the black
// column run through the band's middle (y + thickness/2) is at least
// (3|thickness| + 2)/4 long.
int FollowBeam(int x, int y, int thickness, double slope, int dx, const CStaveParams& params);

}  // namespace lyr
