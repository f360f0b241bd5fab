#pragma once
// Where a test clicks on a score window: a staff of the first system of the
// first page (a new score's editing cursor stands on no page until a click
// puts it there, so the staff is found by row 3 from the start).

#include "document/EMFDoc.h"
#include "model/score/EditScore.h"
#include "platform/core/Geometry.h"
#include "store/cursor/ScoreCursor.h"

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

}  // namespace lyr::test
