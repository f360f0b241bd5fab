#pragma once
// The "Tie" and "Multiple Tie" tools of the palette, by edit mode: ties made
// at the note (or every note of the chord) under a click, removed there, or
// a tie start taken up for reshaping.

namespace lyr {

class CEMFEditScore;

// `tool` is the palette tool, (x, y) the page point on cursor row 0's staff.
// Insert and Change: 4 when a tie was made, else 0; Edit Shape: 2; Delete by
// Group: 4 when a tie was removed, else 0. Other tools or modes: 0. A held
// right button asks for the other side.
int TieToolClick(CEMFEditScore& score, int tool, int x, int y);

}  // namespace lyr
