#pragma once
// Frames: windows that hold views (a child frame per document window) or the
// other frames (the MDI main frame). A frame keeps its active view, creates
// its client from a create context, routes commands (active view, its
// document, the frame, then the main frame and the application) and keeps
// its visible control bars' items up to date when the program is idle.
//
// The top-level frame owns one QAction per command id; menus, toolbars and
// keyboard shortcuts share it, and triggering it runs the command through
// the frame's route.

#include <QPointer>

#include <map>
#include <vector>

#include "platform/ui/Wnd.h"

class QAction;

namespace lyr {

class CDocTemplate;

class CControlBar;
class CDocument;
class CView;
struct CCreateContext;

class CFrameWnd : public CWnd {
public:
    ~CFrameWnd() override;

    CView* GetActiveView() const { return m_pViewActive; }
    // Makes `pViewNew` the active view; with bNotify the old view gets
    // OnActivateView(false...) and the new one OnActivateView(true...).
    virtual void SetActiveView(CView* pViewNew, bool bNotify = true);
    // The frame whose view the user works in: this (the MDI frame: its active child).
    virtual CFrameWnd* GetActiveFrame();
    // The active view's document (a child frame without an active view: its first view's).
    virtual CDocument* GetActiveDocument();

    // Makes the frame's window with its client from `pContext`.
    virtual bool LoadFrame(UINT nIDResource, DWORD dwStyle, CWnd* pParentWnd, CCreateContext* pContext);
    // Creates the client: the base makes one view of the context's kind.
    virtual bool OnCreateClient(CCreateContext* pContext);
    // Makes a view of the context's kind with id `nID`; the first pane fills the frame.
    CView* CreateView(CCreateContext* pContext, UINT nID);
    // The widget that fills the frame (a view or a splitter).
    virtual void SetClientWidget(QWidget* pClient);

    // The first pane becomes the active view, every view gets
    // OnInitialUpdate, then the frame is shown and activated.
    void InitialUpdateFrame(CDocument* pDoc, bool bMakeVisible);
    virtual void ActivateFrame(int nCmdShow = -1);
    virtual void OnUpdateFrameTitle(bool bAddToTitle);

    // The views inside this frame, in window order.
    std::vector<CView*> GetViews() const;

    bool OnCmdMsg(UINT nID, CmdCode code, CCmdUI* pCmdUI) override;
    // Updates the items of this frame's visible control bars.
    virtual void OnIdleUpdateCmdUI();
    // A bar of this frame (its Create adds it).
    void AddControlBar(CControlBar* pBar);

    // The action of a command id (made on first use; a child frame answers
    // its top-level frame's).
    QAction* CommandAction(UINT nID);
    // The actions made so far, by command id.
    const std::map<UINT, QAction*>& CommandActions() const { return m_actions; }
    // Runs the command of the shortcut a key message stands for (keys that
    // reach a window of their own, where Qt does not apply the frame's
    // shortcuts); false when it is none.
    virtual bool TranslateAccelerator(const KeyMsg& msg);

    UINT GetResourceID() const { return m_nIDHelp; }
    // The document kind that made the frame (null when none did). A document
    // kept outside the kinds' lists (a score's MIDI rendering) still shows
    // its windows with that kind's menus and keys.
    CDocTemplate* GetCreatingTemplate() const { return m_pCreatingTemplate; }

    // Items without an update handler follow the auto-enable rule.
    bool m_bAutoMenuEnable = true;
    // The frame's number among its document's frames (0 when it is the only one).
    int m_nWindow = 0;

protected:
    explicit CFrameWnd(QWidget* pSelf) : CWnd(pSelf) {}

    // Closing: asks the document when this is its last frame, closes the
    // document with it, else only the frame.
    void OnClose() override;
    void OnDestroy() override;
    void PostNcDestroy() override;

    CView* m_pViewActive = nullptr;
    UINT m_nIDHelp = 0;
    CDocTemplate* m_pCreatingTemplate = nullptr;

private:
    std::map<UINT, QAction*> m_actions;
    std::vector<QPointer<QWidget>> m_bars;
};

}  // namespace lyr
