/*
 * Aligns a system's barlines, then walks its staves from the top and lays the barlines out from
 * the first staff that has any; a system without barlines is only aligned.
 */
#include "document/SystemBarlines.h"

#include "document/SystemMerge.h"
#include "model/score/EMFScore.h"
#include "model/score/ScorePos.h"
#include "notation/edit/operations/BarlineOperations.h"
#include "store/cursor/ScoreCursor.h"
#include "store/edits/Barlines.h"

namespace lyr {

void RelayoutSystemBarlines(CEMFScore& score) {
    const ScoreData data = score.GetData();
    EmfAlignBarlinesInScope(data, 128, 0);
    const CScorePos keep(&score, 0, 0);
    const int staves = EmfStaffCount(data, kEditRow);
    for (int staff = 0; staff < staves; ++staff) {
        // The seek comes first because the count is taken at row 0, which must already stand on
        // this staff.
        if (EmfSeekStaff(data, kEditRow, staff) == 0 || CountBarlines(score, 0) == 0) continue;
        RelayoutBarlinesInLevel(score, 128);
        return;
    }
}

}  // namespace lyr
