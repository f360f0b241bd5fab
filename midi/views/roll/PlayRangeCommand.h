#pragma once
// Set Play Range: the document's play range as measure numbers for the
// dialog, and the dialog's choice back as the range's start and end ticks.

#include <cstdint>

namespace lyr {

class CMeasureTable;
class CMidDoc;

// Measure numbers from 1; 0: no mark.
struct MeasureSpan {
    int from = 0;
    int to = 0;
};

// The span of a play range (2147483647: a mark not set). Only an end set
// gives from 1; an end not after the start gives no "to".
MeasureSpan MeasureSpanOf(const CMeasureTable& measures, std::int32_t start, std::int32_t end);
// The play range of a span: from measure 1 (or none) leaves the start
// unset, a "to" before "from" or past the song the end.
void RangeOfSpan(const CMeasureTable& measures, const MeasureSpan& span, std::int32_t& start, std::int32_t& end);

// Runs the dialog on the document's play range and applies its choice: the
// loop flag, the range, the ruler's marks repainted. False when cancelled.
bool SetPlayRangeFromDialog(CMidDoc& doc);

}  // namespace lyr
