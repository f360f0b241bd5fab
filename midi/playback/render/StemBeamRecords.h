#pragma once
// The beam records of a rendered measure brought in line with its beam
// chains: the first stem of a chain carries a "beam" with the chain's member
// count and shortest value, every further stem a "bea~" with its index; a
// beamed stem outside any chain keeps a "beam" of its own.

#include "midi/playback/render/ScoreMidiContext.h"
#include "midi/playback/render/ScoreMidiWork.h"

namespace lyr {

// Runs after the beam chains were found and the stems updated. Where a
// stem's record has the wrong kind the right one replaces it, the work
// areas' offsets follow and the measure's records-changed mark is set (the
// measure is then rendered again); chains that run across a barline are left
// to the cross-measure beams. The staff block may have grown: look it up
// again afterwards.
void ScoreMidi_WriteBeamRecords(const ScoreMidiContext& ctx, int row, ScoreMidiWork& work, ScoreMidiWork* neighbour);

}  // namespace lyr
