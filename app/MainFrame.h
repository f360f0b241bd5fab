#pragma once
// The main window of the program.

#include "platform/ui/MDIFrameWnd.h"

namespace lyr {

inline constexpr const char* kAppTitle = "Lyrandelle";

class CMainFrame : public CMDIFrameWnd {
    Q_OBJECT
public:
    CMainFrame();

    // No command runs while a progress dialog handles events: a command could
    // close or edit the document the long operation works on. It is posted
    // again once the progress is over.
    bool OnCmdMsg(UINT nID, CmdCode code, CCmdUI* pCmdUI) override;
};

}  // namespace lyr
