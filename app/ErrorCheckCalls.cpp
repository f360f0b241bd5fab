// Edit > Error Check and the advice's "Error Check" button: the rhythm
// Error Check window.
#include "app/ScoreToolDialogCalls.h"
#include "tools/dialogs/ErrorCheckDlg.h"

namespace lyr {

void ProgramScoreTools::ErrorCheck(CEMFDoc& doc) { RunErrorCheck(doc); }

}  // namespace lyr
