#pragma once
// Moving a chord sideways (or up and down) with the records that belong to
// it: its stems and arpeggio move, a beam it starts stretches at the left,
// a beam it ends at the right; its notes and ties stay, as they are placed
// from the stems.

#include <cstdint>

#include "platform/core/Geometry.h"

namespace lyr {

class CEMFScore;

// Moves the chord (or grace chord) at `offset` of the row's staff by
// (dx, dy) with its records, walking on until a record that is not the
// chord's. `redraw` (may be null) grows by every moved box, old and new
// place, and by the ties of the moved stems, in page units. The tag of the
// record the walk stopped at; 0 at the stream's end or when the row holds
// no staff.
std::uint32_t MoveChord(CEMFScore& score, int row, int offset, int dx, int dy, RECT* redraw);

// MoveChord on a chord of row 0 and, when its arpeggio spans two staves, on
// the chord of the other staff joined by it (row 3 is kept).
void MoveChordWithPartner(CEMFScore& score, int offset, int dx, RECT* redraw);

}  // namespace lyr
