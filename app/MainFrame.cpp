#include "app/MainFrame.h"

#include <QPointer>

#include "app/AppCommands.h"
#include "app/ProgressDlg.h"
#include "platform/ui/CommandIds.h"

namespace lyr {
namespace {

constexpr UINT kPlayPause = 32922;
constexpr UINT kEditPasteReplace = 57639;

}  // namespace

MenuBarDef NoDocumentMenu() {
    using I = MenuItem;
    return {
        I::Popup("&File", {I::Command("&New", ID_FILE_NEW), I::Command("&Open...", ID_FILE_OPEN), I::Separator(),
                           I::Command("E&xit", ID_APP_EXIT)}),
        I::Popup("&View", {I::Command("Reset &Warnings", ID_VIEW_RESET_WARNINGS)}),
        I::Popup("&Realtime", {I::Command("&Thru", ID_REALTIME_THRU)}),
        I::Popup("&Help", {I::Command("&Online Help...", ID_HELP_ONLINE),
                           I::Popup("&Manual", {I::Command("&Online...", ID_HELP_MANUAL_ONLINE),
                                                I::Command("On My &Computer...", ID_HELP_MANUAL_LOCAL)}),
                           I::Command("Check for &Updates...", ID_HELP_CHECK_UPDATES),
                           I::Command("&Download Utilities...", ID_HELP_DOWNLOAD_UTILITIES), I::Separator(),
                           I::Command("&About Lyrandelle...", ID_APP_ABOUT)}),
    };
}

AccelTable MainKeys() {
    const auto key = [](BYTE flags, UINT vk, UINT nID) {
        return ACCEL{static_cast<BYTE>(FVIRTKEY | flags), static_cast<WORD>(vk), static_cast<WORD>(nID)};
    };
    return {key(0, VK_SPACE, kPlayPause),
            key(FCONTROL, 'C', ID_EDIT_COPY),        key(FCONTROL, VK_INSERT, ID_EDIT_COPY),
            key(FCONTROL, 'X', ID_EDIT_CUT),         key(FSHIFT, VK_DELETE, ID_EDIT_CUT),
            key(FCONTROL, 'V', ID_EDIT_PASTE),       key(FSHIFT, VK_INSERT, ID_EDIT_PASTE),
            key(FCONTROL, 'R', kEditPasteReplace)};
}

CMainFrame::CMainFrame() {
    setWindowTitle(QString::fromLatin1(kAppTitle));
    resize(1024, 768);
    SetDefaultMenu(NoDocumentMenu(), MainKeys());
    // The timer module's notifications go to the current MIDI document.
    for (UINT message = WM_USER + 262; message <= WM_USER + 272; ++message) {
        MapMessage(message, [this, message](WPARAM wParam, LPARAM lParam) {
            m_timerMessages.Deliver(message, wParam, lParam);
            return LRESULT{0};
        });
    }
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
