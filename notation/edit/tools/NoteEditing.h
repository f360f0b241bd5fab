#pragma once
// Note editing on existing stems (the note-editing modes and the Cluster
// tool): a note added to the stem under a click, the chord there laid out
// again around the step clicked, or the note there removed.

namespace lyr {

class CEMFEditScore;

// By the edit mode at the page point (x, y) of row 0's staff: Insert adds a
// note at the point's pitch to the stem there (2, or 4 when the stem's ties
// had to go first), Change lays the chord there out again (2), Delete by
// Group removes the note there (3 with a system undo step, 2 with a staff
// step, 4 with a whole-score step). 0 when nothing was done or on a one-line
// staff.
int EditNoteAtPoint(CEMFEditScore& score, int x, int y);

}  // namespace lyr
