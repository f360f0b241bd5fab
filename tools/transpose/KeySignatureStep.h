#pragma once
// The staff step (128 the bottom line, 136 the top line) of the n-th
// accidental of a key signature under a clef: n = 1..7 the sharps in the
// order they are written, n = -1..-7 the flats. 0 for a clef code outside
// 1..10 and for any other n.

namespace lyr {

int KeySignatureStep(int clef, int n);

}  // namespace lyr
