#pragma once
// Keeping a measure's work areas in step with the staff's records while the
// renderer inserts or removes the small beam and tuplet records behind its
// stems: the chord and stem offsets behind the record move with it, and so
// does the measure's closing barline together with its anchor.

#include "midi/playback/render/ScoreMidiContext.h"
#include "midi/playback/render/ScoreMidiWork.h"

namespace lyr {

// The record at `recordOffset` of the row's staff has just been inserted
// (or, with `removed`, is about to be removed). Offsets behind it move by its
// size in the positions from `firstPosition` on, and in the neighbour's area
// (or null) when it works on the same staff. Nothing unless the record is a
// beam or tuplet record.
void ScoreMidi_ShiftOffsets(const ScoreMidiContext& ctx, int row, ScoreMidiWork& work, ScoreMidiWork* neighbour,
                            int recordOffset, int firstPosition, bool removed);

}  // namespace lyr
