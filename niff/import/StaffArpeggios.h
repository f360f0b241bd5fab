#pragma once
// Arpeggios that reach over two staves: a file gives each staff its own
// arpeggio record with a shared ID; the pair is made one spanning arpeggio.

namespace lyr {

class CEMFScore;

// For every staff of row 0's system after the first, each arpeggio whose ID
// equals one on the staff above is joined with it: both name the two staves
// (bytes 18 and 19), take the mean left and right, and reach from the upper
// one's top to the lower one's bottom (each in its own staff's coordinates).
// Row 0 is left on the system.
void JoinStaffArpeggios(CEMFScore& score);

}  // namespace lyr
