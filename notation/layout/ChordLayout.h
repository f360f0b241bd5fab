#pragma once
// Lays a chord out again after any change: the stems place their heads, the
// voices are spread, the chord's box is rebuilt from stems, heads, dots,
// marks and accidentals, the accidentals go into columns and the arpeggio,
// beam and tuplet on the chord are brought up to date.

namespace lyr {

class CEMFScore;

// Modes: 1 for edits and the flat score-building calls; 5 for recognition,
// which spreads no voices and touches no beam or tuplet. The chord's offset,
// or -1 when the record is no "vrte"/"grcn" or the chord has no stem.
int LayoutChord(CEMFScore* score, int offset, int mode, int row, int arrangement);

// From row 0's current record to the system end: lays out every chord (all
// non-zero) or the selected ones, then reshapes the slurs passing over a
// chord it laid out. The chords laid out in the low 16 bits, or -1 there
// when a chord layout or a slur reshape fails.
// The accidental glyph of a note's accidental code (normal or grace), -1.
int AccidentalGlyph(int code, bool grace);
// The flat glyphs (plain, in parentheses, normal or grace) that sit a
// quarter of their height higher than the other accidentals.
bool IsRaisedFlatGlyph(int glyph);

int RelayoutRowChords(CEMFScore* score, int all, int mode, int arrangement);

}  // namespace lyr
