#pragma once
// Ties of a merged score part made again: the measure copy cannot carry a
// tie whose two notes lie in different measures, so it marks the note the
// tie starts from, and once every measure stands the tie is made to that
// note's partner (in the next measure, or across a system break).

namespace lyr {

class CEMFScore;

// Every note of score part `scorePart` marked by the measure copy is tied to
// its partner on the side its mark tells; every mark is cleared, also where
// no partner was found. Works on cursor row 0; the ties made.
int RelinkMergedTies(CEMFScore& score, int scorePart);

}  // namespace lyr
