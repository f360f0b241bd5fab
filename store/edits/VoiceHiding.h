#pragma once
// Hiding whole voices: every stem of a flagged voice with its notes gets the
// hidden bit on each staff of a scope, and a chord whose stems are all
// hidden is hidden with them, so that nothing of the voice is drawn.

#include <array>

#include "store/blocks/ScoreBlocks.h"

namespace lyr {

// [part][voice]: non-zero hides (or shows) that voice.
using HiddenVoiceTable = std::array<std::array<bool, 4>, 36>;

// Around row 0's position (16 the score, 32 its score part, 64 its page,
// 128 its system, 256 its staff, 4 from its system to the end of the score
// part), each staff with the flags of its part number: `hide` non-zero sets
// the hidden bit, 0 clears it. Row 0 is left where it was. Answers the
// records changed; 0 when row 0 is not deep enough for the scope.
int EmfHideVoices(ScoreData data, int scope, const HiddenVoiceTable& hidden, int hide);

}  // namespace lyr
