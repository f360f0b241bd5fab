/*
 * Wraps an edit of the score so that context, undo step and view updates happen in a fixed order.
 */
#include "document/EditFrame.h"

#include "document/EMFDoc.h"
#include "model/score/ScorePos.h"
#include "model/score/ViewSettings.h"

namespace lyr {

CEMFEditScore* BeginEdit(CEMFDoc& doc) {
    CEMFEditScore* score = doc.GetScore();
    if (!score) return nullptr;
    score->SelectContext();
    if ((ViewSettings().Byte(vovviewblock::kControllers) & 0x0F) != 0) score->RefreshControllers(1);
    return score;
}

int RunUndoStep(CEMFDoc& doc, int level, const std::function<int(CEMFEditScore&)>& edit, bool closeWithResult) {
    CEMFEditScore* score = BeginEdit(doc);
    if (!score) return 0;
    CScorePos keep(score, 0, 0);
    score->BeginUndoStep(level);
    const int result = edit(*score);
    // The edit may have made another score current, and the step must close on this one.
    score->SelectContext();
    // A result of 3 closes the step with 1 and a result of -1 with 0, unless the result itself is
    // passed on.
    score->EndUndoStep(closeWithResult ? result : (result > 0 ? 1 : 0));
    return result;
}

void FinishEdit(CEMFDoc& doc, bool modified, LPARAM hint) {
    if (modified) doc.SetModifiedFlag(true);
    doc.UpdateAllViews(nullptr, hint);
}

}  // namespace lyr
