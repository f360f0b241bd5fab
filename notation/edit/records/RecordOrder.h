#pragma once
// Keeping the records of a staff stream in x order: a record placed or
// moved by an edit is rotated to the first place whose record lies right of
// it, behind the staff's opening signatures and whole chords.

#include <cstdint>

namespace lyr {

class CEMFScore;

// Exchanges the adjacent blocks of `p` and `q` bytes at `bytes` in place by
// following the rotation's cycles (p + q byte moves, no buffer). 0 when p
// or q is not positive, else 1.
int RotateBlock(std::uint8_t* bytes, int p, int q);

// Moves `count` whole records starting at `offset` of the row's staff so
// that they stand in front of the record at `target` (bytes between the two
// are rotated). The records' new offset; -1 when either offset is not a
// record of the stream.
int MoveRecordBlock(CEMFScore& score, int row, int offset, int count, int target);

// Moves the record at `offset` of the row's staff to its place in x order.
// `partner` is the pedal ("pedd") of a pedal change mark ("ped^"), -1 when
// not known (it is then found from the mark). With `refresh` the staff's
// playback is rendered again after a move. The new offset; 0 when the
// record stays; -1 for -1, for chords and the records that belong to them
// (stems, notes, beams, tuplets, ties, arpeggios) and for records without a place.
int MoveRecordIntoOrder(CEMFScore& score, int row, int offset, int partner, int refresh);

}  // namespace lyr
