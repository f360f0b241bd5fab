// The program's Page Setup and New Score dialogs behind the score tools' table.

#include "app/ScoreToolDialogCalls.h"
#include "model/setup/NewScoreSettings.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/Wnd.h"
#include "tools/dialogs/NewScoreDlg.h"
#include "tools/dialogs/PageSetupDlg.h"

namespace lyr {

namespace {

QWidget* MainWidget() {
    CWnd* main = AfxGetMainWnd();
    return main != nullptr ? main->GetWidget() : nullptr;
}

}  // namespace

bool ProgramScoreTools::PageSetup(CEMFScore& score, PageSetupChoices& choices) {
    // From the File menu: the printed width is kept as the page changes.
    CPageSetupDlg dialog(true, MainWidget());
    dialog.frame = choices.frame;
    dialog.score = &score;
    dialog.scope = choices.scope;
    dialog.indent = choices.indent;
    dialog.printInBlack = choices.flag;
    if (dialog.DoModal() != IDOK) return false;
    choices.frame = dialog.frame;
    choices.scope = dialog.scope;
    choices.indent = dialog.indent;
    choices.flag = dialog.printInBlack;
    return true;
}

bool ProgramScoreTools::NewScore(NewScoreMode mode, const CEMFScore* score, NewScoreSettings& settings) {
    return RunNewScoreDialog(mode, score, settings, MainWidget());
}

}  // namespace lyr
