#include "app/ViewColourChooser.h"

#include "app/ColorDlg.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/Wnd.h"

namespace lyr {

bool ViewColourChooser::ChooseColour(COLORREF& colour) {
    CWnd* main = AfxGetMainWnd();
    CColorDlg dialog(colour, main != nullptr ? main->GetWidget() : nullptr);
    if (dialog.DoModal() != IDOK) return false;
    colour = dialog.GetColor();
    return true;
}

ViewColourChooser& ProgramViewColourChooser() {
    static ViewColourChooser chooser;
    return chooser;
}

}  // namespace lyr
