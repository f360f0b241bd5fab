#pragma once
// The score's tempo buffer reached from its score data block: score
// rendering and the measure numbering have the block, not the score object.
// Each finds the open score object of the block and does nothing (answers 0)
// when there is none, it has no tempo buffer or the buffer is not active.

#include <cstdint>
#include <span>

#include "store/blocks/ScoreBlocks.h"
#include "store/hooks/ScoreMidiHooks.h"

namespace lyr {

class CGrCtTempoBuffer;

// The active tempo buffer of the score of `data`, or null.
CGrCtTempoBuffer* ActiveTempoBuffer(ScoreData data);

int IsTempoBufferActive(ScoreData data);
// The next tempo point of [fromMeasure, toMeasure) that is a user point or
// was derived from the staves of `voice`; `cursor` starts at -1. With
// `first` (a range starting at measure 1) the tempo in force at its start.
int GetNextTempoPoint(ScoreData data, int voice, int fromMeasure, int toMeasure, int& cursor, std::uint32_t& offset,
                      int& value, bool first);
// The tempo points of the marks and spans of the staff on `row`, derived again.
void RederiveTempoMarks(ScoreData data, int row, int voice, int fromMeasure, int toMeasure);
void RenumberTempoPoints(ScoreData data, std::span<const MeasureRenumber> changes);
// Only the stored points again: a full rendering starts from them.
void ResetTempoBuffer(ScoreData data);

}  // namespace lyr
