#pragma once
// A chord stem moved to another voice from the score view: a stem of the
// same chord that already sounds in that voice takes the moved stem's old
// one, the ties leaving either follow their stem, and the measure renders
// again.

#include <cstdint>

#include "store/blocks/ScoreBlocks.h"

namespace lyr {

// The chord stem under the page point of cursor row 0's staff goes to voice
// 1..4 (stored as 0..3 with the explicit-voice bit); another stem of its
// chord in that voice takes the old voice. The ties of every stem of the
// chord are revoiced and the measure is rendered again. The chord offset;
// 0xFFFF in the low half when no chord stem lies under the point, with row
// 0's depth in the high half when the row holds no staff.
std::int32_t ScoreMidi_SetGroupVoice(ScoreHeader header, ScoreData data, std::int32_t pagePoint, int voice);

// The ties that start at the notes of the stem at `stem` (row 0's staff) and
// whose voice is not `voice` (0..3) take the stem's voice, together with the
// stems they join. Nothing unless row 0 holds a staff and the score data
// belongs to an open score object. The number of ties revoiced.
int ScoreMidi_RevoiceTies(ScoreData data, int stem, int voice);

}  // namespace lyr
