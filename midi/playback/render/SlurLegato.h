#pragma once
// The legato of a position's voices: the extra length in percent of the
// innermost slur open in each voice.

#include <array>
#include <cstdint>

#include "midi/playback/render/ScoreMidiWork.h"

namespace lyr {

using SlurStacks = std::array<std::array<std::uint8_t, kSlurStackDepth>, kWorkVoices>;

// Sets the position's per-voice legato percentages (0 in a voice without an open slur).
void ScoreMidi_SlurLegatoValues(WorkPosition& position, const std::array<std::uint8_t, kWorkVoices>& depths,
                                const SlurStacks& stacks);

}  // namespace lyr
