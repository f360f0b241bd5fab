#pragma once
// The beam chains of a measure: per lane, the stems joined by their beams
// into groups (an id, the first member, each member's index and its
// neighbours' beam counts, the group's longest value), which the emission
// hands to each stem's beam update.

#include <cstdint>
#include <span>

#include "midi/playback/render/ScoreMidiWork.h"

namespace lyr {

// Walks the measure's own positions lane by lane, the non-grace positions
// first and then the grace positions alone.
void ScoreMidi_BeamGroups(std::span<const std::uint8_t> staffBlock, ScoreMidiWork& work);

}  // namespace lyr
