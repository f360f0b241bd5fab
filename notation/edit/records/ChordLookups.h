#pragma once
// Small lookups on one cursor row that editing and the views share: the
// chord, stem and note that own a record, the row put on them, the voice
// word of both records of a spanner, the stem under a point with the rows
// kept, and the measures that hold selected records (the playback console
// and the document's commands play or act on them).
//
// Offsets are in the row's staff stream; 0 stands for "none" in the outputs.

#include "platform/core/Geometry.h"

namespace lyr {

class CEMFScore;

// Walks the row's staff from its first record to the first record at or
// after `offset`, keeping the last chord, stem and note met (a chord clears
// stem and note, a stem clears the note). That record's offset, negative when
// the staff ends before it.
int FindChordAt(CEMFScore& score, int row, int offset, int* chord, int* stem, int* note);
// FindChordAt, and the row's current chord, stem and note become the ones found.
int SetCursorToRecord(CEMFScore& score, int row, int offset);
// The first note of the chord at `chord` (its stem in *stem): its offset; 0
// when the record is no chord or another chord comes first (outputs
// cleared); negative at the end of the staff.
int FindChordNote(CEMFScore& score, int row, int chord, int* stem, int* note);
// Writes `value` into the 16-bit word at byte 20 of both records of the
// spanner of record type `type` (19 tie, 21 trill, 25 hairpin, ...) whose
// record stands at `offset` of cursor row 0's staff. 1, or 0 when not found.
int SetWordOfPairAtPoint(CEMFScore& score, int offset, int type, int value);
// The stem under a page point of cursor row 0's staff (the store's chord
// hit test), rows 0 and 3 kept; -1 when none.
int EditChordAtPoint(CEMFScore& score, POINT point);

// The measures holding selected records (or lying in a wholly selected
// system) in the systems of the row's page: highest << 16 | lowest, 0 when
// none. The row ends where it was.
int SelectedMeasureRange(CEMFScore& score, int row);
// The same over the row's current staff alone.
int SelectedMeasureRangeInStaff(CEMFScore& score, int row);

}  // namespace lyr
