/*
 * Walks a cursor row through each page and each system on it, handing the score part's table and
 * the system's own to CopyGroupsToSystem. The table is fetched once, before the walk, and serves
 * each system.
 */
#include "tools/groups/RebuildGroups.h"

#include "model/score/EMFScore.h"
#include "model/score/ScorePos.h"
#include "model/score/StaffTable.h"
#include "store/blocks/BlockLayouts.h"
#include "store/blocks/ScoreBlocks.h"
#include "store/cursor/ScoreCursor.h"
#include "tools/groups/GroupFlags.h"

namespace lyr {

int RebuildGroups(CEMFScore& score, int row) {
    score.SelectContext();
    const auto partArea = score.GetRowVoiceTable(row);
    if (partArea.size() < layout::stafftable::kSize) return 0;
    const CStaffTable parts(partArea.first(layout::stafftable::kSize));
    // Taken before the level is released and the seeks move the row, so that Apply can bring the
    // row back here afterwards.
    CScorePos position(&score, row, 0);
    score.SelectContext();
    score.ReleaseLevel(row, layout::kDepthPart);
    for (;;) {
        score.SelectContext();
        if (EmfSeekPage(score.GetData(), row, kSeekNext) == 0) break;
        for (;;) {
            score.SelectContext();
            if (EmfSeekSystem(score.GetData(), row, kSeekNext) == 0) break;
            score.SelectContext();
            const CStaffTable system(EmfCurrentStaffTable(score.GetData(), row));
            if (system) CopyGroupsToSystem(parts, system);
        }
    }
    score.SelectContext();
    position.Apply();
    return 1;
}

}  // namespace lyr
