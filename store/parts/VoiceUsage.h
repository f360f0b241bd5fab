#pragma once
// Which voices of which parts have notes: a voice of a part is in use when a
// staff of that part has a non-zero stem counter for it.

#include <array>
#include <cstdint>

#include "store/blocks/ScoreBlocks.h"

namespace lyr {

// [part][voice]: 1 when in use.
using VoiceUsageTable = std::array<std::array<std::uint8_t, 4>, 36>;

// Zeroes the table and marks the voices in use on the staves of a score part
// (0..count-1 of the score), or of one system of it. The part of a staff is
// byte 1 of its entry in the system's staff table; a part number of 36 or more
// fails (0). No cursor row moves; `row` (0..3) is only checked.
int EmfPartVoiceUsage(ScoreData data, int row, int scorePart, VoiceUsageTable& usage);
int EmfSystemVoiceUsage(ScoreData data, int row, int scorePart, int page, int system, VoiceUsageTable& usage);

}  // namespace lyr
