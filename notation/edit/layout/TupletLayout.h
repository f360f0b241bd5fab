#pragma once
// Tuplet brackets: the box and slope of a "tupl" record from the chords it
// spans, and the stacking of tuplets that overlap so that their brackets
// keep clear of each other. Byte 29 of a "tupl" holds the side (bit 7 set:
// below the notes) and the stacking level (bits 0-6, 0 nearest the notes).

#include <cstdint>
#include <vector>

namespace lyr {

class CEMFScore;

// Lays out the "tupl" at the offset of the row: the bracket from the first
// to the last chord's stem, along their beam when they have one, above or
// below the staff, moved out by its level, or between the heights set by
// hand. The tuplet's offset; -1 for a negative offset or a tuplet without chord.
int LayoutTuplet(CEMFScore& score, int offset, int row);
// The same for the tuplet with this id (its "tupl" record), -1 when the row's staff has none.
int LayoutTupletById(CEMFScore& score, int row, int id);
// The stacking level of the "tupl" at the offset: the number of the other
// tuplets beside it on its side of the staff that do not cover its whole
// width, written into bits 0-6 of its byte 29; -1 when no other tuplet
// meets it (the level is written all the same).
int StackTuplet(CEMFScore& score, int row, int offset);
// Every tuplet of the row's staff that meets another, as overlap count << 16
// | offset, sorted by the count; each gets the level of its count's rank.
// The number of entries.
int CollectRowTuplets(CEMFScore& score, int row, std::vector<std::int32_t>& entries);
// Collects the row's overlapping tuplets and lays each out on that row; the number collected.
int LayoutRowTuplets(CEMFScore& score, int row);
// Sort order of the entries: by the overlap count in the high 16 bits.
int CompareTupletKeys(std::int32_t a, std::int32_t b);

}  // namespace lyr
