#pragma once
// Cuts the merged column segments of a measure into the vertical bands of
// ink they hold.

#include "recognition/localizer/StaveParams.h"

namespace lyr {

struct MeasureZoneSet;
struct StaveContext;

// Every merged segment of list 0 (from its cursor) is re-measured on the
// measure column's profile less the known boxes (lists 6 above, 7 below),
// joined with an overlapping neighbour and replaced by one entry per band of
// black rows taller than D − D/2 (start, length, band height, middle row).
void CutSegmentsIntoBands(const StaveContext& context, TransferBuffers& buffers, const MeasureZoneSet& zones);

}  // namespace lyr
