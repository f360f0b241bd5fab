// The score tools' Unify Score dialog and the System Report after a recognition.
#include "app/DialogParent.h"
#include "app/ScoreToolDialogCalls.h"
#include "tools/dialogs/SystemReportDlg.h"
#include "tools/dialogs/UnifyScoreDlg.h"

namespace lyr {

bool ProgramScoreTools::UnifyScore(UnifyChoices& choices) { return RunUnifyScoreDialog(choices, ProgramDialogParent()); }

int ProgramScoreTools::SystemReport(SystemReportValues& values) { return RunSystemReportDialog(values, ProgramDialogParent()); }

}  // namespace lyr
