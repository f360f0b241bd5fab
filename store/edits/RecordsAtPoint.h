#pragma once
// Finding, deleting, changing and inserting single records at a point of
// cursor row 0's staff: dynamics, tempo words, repeat signs and any record of
// a given type.
//
// Points are page positions packed with x in the low and y in the high 16
// bits; each operation makes them relative to the staff origin. A point hits
// an element when x0 <= x < x1 and y0 <= y < y1 of its box; elements are
// tested from the stream's start and the first hit wins. Results hold the
// record offset in the low 16 bits, or 0xFFFF on failure. Each edit brings
// the staff's MIDI rendering up to date (the whole staff for repeat signs).

#include <cstdint>

#include "store/blocks/ScoreBlocks.h"

namespace lyr {

// The element of `type` hit by the page point on row 0's staff (the row
// stands on it), or null.
std::uint8_t* EmfFindRecordOfTypeAtPoint(ScoreData data, int type, std::int32_t point);

// Deletes the record of `type` hit by the point; a point whose low half is
// 0xFFFF and whose high half is not names the record by the offset in its
// high half instead.
int EmfDeleteRecordOfTypeAtPoint(ScoreData data, int type, std::int32_t pointOrOffset);
int EmfDeleteDynamicAtPoint(ScoreData data, std::int32_t point);
int EmfDeleteTempoAtPoint(ScoreData data, std::int32_t point);
int EmfDeleteRepeatSignAtPoint(ScoreData data, std::int32_t point);
int EmfDeleteTempoMarkAtPoint(ScoreData data, std::int32_t point);

// The record of the kind hit by the point gets the new value (a dynamic its
// velocity, a tempo word its tempo value with it).
int EmfSetDynamicAtPoint(ScoreData data, std::int32_t point, int kind);
int EmfSetTempoAtPoint(ScoreData data, std::int32_t point, int index);
int EmfSetRepeatSignAtPoint(ScoreData data, std::int32_t point, int kind);

// A new record at the point's x. "Repeat last measure" (kind 10) is refused in
// a measure that holds a chord or already such a sign.
int EmfInsertDynamic(ScoreData data, std::int32_t point, int kind);
int EmfInsertTempo(ScoreData data, std::int32_t point, int index);
int EmfInsertRepeatSign(ScoreData data, std::int32_t point, int kind);

// The barlines around the staff-relative x on the row's staff: the offset
// of the first barline right of x (the system end when none) in the high
// half, of the last barline at or left of x (0 when none) in the low half;
// -1 when the row holds no staff.
std::int32_t EmfMeasureAround(ScoreData data, int row, int x);

inline constexpr int kRepeatLastMeasure = 10;

}  // namespace lyr
