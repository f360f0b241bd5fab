/*
 * Turns a left click on the status bar into a command of the main frame. The press handler hands
 * the point to ClickAt, which looks for the enabled pane under it. The Go To panes first store
 * their target in the application's flag word and then post the one shared Go To command, so the
 * target is in place when the command is handled. The zoom pane instead shows a popup built from
 * the frame's current menu.
 */
#include "app/program/MainStatusBar.h"

#include <QLabel>
#include <QMenu>
#include <QMouseEvent>

#include "document/ScoreFormatCommands.h"
#include "document/view/EMFView.h"
#include "imaging/ui/ImageCommandIds.h"
#include "platform/core/MessageSink.h"
#include "platform/ui/CmdTarget.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/MDIFrameWnd.h"
#include "platform/ui/WinApp.h"

namespace lyr {

// Searches depth first and returns the menu whose own items include the command, not an outer menu
// around it. An nID of 0 matches nothing.
const MenuItem* FindMenuWithCommand(const MenuItem& menu, UINT nID) {
    for (const MenuItem& item : menu.items) {
        if (item.IsPopup()) {
            if (const MenuItem* found = FindMenuWithCommand(item, nID)) return found;
        } else if (item.nID == nID && nID != 0) {
            return &menu;
        }
    }
    return nullptr;
}

bool CMainStatusBar::Create(CFrameWnd* pParentWnd) {
    if (!CStatusBar::Create(pParentWnd)) return false;
    SetIndicators({{ID_SEPARATOR, ""},
                   {kPanePart, "Part 00 / 00"},
                   {kPanePage, "Page 00 / 00"},
                   {kPanePosition, "0000,0000 "},
                   {kPaneSize, "0000\u00D70000 "},
                   {kPaneZoom, "100%"}});
    return true;
}

void CMainStatusBar::mousePressEvent(QMouseEvent* pEvent) {
    if (pEvent->button() == Qt::LeftButton) {
        ClickAt(pEvent->position().toPoint());
        pEvent->accept();
        return;
    }
    CStatusBar::mousePressEvent(pEvent);
}

void CMainStatusBar::ClickAt(const QPoint& point) {
    CWinApp* app = AfxGetApp();
    CFrameWnd* frame = app != nullptr ? app->GetMainFrame() : nullptr;
    if (frame == nullptr) return;
    // Index 0 is the message pane, which takes no clicks.
    for (int index = 1; index < GetCount(); ++index) {
        const QLabel* label = GetPaneLabel(index);
        if (label == nullptr || !IsPaneEnabled(index) || !label->geometry().contains(point)) continue;
        switch (GetItemID(index)) {
            case kPanePart:
                // kGoToPosition is both target bits together (0x300), so clearing it removes an
                // earlier target whichever it was, and the other flags stay: 0x1200 becomes
                // 0x1000, then 0x1100 with kGoToPart.
                app->m_nAppFlags = (app->m_nAppFlags & ~kGoToPosition) | kGoToPart;
                frame->PostMessage(WM_COMMAND, viewcmd::kGoTo);
                return;
            case kPanePage:
                app->m_nAppFlags = (app->m_nAppFlags & ~kGoToPosition) | kGoToPage;
                frame->PostMessage(WM_COMMAND, viewcmd::kGoTo);
                return;
            case kPanePosition:
                app->m_nAppFlags = (app->m_nAppFlags & ~kGoToPosition) | kGoToPosition;
                frame->PostMessage(WM_COMMAND, viewcmd::kGoTo);
                return;
            case kPaneSize:
                // Score windows take Page Setup; an image window shows its information instead.
                if (!frame->OnCmdMsg(cmd::kPageSetup, CmdCode::Command, nullptr)) frame->PostMessage(WM_COMMAND, imagecmd::kImageInfo);
                return;
            case kPaneZoom:
                ShowZoomMenu(mapToGlobal(point));
                return;
            default:
                return;
        }
    }
}

void CMainStatusBar::ShowZoomMenu(const QPoint& point) {
    auto* frame = dynamic_cast<CMDIFrameWnd*>(AfxGetApp()->GetMainFrame());
    // The menu bar is a bare list, so it is wrapped in a nameless popup to be searched. Without an
    // MDI frame the list is empty, the search fails and the function returns after the message,
    // which is why the callbacks below may use frame unchecked. zoom points into bar, so bar has
    // to live until the popup is built.
    const MenuItem bar = MenuItem::Popup({}, frame != nullptr ? frame->GetCurrentMenu() : MenuBarDef{});
    const MenuItem* zoom = FindMenuWithCommand(bar, imagecmd::kZoomFirst);
    if (zoom == nullptr) {
        ShowMessage(Message{AfxGetAppName(), "Can't find menu.", MsgIcon::Exclamation, MsgButtons::Ok});
        return;
    }
    MenuCallbacks callbacks;
    callbacks.actionFor = [frame](UINT nID) { return frame->CommandAction(nID); };
    callbacks.onAboutToShow = [frame](QMenu* menu) { frame->UpdateMenuUI(menu); };
    QMenu* menu = BuildPopupMenu(*zoom, this, callbacks);
    // popup() returns at once while the menu stays up, so the menu cannot be a local object and
    // deletes itself on closing.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(point);
}

}  // namespace lyr
