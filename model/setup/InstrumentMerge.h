#pragma once
// Bringing another score's instruments and parts into a score by name.

#include <span>

#include "model/score/InstrumentTable.h"
#include "model/score/VoiceTable.h"

namespace lyr {

class CEMFScore;

// Maps every entry of `source` to an entry of the score's instrument table:
// the first of the entries the table held at the start whose name matches
// without regard to case, else a copy appended. When the table is full the
// entry maps to -1 and, when `overflow` is a table with room, a copy (keeping
// its source index as its own) goes there. `map` needs a place per source
// entry. Answers how many entries found no room.
int MergeInstrumentTable(CEMFScore& score, const CInstrumentTable& source, std::span<int> map,
                         const CInstrumentTable& overflow);

// Maps every part of `source` to a part of the score part row 0 has locked:
// an unused part with the same four voice instruments, name and abbreviation,
// else a copy inserted after the previous part mapped (after the last part
// for parts past the last match); 0 when the score part already has 36 parts.
// Part numbers in the systems' staff tables move up with the inserted parts.
// Row 0 ends on the page and system it started on.
void MapPartsByName(CEMFScore& score, const CVoiceTable& source, std::span<int> map);

}  // namespace lyr
