#pragma once
// The order in which an arpeggio's notes sound: the staff positions of the
// arpeggiated stems of its chord (and of the chord at the same place on the
// next staff when the arpeggio spans two), sorted up or down.

#include "midi/playback/render/ScoreMidiContext.h"
#include "midi/playback/render/ScoreMidiWork.h"

namespace lyr {

// Fills the pending arpeggio's spread, order and count (at most
// kArpeggioCapacity positions) from its record and chord on the row's staff.
void ScoreMidi_ArpeggioOrder(PendingArpeggio& arpeggio, const ScoreMidiContext& ctx, int row);

}  // namespace lyr
