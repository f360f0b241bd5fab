/*
 * Picks for each voice the value its slur stack holds at the current depth.
 */
#include "midi/playback/render/SlurLegato.h"

#include <algorithm>

namespace lyr {

void ScoreMidi_SlurLegatoValues(WorkPosition& position, const std::array<std::uint8_t, kWorkVoices>& depths,
                                const SlurStacks& stacks) {
    for (std::size_t v = 0; v < kWorkVoices; ++v) {
        // Depths beyond the stack read its top slot; depth 2 reads index 1.
        const int depth = std::min<int>(depths[v], kSlurStackDepth);
        position.legato[v] = depth > 0 ? stacks[v][static_cast<std::size_t>(depth - 1)] : 0;
    }
}

}  // namespace lyr
