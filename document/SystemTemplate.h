#pragma once
// The system template the System Manager writes into the active document
// when it asks for a new score built from it: the staves and voices chosen
// for the new system, five options, and copies of the tables to carry over.
// The new document reads it once and frees the tables it used.

#include <array>
#include <cstdint>
#include <vector>

#include "store/clipboard/SelectionMarks.h"

namespace lyr {

struct SystemTemplate {
    std::vector<int> staves;             // one value per staff of the new system (non-zero: kept)
    // Per staff, the System Manager's voice marks as the part copy takes them
    // (non-zero: the copy leaves that voice out).
    std::vector<VoiceMask> voiceDrops;
    // The third option carries the instrument table over, the fourth the
    // staff-type table; the others belong to the System Manager.
    std::array<int, 5> options{};
    std::vector<std::uint8_t> staffTable;    // 440 bytes (entries by staff index), empty when not given
    std::vector<std::uint8_t> partTable;     // 7,136 bytes
    std::vector<std::uint8_t> staffTypes;    // 98 bytes, as the score data holds the table
    std::vector<std::uint8_t> instruments;   // 13,320 bytes
};

}  // namespace lyr
