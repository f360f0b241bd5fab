#pragma once
// Measure numbers of the barlines of a score part, and whole rests in the
// measures that recognition left empty.

#include <cstdint>
#include <span>

#include "store/blocks/ScoreBlocks.h"

namespace lyr {

// Gives every barline of the score part the number of the measure that
// begins at it (stored negated for a start-repeat barline right behind the
// opening signatures and for a barline that closes its system) and sets its
// key to its x. Controller points keyed by measure follow the new numbers.
// Row 3 walks. 1, or 0xFFFF when there is no such score part.
int EmfNumberMeasures(ScoreData data, int scorePart);

// The same after an edit of the barlines of one system (at `page`, `system`
// of the score part): the systems before it that owe numbers are numbered,
// then that system, from the number they carry; the later systems owe their
// numbers from then on (see EmfEnsureMeasureNumbers). Row 3 walks.
// 1, or 0xFFFF when there is no such score part.
int EmfNumberMeasuresFrom(ScoreData data, int scorePart, int page, int system);

// Numbers the systems of the score part that owe their numbers, as far as the
// system at `page`, `system` (and no further), as EmfNumberMeasuresFrom would
// have numbered them at once; the walk also ends where the numbers settle.
// Row 3 keeps its place. Readers that want the numbers of a whole score
// part ask with `page` and `system` past its end. Cheap when nothing is owed.
// 1, or 0xFFFF when there is no such score part.
int EmfEnsureMeasureNumbers(ScoreData data, int scorePart, int page, int system);
// The same for every score part of the score, as far as each one's end:
// what whole-score readers (saving, copying, undo versions) ask first.
void EmfEnsureAllMeasureNumbers(ScoreData data);
// The same as far as the system cursor row `row` stands on (the whole score
// when the row stands higher).
void EmfEnsureRowMeasureNumbers(ScoreData data, int row);

// The one way to read a barline's measure number and key: `record` is a
// barline reached through cursor row `row`, whose system's numbers are
// brought up to date first.
int EmfBarlineMeasure(ScoreData data, int row, std::span<const std::uint8_t> record);
int EmfBarlineKey(ScoreData data, int row, std::span<const std::uint8_t> record);

// Puts a whole rest into every empty measure of row 0's score part (from the
// first system when `fromStart`, else from row 0's system). Row 0's position
// is restored. 1, or 0xFFFF when row 0 does not hold the score part (or the
// system).
int EmfFillEmptyMeasures(ScoreData data, bool fromStart);

}  // namespace lyr
