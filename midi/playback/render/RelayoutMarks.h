#pragma once
// Stems whose beams a render changed are marked (stem byte 5 bit 0x10)
// while the relayout-marks switch is on, and their chords' heads laid out
// again once the measure is rendered.

#include <cstdint>
#include <span>

#include "store/blocks/ScoreBlocks.h"

namespace lyr {

inline constexpr std::uint8_t kStemRelayoutMark = 0x10;

// Marks the record when it is a stem, the switch is on and it is not marked yet.
void ScoreMidi_MarkStemForRelayout(std::span<std::uint8_t> stem);
// Lays out the heads of every marked stem of the row's staff, clearing the
// marks, until none is counted; rows 0 and `row` are put back. How many.
int ScoreMidi_RelayoutMarkedStems(ScoreData data, int row);

}  // namespace lyr
