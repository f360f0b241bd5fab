#pragma once
// The program run for a test: `body` runs once the main window is shown;
// then every document is closed unasked and the window closes, which ends
// the run. `onStarting` runs once the program's hooks are installed, so that
// a test puts its fakes in front of them.

#include <functional>

#include "app/Application.h"
#include "app/MainFrame.h"
#include "platform/ui/WinApp.h"

namespace lyr::test {

inline void RunProgram(const std::function<void(CWinApp&, CMainFrame&)>& body,
                       const std::function<void()>& onStarting = {}) {
    char arg0[] = "lyrandelle";
    char* argv[] = {arg0, nullptr};
    RunApplication(
        1, argv,
        [&](CMainFrame& frame) {
            body(*AfxGetApp(), frame);
            AfxGetApp()->CloseAllDocuments(false);
            frame.close();
        },
        onStarting);
}

}  // namespace lyr::test
