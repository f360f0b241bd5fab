#pragma once
// The rhythmic-group tools of the palette ("Duplet" to "Septuplet" and
// "Custom Rhythmic Group"): a tuplet made over the chords of a dragged
// rectangle, removed, or put back after a drag.

#include "platform/core/Geometry.h"

namespace lyr {

class CEMFEditScore;

// The tuplet number and the count it takes the time of, for a tuplet tool;
// false for another tool. The custom group's numbers come from the palette.
bool TupletToolNumbers(int tool, int& tuplet, int& normal);

// By edit mode on cursor row 0's staff, `rect` in page units as dragged
// (its top below its bottom when dragged upward): Insert makes the tuplet
// (its bracket below the notes when dragged upward), Delete by Group removes
// the tuplet under the first corner with its members, Edit Shape puts a
// dragged tuplet that lost its members back in its box. 2 when something
// changed, else 0.
int TupletToolClick(CEMFEditScore& score, int tool, const RECT& rect);

}  // namespace lyr
