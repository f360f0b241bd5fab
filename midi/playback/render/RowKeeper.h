#pragma once
// A cursor row kept as a measure render found it: its part, page, system
// and staff with the current staff's records, and the per-staff record
// offsets of all 36 staves; put back by Restore.

#include <array>
#include <cstdint>

#include "store/blocks/BlockLayouts.h"
#include "store/blocks/ScoreBlocks.h"
#include "store/cursor/ScoreCursor.h"

namespace lyr {

class RowKeeper {
public:
    RowKeeper(ScoreData data, int row);
    void Restore() const;

private:
    ScoreData m_data;
    int m_row;
    SavedCursor m_cursor{};
    std::array<std::uint8_t, layout::kMaxStaves * layout::cursor::kStaffEntrySize> m_entries{};
    bool m_hasEntries = false;
};

// Seeks the row to a staff (each index in turn); 1 when every seek held.
int ScoreMidi_SeekStaff(ScoreData data, int row, int scorePart, int page, int system, int staff);

}  // namespace lyr
