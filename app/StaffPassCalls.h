#pragma once
// The program's runs of the staff passes over a whole score.

namespace lyr {

class CEMFScore;

// Removes the tie ends whose tie begins nowhere before them (the Transpose
// command's first step).
void RemoveOrphanTieEnds(CEMFScore& score);

}  // namespace lyr
