#pragma once
// The frame every editing command of the score document follows: the
// document's header made the current score context, the graphical
// controllers refreshed while their lanes are shown, the edit protected by
// an undo step (row 0 put back afterwards), and then the modified mark and
// the views' update.

#include <functional>

#include "platform/ui/WinDefs.h"

namespace lyr {

class CEMFDoc;
class CEMFEditScore;

// Steps 1 and 2: the score to edit (header made current, controllers
// refreshed while shown); null when the document has no score.
CEMFEditScore* BeginEdit(CEMFDoc& doc);

// Step 3 in place: row 0 saved, an undo step of `level` opened, `edit` run
// and the step closed kept when the edit's count is above 0 (with
// `closeWithResult` the result itself is passed on, as Swap Stems does).
// Answers the edit's result; 0 without a score.
int RunUndoStep(CEMFDoc& doc, int level, const std::function<int(CEMFEditScore&)>& edit,
                bool closeWithResult = false);

// Step 5: the document marked modified (when asked) and the views updated with `hint`.
void FinishEdit(CEMFDoc& doc, bool modified, LPARAM hint);

// Update hints of the score views: 0 everything, 1 repaint.
inline constexpr LPARAM kHintEverything = 0;
inline constexpr LPARAM kHintRepaint = 1;

}  // namespace lyr
