/*
 * Keeps one tool object alive so its remembered defaults last between calls, and writes a dragged
 * record's saved box back over its current one.
 */
#include "notation/edit/tools/InsertionRoutines.h"

#include "notation/edit/tools/InsertionFrame.h"
#include "notation/edit/records/RowRecords.h"

namespace lyr {

EditingInsertionTools& EditingInsertionRoutines() {
    static EditingInsertionTools routines;
    return routines;
}

void RestoreDraggedBox(CEMFEditScore& score) {
    const RecordSpan record = RowRecord(score, 0, score.m_nDragRecord);
    if (record.empty()) return;
    const auto& box = score.m_dragSavedBox;
    SetRecordBoxValues(record, box[0], box[1], box[2], box[3]);
}

}  // namespace lyr
