#pragma once
// The system merge: the gap segments of all gaps of a system, projected into
// the frame of the system's first stave, sorted by x and with duplicates
// removed, become the system's barline candidates in the SpaceBarLines slot
// of its first stave.

namespace lyr {

struct BarlineTable;
struct PageStaveTable;

// For every system of the page (a stave without the 0x08 link followed by
// the staves that have it) except a single stave that is the last of the page:
// writes the stave table's slope terms, left and right shifts and the first
// stave's projection mode, and merges the systems' gap records. A first stave
// holds at most 149 merged records; further candidates are dropped.
void MergeSystemGapBarlines(PageStaveTable& table, BarlineTable& gaps);

// The number of columns over which the top line of the stave moves by one
// row, signed; `level` when it does not move.
int StaveSlopeTerm(const PageStaveTable& table, int stave, int level);

}  // namespace lyr
