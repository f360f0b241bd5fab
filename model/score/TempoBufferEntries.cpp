/*
 * Forwards tempo requests that start from a score data block to the tempo buffer of the open score
 * owning it. The functions all go through ActiveTempoBuffer, which makes the lookup and the active
 * test in one place.
 */
#include "model/score/TempoBufferEntries.h"

#include "model/score/EMFScore.h"
#include "model/score/OpenScores.h"
#include "model/score/ScoreCompanions.h"

namespace lyr {

CGrCtTempoBuffer* ActiveTempoBuffer(ScoreData data) {
    CEMFScore* score = data ? GetScoreOfData(data) : nullptr;
    CGrCtTempoBuffer* buffer = score ? score->TempoBuffer() : nullptr;
    // An inactive buffer is reported as null, so callers need just one test.
    return buffer && buffer->IsActive() ? buffer : nullptr;
}

int IsTempoBufferActive(ScoreData data) { return ActiveTempoBuffer(data) ? 1 : 0; }

int GetNextTempoPoint(ScoreData data, int voice, int fromMeasure, int toMeasure, int& cursor, std::uint32_t& offset,
                      int& value, bool first) {
    CGrCtTempoBuffer* buffer = ActiveTempoBuffer(data);
    // Without an active buffer, `cursor`, `offset` and `value` keep what the caller put in them.
    return buffer ? buffer->NextPoint(voice, fromMeasure, toMeasure, cursor, offset, value, first) : 0;
}

void RederiveTempoMarks(ScoreData data, int row, int voice, int fromMeasure, int toMeasure) {
    if (CGrCtTempoBuffer* buffer = ActiveTempoBuffer(data)) buffer->RederiveStaff(data, row, voice, fromMeasure, toMeasure);
}

void RenumberTempoPoints(ScoreData data, std::span<const MeasureRenumber> changes) {
    if (CGrCtTempoBuffer* buffer = ActiveTempoBuffer(data)) buffer->RenumberMeasures(data, changes);
}

void ResetTempoBuffer(ScoreData data) {
    if (CGrCtTempoBuffer* buffer = ActiveTempoBuffer(data)) buffer->ResetToStored(data);
}

}  // namespace lyr
