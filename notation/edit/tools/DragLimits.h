#pragma once
// Where a record dropped by the tool drag may stay: inside its staff, and
// for chords, grace chords, clefs and signatures between their neighbours.
// Also moving a run of records inside a staff stream, a chord's box grown by
// a rectangle, and the ends that keep a slur clear of the chords.

#include <cstdint>

#include "platform/core/Geometry.h"

namespace lyr {

class CEMFEditScore;
class CEMFScore;

// The dragged record of `score` (cursor row 0): 1 when it may stay where it
// is; 0 with the horizontal correction that brings it back inside in
// `correction` (when given; without it the first violation answers). 0 when
// nothing is dragged or row 0 holds no staff.
int CheckDragLimits(CEMFEditScore& score, POINT* correction = nullptr);

// Moves the `count` records starting at `offset` of the row's staff so that
// they stand in front of the record at `target`. 1 when moved; 0 when a
// count or offset is not positive, the target is no record, the run reaches
// the stream's end or the target lies inside the run.
int MoveRecordRun(CEMFScore& score, int row, int offset, int target, int count);

// A chord or grace chord record's box united with `rect`; false for any
// other record.
bool GrowChordBox(std::uint8_t* record, const RECT& rect);

// The record's box on row 0 in page units; 0 when there is none.
int RecordPageRect(CEMFScore& score, int offset, RECT* out);

// The x of a slur's start and end that keep its ends clear of the chords
// of the row's staff (staff units).
int SlurStartX(CEMFScore& score, int row, int offset);
int SlurEndX(CEMFScore& score, int row, int offset);

}  // namespace lyr
