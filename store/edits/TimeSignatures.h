#pragma once
// Time signature records ("tmsg") inserted as a column on every staff of
// cursor row 0's system, replaced and deleted at a page point.
//
// Results hold the record offset in the low 16 bits, 0xFFFF on failure.
// Row 3 is scratch. Numerator 0 means a symbol: 0 over 4 is common time, 0
// over 2 cut time.

#include <array>
#include <cstdint>

#include "store/blocks/BlockLayouts.h"
#include "store/blocks/ScoreBlocks.h"

namespace lyr {

struct TimeOfTool {
    int numerator = 0;
    int denominator = 0;
};
// The time signature of a palette tool (string id 16474 to 16481: 0/4, 0/2,
// 2/2, 2/4, 3/4, 4/4, 3/8, 6/8); the general tool 16497 takes the custom
// values given. False for any other id.
bool TimeSignatureForTool(int toolId, int customNumerator, int customDenominator, TimeOfTool& time);

// Per-staff x offsets of a column (by staff index).
using StaffOffsets = std::array<std::int16_t, layout::kMaxStaves>;

// A column at the page point on every staff of the system, behind the
// barline, clef and key signature before the point; `flags` is or-ed into
// each record's flags byte (the hidden bit). Nothing is inserted unless every
// staff has a place; a staff without room takes back the others. The first
// time signature of the score sets the score's tempo beat unit. The offset on
// the staff the operation started on.
int EmfInsertTimeSignaturesAllStaves(ScoreData data, std::int32_t point, const StaffOffsets& offsets, int numerator,
                                     int denominator, int flags);
// The same with every offset 0.
int EmfInsertTimeSignatureAtPoint(ScoreData data, std::int32_t point, int numerator, int denominator, int flags);

// Takes out the column whose time signature the point hits and inserts the
// new one there.
int EmfReplaceTimeSignatureAtPoint(ScoreData data, std::int32_t point, int numerator, int denominator, int flags);

// Deletes the time signature at the point's x on every staff of the system;
// the last staff's result.
int EmfDeleteTimeSignatureAtPoint(ScoreData data, std::int32_t point);

}  // namespace lyr
