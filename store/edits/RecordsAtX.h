#pragma once
// Finding the place of a staff-relative x in a staff's stream and making a
// new record there, and stepping over the structural elements (types 0 to
// 15: barlines, clefs, signatures, chords, system begin and end).
//
// A record's position is its box left plus its anchor word; records of a
// stream stand in the order of their positions. Row functions take the
// score data block (null: the active one of the current score) and a cursor
// row 0..3 standing on a staff.

#include <cstdint>

#include "store/blocks/ScoreBlocks.h"

namespace lyr {

// The first element whose position is at or right of x (an element without
// a position counts as -1); the system end when its position plus the snap
// distance reaches x. Null, with the row unmoved, when the stream's first
// record lies right of x or nothing qualifies; else the row stands on it.
std::uint8_t* EmfSeekElementAtX(ScoreData data, int row, int x);

// Makes a record of `type` in front of the element EmfSeekElementAtX finds:
// tag and size byte from the type table, and for a boxed type the box x -
// snap to x + snap, 0 to the staff height, anchor snap (position x). `size`
// must be the type's size. The offset of the new record (the row's current
// record), or -1.
int EmfNewRecordAtX(ScoreData data, int row, int x, int size, int type);

// Steps to the next element, passing over marks (types 16 to 47) whose
// position lies left of x; null at the stream's end.
std::uint8_t* EmfNextStructuralElement(ScoreData data, int row, int x);
// Steps back to the previous element of type 0 to 15; null when there is none.
std::uint8_t* EmfPrevStructuralElement(ScoreData data, int row);

}  // namespace lyr
