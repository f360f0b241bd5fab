#pragma once
// The times of a measure's time-position table: the lanes of its stems are
// matched chord by chord (LaneAssignment.h), then every position gets its
// start, every lane its end as seen from there, and the measure the word
// that tells the event builder how long it is.

#include <cstdint>
#include <span>

#include "midi/playback/render/ScoreMidiContext.h"
#include "midi/playback/render/ScoreMidiWork.h"

namespace lyr {

// The time of one position (renderer units from the measure start): its
// start (`setStart`) from the position before it, and (`setEnds`) the end
// of every lane's latest stem as seen from it, with the earliest end after
// its start, how many lanes end then, the latest end and how many lanes had
// ended by its start. With `skipGraces` grace positions are no neighbours
// and a grace position itself is left alone.
void ScoreMidi_PositionTimes(int position, ScoreMidiWork& work, int setStart, int setEnds, int skipGraces);

// The lanes and times of every position of a collected measure, grace
// positions aside (they are fitted to their main chord later), and the
// measure end word. 0 when a position's lanes could not be assigned.
int ScoreMidi_ComputeTimes(const ScoreMidiContext& ctx, ScoreMidiWork& work, int row,
                           std::span<const std::uint8_t> staff);

// The measure end word of a timed measure: its content length, or only the
// repeat-last-measure bit without positions; the time-signature bit under
// the lock and for a measure of one whole rest; the measure-rest bit for a
// multi-measure rest. Trailing grace positions are dropped first.
void ScoreMidi_SetMeasureEnd(const ScoreMidiContext& ctx, ScoreMidiWork& work,
                             std::span<const std::uint8_t> staff);

}  // namespace lyr
