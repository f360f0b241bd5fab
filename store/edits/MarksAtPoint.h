#pragma once
// Marks and spanners at a point of cursor row 0's staff: ties, trill lines,
// slurs, hairpins and alternative endings as a start record of type t and an
// end record of type t + 1 that share a pair id (the word after the box), a
// value byte and, for trills, slurs and hairpins, a voice word.
//
// Rectangles are four page coordinates x0, y0, x1, y1 (drag start and end);
// the operations make them relative to the staff origin. Results are
// (end offset << 16) | start offset, or -1.

#include <cstdint>

#include "store/blocks/ScoreBlocks.h"
#include "store/records/Rect16.h"

namespace lyr {

// A fresh pair id from the store's id counter.
std::uint16_t EmfNextPairId();

// The pair of a mark of `type` whose start box meets the rectangle, or, when
// the rectangle's first three values are -1, whose record lies at the offset
// given as the fourth value. An end record found leads back to its start by
// type and pair id, a start forward to its end.
std::int32_t EmfFindMarkSpan(ScoreData data, const CShortRect& rect, int type);

// Makes a mark pair over the rectangle. Two marks of a type other than slurs
// never stack on one rectangle. Slurs and hairpins (and trills with
// `selection`) are bound to the selected chords unless the score part's flags
// byte has bit 3 set. When the end record cannot be made, the start record is
// taken out again.
std::int32_t EmfInsertMark(ScoreData data, const CShortRect& rect, int type, int value, bool updateMidi,
                           bool selection, int hairpinSide);

// Deletes the pair EmfFindMarkSpan finds; `value` is not looked at.
std::int32_t EmfDeleteMarkAtPoint(ScoreData data, const CShortRect& rectOrOffset, int type, int value);

// Deletes the pair and makes it again over the same rectangle; -1 when
// there was nothing to replace.
std::int32_t EmfReplaceMarkAtPoint(ScoreData data, const CShortRect& rect, int type, int value, bool updateMidi);

// The rectangle form that names a mark by the offset of one of its records.
constexpr CShortRect MarkAtOffset(int offset) { return {-1, -1, -1, static_cast<std::int16_t>(offset)}; }

}  // namespace lyr
