#pragma once
// Bringing the rendering of one staff line up to date between two records,
// after an edit whose effect runs on past its own measure: a clef, key or
// time signature (until the next one), a slur, hairpin, ottava or trill, a
// barline or repeat sign. The boundaries of the span get new measure
// anchors and its measures are rendered again in order, each handing its
// running state to the next, without rebuilding the rest of the score.

#include "store/blocks/ScoreBlocks.h"

namespace lyr {

// A record of the staff line: its offset in its staff, its system and page
// (indices within the score part) and the score part.
struct SpanPlace {
    int offset = 0;
    int system = 0;
    int page = 0;
    int scorePart = 0;
};

// An end offset with this bit set (or negative) runs the span to the end of
// the staff line: the end anchor is open.
inline constexpr int kSpanToLineEnd = 0x8000;

// Renders again the measures of staff `staff` (with `byPart`: the staff of
// part number `staff`) from the measure holding `start` to the boundary at
// or after `end`. A negative start offset stands for the place of a record
// just deleted: the span always starts at the boundary before it. 1 when the
// span was rendered (or, out of sync, the whole score was); 0 with
// synchronisation off, for start and end in different score parts, or for a
// start or end place that does not exist (undo recording as it was). The row
// is left on the staff line.
int ScoreMidi_UpdateSpan(ScoreHeader header, ScoreData data, int row, int staff, const SpanPlace& start,
                         const SpanPlace& end, bool byPart);

}  // namespace lyr
