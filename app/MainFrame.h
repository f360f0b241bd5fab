#pragma once
// The main window of the program: the MDI frame with the menu and keys of
// the application's commands while no document window is open; the timer
// module posts its notifications to it.

#include "app/TimerMessageRelay.h"
#include "platform/ui/MDIFrameWnd.h"

namespace lyr {

inline constexpr const char* kAppTitle = "Lyrandelle";

// The menu while no document window is open: the application's own commands.
MenuBarDef NoDocumentMenu();
// The main accelerator table: play and pause, and the clipboard keys.
AccelTable MainKeys();

class CMainFrame : public CMDIFrameWnd {
    Q_OBJECT
public:
    CMainFrame();

    // No command runs while a progress dialog handles events: a command could
    // close or edit the document the long operation works on. It is posted
    // again once the progress is over.
    bool OnCmdMsg(UINT nID, CmdCode code, CCmdUI* pCmdUI) override;

private:
    TimerMessageRelay m_timerMessages;
};

}  // namespace lyr
