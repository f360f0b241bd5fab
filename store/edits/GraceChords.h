#pragma once
// Grace chords ("grcn") written at a point of cursor row 0's staff by the
// note tool in grace mode.

#include <cstdint>

#include "store/blocks/ScoreBlocks.h"

namespace lyr {

// Puts a grace note (noteFlag 1) or grace rest (0) at the page point: as a
// new stem of the grace chord whose box (widened to 2 staff heights above
// and below the staff) holds the point, or of a new grace chord in front of
// the chord at the point's x. `stemFlags` as for note input (low nibble
// kept); with flag 0x02 the stem keeps `beamCounts` and a "beam" follows it.
// Refused when no chord follows the point or the chord's stems refuse the
// pitch (EmfSeekStemPlace). The grace chord's offset, or 0xFFFF.
int EmfPutGraceNoteAtPoint(ScoreData data, std::int32_t point, int duration, int dots, int stemFlags, int beamCounts,
                           int noteFlag);

}  // namespace lyr
