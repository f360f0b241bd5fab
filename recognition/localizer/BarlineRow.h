#pragma once
// The staff's barline row as page analysis leaves it: header word 0 counts
// the records plus one (records 1 … count − 1), so the staff's last entry,
// the one whose measure ends at the staff's right end, is count − 1.

#include "recognition/analysis/BarlineTables.h"

namespace lyr {

inline int LastBarlineEntry(const BarlineSlot& row) { return row.Count() - 1; }

}  // namespace lyr
