#pragma once
// The lyric of a chord as a Lyric event of the part track at the chord's time.

#include <cstdint>

#include "store/blocks/ScoreBlocks.h"

namespace lyr {

// The lyric text of the chord at the offset of the row's staff, at `tick`
// after the anchor; 1 when there was a lyric and it was added, else 0.
int ScoreMidi_EmitLyric(ScoreHeader header, ScoreData data, int row, int scorePart, int part, std::uint16_t anchor,
                        int chordOffset, std::int32_t tick);

}  // namespace lyr
