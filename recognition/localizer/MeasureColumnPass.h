#pragma once
// The measure column pass: in each zone of a measure, the runs of columns
// that hold clearly more ink than the staff lines and the boxes already
// known there, merged over the three zones and cut into bands.

#include "recognition/localizer/StaveParams.h"

namespace lyr {

struct CShortRect;
struct MeasureZoneSet;
struct StaveContext;

// 1 when the pass ran; 0 when the zone above is empty and nothing was done.
int MeasureColumnPass(const StaveContext& context, TransferBuffers& buffers, const MeasureZoneSet& zones);

// The word boxes of the text recognised in the rectangle (page pixels)
// inserted into the sorted rectangle list; answers the list's end index.
int CollectWordBoxes(const CShortRect& rect, std::uint16_t* list, int capacityWords);

}  // namespace lyr
