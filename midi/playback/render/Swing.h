#pragma once
// Swing: a pair of beamed eighths (or a dotted eighth and a sixteenth)
// plays as three quarters of the pair and one quarter, so the second note
// starts later and is shorter. A position swung by two lanes in different
// ways is left alone.

#include <cstdint>
#include <span>

#include "midi/playback/render/ScoreMidiWork.h"

namespace lyr {

// The swing pass over every lane of a timed measure whose beam groups are
// known.
void ScoreMidi_Swing(std::span<const std::uint8_t> staffBlock, ScoreMidiWork& work);

}  // namespace lyr
