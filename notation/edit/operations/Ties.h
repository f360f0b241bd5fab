#pragma once
// Ties: a 42-byte "tieb" behind the note where a tie begins and a "tie-"
// behind the note where it ends (perhaps in the next system), with one
// identifier and one curve (four points from byte 22, relative to the staff
// origin, and their bounding box). Here: the tie's curve, the tie record
// behind a note, the side a curve bends to, and the note a tie reaches in
// the next system.

#include <array>
#include <cstdint>

#include "platform/core/Geometry.h"

namespace lyr {

class CEMFScore;
class CStemScan;

// Shapes the tie between the page points (x1, y1) and (x2, y2) below or
// above the notes, on cursor row 0's staff: the start record when
// `startOffset` is positive, else the end record; with both given the end
// becomes a copy of the start (its tag ending in '-'). The offset shaped; -1
// when neither offset names a record, or the record there is shorter than a
// tie or the staff has no line spacing.
int ShapeTie(CEMFScore& score, int startOffset, int endOffset, int x1, int y1, int x2, int y2, int below);

// The four curve points (start, controls, end) into a 42-byte slur or tie
// record and their bounding box as its box.
void WriteCurvePoints(std::uint8_t* record, const POINT (&points)[4]);

// The "tieb" (startFlag set) or "tie-" following the note at `noteOffset` of
// the row's staff within 60 bytes of the note; -1 when there is none or the
// record there is no note.
int FindNoteTie(CEMFScore& score, int row, int noteOffset, int startFlag);

// For a "slur", "slu-", "tieb" or "tie-" record: 1 when the curve bends down
// (its control points below the line from start to end), 0 when up; 0xFFFF
// for a record of another tag.
int CurveBendsDown(CEMFScore& score, int row, int offset);

// Per-voice counters of the tie search, shared with stem linking.
using TieVoiceCounters = std::array<int, 4>;

// Where a tie from the start scan's note lands in the next system (or the
// first system of the next page): in the staff of the same part, within 32
// stems and the next measure, a note of the same staff step, of the same
// voice at once or of another voice as the counters allow
// (`sameVoiceOnly` keeps to the start's voice). 1 with `target` on it and
// cursor row 0 on its staff, else 0 with row 0 where it was.
int FindTieTargetStem(CEMFScore& score, const CStemScan& start, CStemScan& target, TieVoiceCounters& counters,
                      int sameVoiceOnly);

// The same search within the start's own system: forward in row 0's staff
// from the left scan's note (at most 32 stems ahead, not past the next
// measure, the left chord passed over). 1 with `right` on the partner note,
// else 0 (also when the left scan stands on no note).
int FindTiePartner(CEMFScore& score, const CStemScan& left, CStemScan& right, TieVoiceCounters& counters,
                   int sameVoiceOnly);

}  // namespace lyr
