#pragma once
// An accidental tool's click that found no note at its point: the accidental
// goes to the note of row 0's staff whose head lies nearest the point.

namespace lyr {

class CEMFScore;

// The accidental byte `code` (128 sharp, 192 double sharp, 32 flat, 48
// double flat, 8 natural, each + 4 in parentheses) given to the note of row
// 0's staff whose head centre lies nearest the page point (the first of
// equal distances; heads drawn on a neighbouring staff do not count); the
// staff's playback is rendered again from it. The note's offset, -1 when
// the staff has none.
int PlaceAccidentalNearPoint(CEMFScore& score, int code, int x, int y);

}  // namespace lyr
