#pragma once
// The running state of a measure at its barline anchors: read from the
// opening anchor before the measure's records are walked, handed to the
// closing anchor after. Part of the measure collection (MeasureCollection.h).

#include "midi/playback/render/ScoreMidiContext.h"
#include "midi/playback/render/ScoreMidiWork.h"

namespace lyr {

// Clef, key, time signature, hairpins, crescendo text, slurs, trills,
// ottava and the carried grace run of the opening anchor into the work
// area; the defaults (4/4, nothing open) without it.
void ReadOpeningState(const ScoreMidiContext& ctx, ScoreMidiWork& work);

// The closing record's offset, the measure-end state and the staff-table
// bytes to the anchors, the jump flags (and the measure count of a
// multi-measure rest) to both; the link rebuilds its measures when the
// jump flags changed.
void HandClosingState(const ScoreMidiContext& ctx, ScoreMidiWork& work);

}  // namespace lyr
