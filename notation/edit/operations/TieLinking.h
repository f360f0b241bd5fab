#pragma once
// Making and removing ties between notes: the partner a tie from a note
// reaches in its system, the tie records and marks put in for it (within a
// system or across a system break), and the removal of the tie at a note.
// Everything works on cursor row 0 of the score object.

#include "notation/edit/operations/Ties.h"

namespace lyr {

class CEMFScore;
class CStemScan;

// Where a new tie's records went: the "tieb" and the "tie-" offsets, and for
// a tie across a system break the staff index of the "tie-" in the next
// system. All -1 until set.
struct TieLinkOffsets {
    int start = -1;
    int end = -1;
    int nextStaff = -1;
};

// Ties the left scan's note to its partner: in this system (the right scan's
// note when it stands on one, else the partner found) or, failing that, in
// the next system. `direction` < 0 asks for the other side; with `byPitch`
// the side follows the note's height. 1 when a tie exists afterwards (also
// when the note started one already), 0 when none could be made; a failed
// attempt leaves neither record nor mark behind. Row 0 ends where it was.
int LinkStems(CEMFScore& score, const CStemScan& left, CStemScan& right, int direction, TieLinkOffsets* out,
              int byPitch);

// Removes the tie that starts at (or else ends at) the note at `noteOffset`
// of row 0. Non-zero when a tie was removed.
int RemoveNoteTie(CEMFScore& score, int noteOffset);

}  // namespace lyr
