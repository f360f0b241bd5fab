#pragma once
// The Guitar Chord dialog as the program runs it: for the guitar-chord
// handle (inserting a chord, its properties, command 149, a look-up by name
// in library mode) and for the guitar-chord tool's property editing.

namespace lyr {

class CGuitarChordElement;

// The tool's property editing of a chord in the score: the Guitar Chord
// dialog on its record; true when OK wrote the result into the record
// (its box and anchor word kept).
bool RunGuitarChordToolDialog(CGuitarChordElement& chord);

}  // namespace lyr
