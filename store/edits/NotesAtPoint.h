#pragma once
// Note input at a point of cursor row 0's staff: a note, a rest or a
// multi-measure rest as a new stem of the chord under the point or of a new
// chord; a note added to the stem under a point or moved to another pitch;
// a record attached behind a note.
//
// Page points are packed x low, y high; the operations make them relative
// to the staff origin (x) and top line (y). Results hold the chord offset
// (or the record offset named) in the low 16 bits, 0xFFFF on failure. Each
// edit keeps the staff's per-voice stem counters and neighbour note counts,
// and brings the staff's MIDI rendering up to date. A refusal leaves the
// stream unchanged. Row 3 serves as scratch and is left where the operation
// leaves it; the caller opens and closes the undo step.

#include <cstdint>

#include "store/blocks/ScoreBlocks.h"
#include "store/records/Rect16.h"

namespace lyr {

// A full chord refuses another stem with this.
inline constexpr int kChordFull = 0xFFFE;

// Stem placement: 0 or more appends the new stem after the chord's last;
// a value whose low byte is negative places it by direction and pitch.
inline constexpr int kPlaceByPitch = -1;

// Writes a note (noteFlag 1) or a rest (0) as a new stem of the chord whose
// note column the point is on, or of a new chord at the point's x. `stemBits`:
// 0x01 own flags or 0x02 flagged (a beam record follows), with 0x04 down or
// 0x08 up; `beamCounts` is kept for a flagged stem only. With `beamJoin` a
// flagged note joins the beam of a neighbouring chord (backward when the
// beam counts have a high nibble and no low nibble, else forward). A
// duration code with bit 0x80 writes a multi-measure rest of that many
// measures instead (`dots` is then its width). kChordFull for a chord that
// already has 4 stems; a grace chord is never joined; at the score part's
// voice limit bit 7 of its limit byte is set and the note refused.
int EmfPutNoteAtPoint(ScoreData data, std::int32_t point, int duration, int dots, int stemBits, int noteFlag,
                      int beamCounts, int stemPlacement, int beamJoin);

// A multi-measure rest (stem code 0x80 | count) in the middle of the empty
// measure at the point's x on every staff of row 0's system; refused unless
// the measure holds only spanners and texts on every staff. The measures of
// the score part are numbered again. The chord offset on row 0's staff.
int EmfPutMultiRest(ScoreData data, std::int32_t point, int code, int width);

// False where a multi-measure rest stands at the point's x (or no record is
// there at all); true where a note may go.
bool EmfCheckNoMultiRestAt(ScoreData data, std::int32_t point);
// False inside a measure that holds a measure-repeat sign.
bool EmfCheckNoRepeatBar(ScoreData data, std::int32_t point);

// Sets the rectangle's left and right to the note-head column of row 0's
// current chord (its first stem's left, one or two head widths wide). 1, or
// 0 when the chord has no stem.
int EmfChordColumn(ScoreData data, CShortRect& rect);

// Where a new stem goes among the stems of the row's current chord, by
// direction and pitch of the staff-relative point: the offset (the row's
// current stem and record), or 0xFFFF when a stem of the same direction
// already holds that pitch or a note's stem bits name no direction.
int EmfSeekStemPlace(ScoreData data, int row, std::int32_t staffPoint, int stemBits, int noteFlag);

// The chord and stem a note added at the point joins (row 0's chord and
// stem); `filter` non-zero takes only stems of that duration code. The stem
// offset, or 0xFFFF.
int EmfFindStemForNote(ScoreData data, std::int32_t point, int filter);

// Adds a note at the point's pitch to the stem under the point; refused for
// a rest, a stem of 8 notes, a pitch the stem holds or (with `filter`) a
// stem of another duration code. The chord offset.
int EmfAddNoteToChordAtPoint(ScoreData data, std::int32_t point, int filter);
// The same for the stem the cursor row 0 stands on (as a note put or added
// leaves it), wherever the point lies: the chord offset.
int EmfAddNoteAtPoint(ScoreData data, std::int32_t point, int filter);

// Moves the note under `from` to the pitch under `to`; refused when the
// pitch does not change or another note of the stem holds it. Ties of the
// note reaching into a neighbouring system are repaired. The chord offset.
int EmfMoveNoteToPoint(ScoreData data, std::int32_t from, std::int32_t to);

// The staff step of the point on row 0's staff or, outside it, on the staff
// above (placement 0x20) or below (0x10). `placement` comes in as the
// preferred placement and goes out as the one taken; 0xFFFF when row 0
// holds no staff.
int EmfStepWithNeighbours(ScoreData data, std::int32_t point, int& placement);

// Inserts a record of `type` (`size` must be its size) right after the note
// under the point, or at `note`, and the note's ties, on row 0's staff of
// the current score. The record offset.
int EmfInsertAfterNoteAtPoint(std::int32_t point, int size, int type);
int EmfInsertAfterNote(int note, int size, int type);

}  // namespace lyr
