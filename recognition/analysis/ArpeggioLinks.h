#pragma once
// Joining the arpeggio records of neighbouring staves of a system that carry
// the same identifier into one arpeggio over both staves: both learn the
// pair of staves they span, a common horizontal extent, and the far end of
// the other in their own staff's coordinates. The NIFF import calls it for
// the current system of cursor row 0 once the system's staves are built.

namespace lyr {

class CEMFScore;

// Where an arpeggio record stands: a staff of the current system and the
// record's offset in its stream. The staff's block is not held: the record
// is found again through the place before it is read or written.
struct ArpeggioPlace {
    int staff = -1;
    int offset = -1;
    bool Found() const { return offset >= 0; }
};

// The first 'arpg' record with identifier `id` in staff `staff` of the
// current system of row 0; none when the staff is outside the system.
// Row 0 is left where it was.
ArpeggioPlace FindArpeggioRecord(const CEMFScore& score, int id, int staff);

// Links the arpeggios of every pair of neighbouring staves of the current
// system of row 0; row 0 is left where it was. Answers 1.
int LinkArpeggiosAcrossStaves(const CEMFScore& score);

}  // namespace lyr
