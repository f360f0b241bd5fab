// The program's About box and About Help.

#include "app/MidiThruShell.h"
#include "app/widgets/AboutDlg.h"
#include "app/widgets/AboutHelpDlg.h"
#include "platform/ui/WinApp.h"

namespace lyr {

void ProgramShellCalls::RunAboutBox(QWidget* parent, bool atStartup) {
    CAboutDlg box(atStartup, parent);
    box.DoModal();
}

void ProgramShellCalls::RunAboutHelpDialog() {
    // Without a main window the dialog opens with no parent. DoModal returns only once the dialog
    // has closed, so the local object outlives its window.
    CWnd* main = AfxGetMainWnd();
    CAboutHelpDlg dialog(main != nullptr ? main->GetWidget() : nullptr);
    dialog.DoModal();
}

}  // namespace lyr
