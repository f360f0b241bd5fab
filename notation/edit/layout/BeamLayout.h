#pragma once
// Beam layout and the boxes of single chords and rests.
//
// LayoutBeam sets the stems of a beamed group to one beam line: the line
// from the outer notes, its slope capped at a half, groups whose stems point
// both ways (kneed) tilted or one stem flipped, each stem's end written and
// the line kept in the beam record. Modes: 1 keeps every stem direction;
// 0, 2 and 3 also turn the group's stems whose boxes are empty; 2 (3)
// first flips a rising (hanging) stem that still crosses the line; 0 tilts
// without a budget; 4 keeps the stored line (hand-set ends) and only sets
// the stems and the box.

namespace lyr {

class CEMFScore;

inline constexpr int kBeamKeepDirections = 1;
inline constexpr int kBeamFlipRising = 2;
inline constexpr int kBeamFlipHanging = 3;
inline constexpr int kBeamKeepLine = 4;

// The group whose first chord is at the offset of the row. The chord
// offset; -1 for a negative offset, a group without chord, or a beam record
// of fewer than 2 lines.
int LayoutBeam(CEMFScore& score, int chord, int mode, int row);
// The beam group the stem at the offset of the row belongs to (the chord
// layout's call); what LayoutBeam answers, -1 when the stem has no beam.
int LayoutBeamOfStem(CEMFScore& score, int row, int stem, int mode);

// The box of the chord or rest at the offset of row 0 placed at staff x:
// heads at their steps (notes on the neighbouring staves moved there), the
// stem and its flag (not in mode 5, which leaves the box's empty markers
// for a later union), rests from their glyph with the whole, half and
// multi-measure rests on their lines. The offset; -1 when negative or no chord.
inline constexpr int kChordBoxForUnion = 5;
int LayoutVerticalEvent(CEMFScore& score, int offset, int x, int mode);

}  // namespace lyr
