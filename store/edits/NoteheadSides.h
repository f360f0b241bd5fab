#pragma once
// Which side of its stem each note head of a stem stands on, and where the
// dots of a dotted stem's notes go.
//
// Heads a step apart cannot share a column, so every second one of a run of
// adjacent notes goes to the other side of the stem; dots of adjacent notes
// are moved up and down so that they do not collide. The result is written
// into the side byte of each "not~" (bits 7 and 6 the side, the low nibble
// the dot offset, 6 when unadjusted) so that drawing only reads it.

#include <cstdint>
#include <span>

#include "store/blocks/ScoreBlocks.h"

namespace lyr {

// Lays out the notes of the current stem of the row. 0 when the row holds no
// staff, its current stem is not a stem or has no notes; else 1.
int EmfLayoutNoteheads(ScoreData data, int row);

// Adjusts the dot offsets of the run of k + 1 adjacent notes that ends just
// before `end` in `notes` (whole "not~" records in stream order) of the
// stem record `stem`. Nothing for a run that does not fit the list.
void EmfAdjustDotCluster(std::span<const std::uint8_t> stem, std::span<const std::span<std::uint8_t>> notes, int end,
                         int k);

}  // namespace lyr
