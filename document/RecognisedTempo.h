#pragma once
// The tempo of a recognised score: the recognition measures it in quarter
// notes, so a score that starts in 4/2 (half notes as beats) gets half of it.

namespace lyr {

class CEMFScore;

// Halves the score's tempo when its first score part starts in 4/2.
void HalveTempoOfFourTwo(CEMFScore& score);

}  // namespace lyr
