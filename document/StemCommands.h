#pragma once
// The stem, beam and voice commands of the score document (Edit > Special,
// Join Voices, and the score view's Default Voices and voice buttons): the
// selection test, the undo step and the redraw around the score object's
// operations; with no stem selected, Flip Stem sets the forced stem
// direction for new notes instead.

namespace lyr {

class CEMFDoc;

// The join distance Join Voices remembers while the program runs (not saved).
int& JoinVoicesDistance();

// Vertical alignment of the selected chords of row 0's score part with a
// distance (0: stems that overlap); the chords joined or split.
int AlignVoices(CEMFDoc& doc, int distance);

void MapStemCommands(CEMFDoc& doc);

}  // namespace lyr
