#pragma once
// Where a test clicks on a score window: a staff of the first system of the
// first page (a new score's editing cursor stands on no page until a click
// puts it there, so the staff is found by row 3 from the start).

#include <cstdint>
#include <vector>

#include "document/EMFDoc.h"
#include "model/score/EditScore.h"
#include "notation/edit/records/RowRecords.h"
#include "platform/core/Geometry.h"
#include "store/cursor/ScoreCursor.h"
#include "store/records/StaffStream.h"

namespace lyr::test {

inline RECT FirstPageStaffRect(CEMFDoc& doc, int staff) {
    SetCurrentScore(doc.GetHeader());
    CEMFEditScore& score = *doc.GetScore();
    const ScoreData data = score.GetData();
    EmfResetCursor(data, 3);
    EmfSeekPart(data, 3, 0);
    EmfSeekPage(data, 3, 0);
    score.SeekSystem(3, 0);
    score.SeekStaff(3, staff);
    RECT r{};
    score.GetStaffRect(3, &r);
    return r;
}

// Cursor row `row` on the first staff of the first system of the first page
// (of score part `part`).
inline void SeekFirstStaff(CEMFEditScore& score, int row, int part = 0) {
    score.SelectContext();
    const ScoreData data = score.GetData();
    EmfResetCursor(data, row);
    EmfSeekPart(data, row, part);
    EmfSeekPage(data, row, 0);
    score.SeekSystem(row, 0);
    score.SeekStaff(row, 0);
}

// The offsets of the records of `tag` on that staff, in stream order; `row` is left on it.
inline std::vector<int> FirstStaffRecordOffsets(CEMFEditScore& score, int row, std::uint32_t tag, int part = 0) {
    SeekFirstStaff(score, row, part);
    std::vector<int> found;
    const StaffStreamView view = RowStream(score, row);
    for (int at = 0; view && at >= 0; at = view.NextRecord(at)) {
        if (view.TagAt(at) == tag) found.push_back(at);
    }
    return found;
}

}  // namespace lyr::test
