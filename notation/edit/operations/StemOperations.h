#pragma once
// The score object's operations behind Edit > Special: flip the selected
// stems, beam the selected notes, split two-note stems into two voices, join
// the voices of neighbouring chords into one chord or split chords apart,
// and the beam repair of a staff. Each works on row 0's score part: on the
// staves that hold selected records, or on every staff of a selected
// system; each changed staff is rendered into MIDI again and row 0 is put
// back. The answer is the number of changes, -1 when a store call failed.

namespace lyr {

class CEMFScore;

int FlipSelectedStems(CEMFScore& score);
// Links made; a stem without flags ends a group, normal and grace chords
// are beamed apart, a selected barline lets a group run across it.
int BeamSelectedNotes(CEMFScore& score);
// Stems of exactly two notes become two stems of one note each (the upper
// note's stem up, the lower one's down).
int SplitSelectedVoices(CEMFScore& score);
// Joins neighbouring selected chords of the same kind: `distance` <= 0 when
// their stems overlap within a quarter plus two of the narrower stem
// widths, > 0 when the gap between them is at most `distance`.
int AlignSelectedChords(CEMFScore& score, int distance);
inline int AlignSelectedChordsTight(CEMFScore& score) { return AlignSelectedChords(score, 0); }
// Every selected stem that is not the first of its chord starts a chord of
// its own; -1 when a system is selected.
int AlignSelectedStems(CEMFScore& score);
// The chords of row 0's score part that hold a selected stem; the largest
// int when a system is selected. Row 0 is put back.
int CountSelectedStemChords(CEMFScore& score);
// Row 0's staff: members whose group lost its head are removed and their
// stems unbeamed; chords with beams of fewer than two stems laid out again.
// The number of members removed.
int RepairRowBeams(CEMFScore& score);

}  // namespace lyr
