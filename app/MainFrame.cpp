#include "app/MainFrame.h"

#include <QPointer>

#include "app/ProgressDlg.h"

namespace lyr {

CMainFrame::CMainFrame() {
    setWindowTitle(QString::fromLatin1(kAppTitle));
    resize(1024, 768);
}

bool CMainFrame::OnCmdMsg(UINT nID, CmdCode code, CCmdUI* pCmdUI) {
    if (code == CmdCode::Command && ProgressBlocksCommands()) {
        // User input does not get here during the pump: this was posted by
        // the program, so it runs once the long operation is over.
        RunAfterProgress([frame = QPointer<CMainFrame>(this), nID] {
            if (frame) frame->PostMessage(WM_COMMAND, nID);
        });
        return true;
    }
    return CMDIFrameWnd::OnCmdMsg(nID, code, pCmdUI);
}

}  // namespace lyr
