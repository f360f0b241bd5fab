#pragma once
// Selection that follows spanners: the notes a tie or slur covers, the
// tuplet records kept in step with their stems' selection; and a stem's
// tie removed.

#include "platform/core/Geometry.h"

namespace lyr {

class CEMFScore;

// Selects what the spanner at `offset` of the row's staff covers: for a tie
// the notes of its chain (the chords' boxes counted), for any other spanner
// every chord ("vrte") whose x lies between its ends, with its stems. The
// number selected + 1; `rect` (when given) the union of the chord boxes in
// page units. The score's selection count goes up by each selection.
int SelectSpannedNotes(CEMFScore& score, int row, int offset, RECT* rect);

// On every marked staff of every system of the row's page: a selected
// "tupl" behind an unselected stem loses its selection, and the "tup~"
// members (behind selected stems) of the selected tuplets are selected. 1.
int SyncTupletSelection(CEMFScore& score, int row);

// The tie of the stem at `stem` removed (the playback rendered again); the
// stem handle's answer.
int RemoveStemTie(CEMFScore& score, int row, int stem);

}  // namespace lyr
