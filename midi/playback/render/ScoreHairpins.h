#pragma once
// The end of a measure under a hairpin: the notes a measure's rendering
// put under a running hairpin are graded by it.

#include <cstdint>

#include "store/blocks/ScoreBlocks.h"

namespace lyr {

// When the anchor's hairpin voices hold the voice: the voice's last hairpin
// start before the anchor and its hairpins from the anchor to the anchor
// `end` (0: the track's end), from the first start on, grade the voice
// again. Other objects are left alone. 1; 0 without a link, track or anchor.
int ScoreMidi_CloseVoiceHairpins(ScoreHeader header, ScoreData data, int scorePart, int part, std::uint16_t anchor,
                                 std::uint16_t end, std::uint8_t voice);

}  // namespace lyr
