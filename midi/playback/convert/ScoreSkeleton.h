#pragma once
// The empty score a conversion writes into, built from the layout plan
// before any note: one score part, every page, every system and staff at
// its final place, page frames of a 2,550 x 3,300 page at 300 dpi.

#include <cstdint>
#include <span>

#include "store/blocks/ScoreBlocks.h"

namespace lyr {

// BuildPage kinds.
inline constexpr int kFirstPage = 0;
inline constexpr int kMiddlePage = 1;
inline constexpr int kLastPage = 2;  // also a single page

// The skeleton of the current conversion's layout in the score; false when
// a score part or a page cannot be inserted. Row 0 ends on page 0, system
// 0, staff 0.
bool MidiToScore_BuildScore(ScoreHeader header);
// One page of the skeleton with its systems and staves; false when the
// page cannot be inserted (a system or staff refused leaves it incomplete).
bool MidiToScore_BuildPage(ScoreHeader header, int kind);

// The page defaults of a 24-byte frame record.
void MidiToScore_InitFrame(std::span<std::uint8_t> frame);
// A staff table of the conversion's staves: the staff count, each staff
// its own part, the staff gap below it (the system gap below the last).
void MidiToScore_InitStaffTable(std::span<std::uint8_t> table);

}  // namespace lyr
