#pragma once
// The MDI main frame: a Qt main window whose central widget holds the
// document windows. It shows the menu bar and the shortcuts of the active
// document's kind (its template's menu and accelerator table, or the frame's
// own when no document window is active) on its command actions, runs
// commands through the active child frame, updates menu items as their menu
// opens and the visible bars when idle, and opens files dropped on it.

#include <QMainWindow>
#include <QPointer>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/Accelerators.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/Menus.h"

class QDragEnterEvent;
class QDropEvent;
class QMdiArea;
class QMdiSubWindow;
class QMenu;

namespace lyr {

class CMDIChildWnd;

class CMDIFrameWnd : public CWndOn<QMainWindow, CFrameWnd> {
public:
    CMDIFrameWnd();
    ~CMDIFrameWnd() override;

    QMdiArea* GetMdiArea() const { return m_pMdiArea; }
    // The active document window (nullptr when none); whether it is maximised.
    CMDIChildWnd* MDIGetActive(bool* pbMaximized = nullptr) const;
    void MDIActivate(CMDIChildWnd* pChild);
    std::vector<CMDIChildWnd*> GetChildFrames() const;

    CFrameWnd* GetActiveFrame() override;
    CDocument* GetActiveDocument() override;
    // The active child's route (its view, document, itself, this frame, the
    // application); without one this frame, then the application.
    bool OnCmdMsg(UINT nID, CmdCode code, CCmdUI* pCmdUI) override;
    // The accelerators in force, for keys of windows of their own.
    bool TranslateAccelerator(const KeyMsg& msg) override;

    // The menu and accelerators shown while no document window is active.
    void SetDefaultMenu(MenuBarDef menu, AccelTable accel);
    // The accelerator table in force (the active document kind's, else the default).
    const AccelTable& GetAccelTable() const;
    // The menu in force.
    const MenuBarDef& GetCurrentMenu() const;
    // Shows the menu and shortcuts of the active document's kind when they changed.
    virtual void OnUpdateFrameMenu();
    // Updates the items of a menu that is opening; a Window menu lists the
    // document windows again.
    void UpdateMenuUI(QMenu* pMenu);

    // The first document window opens maximised.
    void SetMaximizeFirstChild(bool bMaximize) { m_bMaximizeFirstChild = bMaximize; }
    bool GetMaximizeFirstChild() const { return m_bMaximizeFirstChild; }

    // Files dropped on the frame go to OnDropFiles.
    void DragAcceptFiles(bool bAccept = true);
    // The base opens each file through the application.
    virtual void OnDropFiles(const std::vector<std::string>& paths);

    void OnIdleUpdateCmdUI() override;

    // For document windows: joining the frame and leaving it.
    QMdiSubWindow* AddChildFrame(CMDIChildWnd* pChild);
    virtual void OnMDIChildDestroyed(CMDIChildWnd* pChild);

protected:
    // Asks all documents to save, closes them and destroys the frame.
    void OnClose() override;
    // Window > New Window: another frame on the active document.
    void OnWindowNew();

    void dragEnterEvent(QDragEnterEvent* pEvent) override;
    void dropEvent(QDropEvent* pEvent) override;

private:
    void OnSubWindowActivated(QMdiSubWindow* pSub);
    // The document windows at the end of a Window menu, numbered in the
    // order they were opened, the active one checked; choosing one activates it.
    void ListDocumentWindows(QMenu* pMenu);
    // The table's keys become the shortcuts of the command actions.
    void ApplyShortcuts(const AccelTable& table);
    // The template whose menu and keys the active window shows: the one
    // that made it when that has a menu, else its document's (nullptr when
    // there is no window).
    const class CDocTemplate* ActiveTemplate() const;

    QMdiArea* m_pMdiArea;
    QMetaObject::Connection m_activation;
    MenuBarDef m_defaultMenu;
    AccelTable m_defaultAccel;
    std::uint64_t m_nDefaultMenuSerial;
    std::uint64_t m_nShownMenuSerial = 0;
    std::uint64_t m_nShownKeysSerial = 0;
    std::vector<QMenu*> m_menus;
    QPointer<QWidget> m_pLastActiveChild;
    bool m_bMaximizeFirstChild = false;
};

}  // namespace lyr
