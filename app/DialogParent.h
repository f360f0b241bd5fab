#pragma once
// The widget the program's modal dialogs open over: the main window's, or
// none before there is one.

#include "platform/ui/WinApp.h"
#include "platform/ui/Wnd.h"

namespace lyr {

inline QWidget* ProgramDialogParent() {
    CWnd* main = AfxGetMainWnd();
    return main != nullptr ? main->GetWidget() : nullptr;
}

}  // namespace lyr
