/*
 * Carries the behaviour frame windows share, from building their views to closing. LoadFrame has
 * OnCreateClient make the view; InitialUpdateFrame has to follow, since it picks the active view,
 * initialises the views and shows the window. Command routing starts at m_pViewActive, and
 * GetActiveDocument and OnClose look for the document there first. Qt deletes frames and views
 * some time after they are destroyed, hence the IsDestroyed checks.
 */
#include "platform/ui/FrameWnd.h"

#include <QAction>

#include <algorithm>

#include "platform/ui/CommandIds.h"
#include "platform/ui/ControlBar.h"
#include "platform/ui/CreateContext.h"
#include "platform/ui/Document.h"
#include "platform/ui/View.h"
#include "platform/ui/WinApp.h"

namespace lyr {

CFrameWnd::~CFrameWnd() {
    CWinApp* app = AfxGetApp();
    // Without this the application would keep the address of a deleted frame; the end of a child
    // frame leaves it alone.
    if (app != nullptr && app->m_pMainWnd == this) app->m_pMainWnd = nullptr;
}

void CFrameWnd::SetActiveView(CView* pViewNew, bool bNotify) {
    CView* pViewOld = m_pViewActive;
    if (pViewNew == pViewOld) return;
    m_pViewActive = pViewNew;
    CWinApp::RequestIdle();
    if (bNotify && pViewOld != nullptr) pViewOld->OnActivateView(false, pViewNew, pViewOld);
    // The old view's handler may have called SetActiveView itself; pViewNew is then no longer the
    // active view and must not be told that it is.
    if (bNotify && pViewNew != nullptr && m_pViewActive == pViewNew) pViewNew->OnActivateView(true, pViewNew, pViewOld);
}

CFrameWnd* CFrameWnd::GetActiveFrame() { return this; }

CDocument* CFrameWnd::GetActiveDocument() {
    if (m_pViewActive != nullptr) return m_pViewActive->GetDocument();
    for (CView* view : GetViews()) {
        if (view->GetDocument() != nullptr) return view->GetDocument();
    }
    return nullptr;
}

bool CFrameWnd::LoadFrame(UINT nIDResource, DWORD, CWnd*, CCreateContext* pContext) {
    m_nIDHelp = nIDResource;
    if (pContext != nullptr) m_pCreatingTemplate = pContext->m_pNewDocTemplate;
    return OnCreateClient(pContext);
}

bool CFrameWnd::OnCreateClient(CCreateContext* pContext) {
    // Nothing to make counts as success here, whereas CreateView answers null for it; without this
    // test a frame with no view would fail to load.
    if (pContext == nullptr || !pContext->m_pNewViewClass) return true;  // no view asked for
    return CreateView(pContext, AFX_IDW_PANE_FIRST) != nullptr;
}

CView* CFrameWnd::CreateView(CCreateContext* pContext, UINT nID) {
    if (pContext == nullptr || !pContext->m_pNewViewClass) return nullptr;
    CView* view = pContext->m_pNewViewClass();
    if (view == nullptr) return nullptr;
    if (!view->Create(GetWidget(), nID, pContext)) {
        view->deleteLater();
        return nullptr;
    }
    if (nID == AFX_IDW_PANE_FIRST) SetClientWidget(view);
    view->show();
    return view;
}

void CFrameWnd::SetClientWidget(QWidget*) {}

void CFrameWnd::InitialUpdateFrame(CDocument* pDoc, bool bMakeVisible) {
    const std::vector<CView*> views = GetViews();
    if (m_pViewActive == nullptr && !views.empty()) {
        const auto first = std::find_if(views.begin(), views.end(),
                                        [](const CView* v) { return v->GetDlgCtrlID() == AFX_IDW_PANE_FIRST; });
        // No notification yet, as the view has not had its OnInitialUpdate. The activation follows
        // below, once the frame is shown.
        SetActiveView(first != views.end() ? *first : views.front(), false);
    }
    // A pane that a view splits off during its initial update gets its own.
    std::vector<QPointer<QWidget>> guarded(views.begin(), views.end());
    // An initial update may delete views that come later in the list. Their QPointer then reads
    // null, the cast gives null and they are skipped.
    for (const QPointer<QWidget>& widget : guarded) {
        if (auto* view = dynamic_cast<CView*>(widget.data()); view != nullptr && !view->IsDestroyed()) {
            view->OnInitialUpdate();
        }
    }
    if (IsDestroyed()) return;
    if (bMakeVisible) {
        ActivateFrame();
        if (CView* view = m_pViewActive) view->OnActivateView(true, view, view);
    }
    if (pDoc != nullptr) pDoc->UpdateFrameCounts();
    OnUpdateFrameTitle(true);
}

void CFrameWnd::ActivateFrame(int) {
    GetWidget()->show();
    GetWidget()->raise();
    GetWidget()->activateWindow();
}

void CFrameWnd::OnUpdateFrameTitle(bool) {}

std::vector<CView*> CFrameWnd::GetViews() const {
    std::vector<CView*> views;
    // The search goes through all descendants, so views inside splitters are found, and in a main
    // frame also those of its child frames; the GetParentFrame test drops the latter.
    const auto widgets = GetWidget()->findChildren<QWidget*>();
    for (QWidget* widget : widgets) {
        auto* view = dynamic_cast<CView*>(widget);
        if (view != nullptr && !view->IsDestroyed() && view->GetParentFrame() == this) views.push_back(view);
    }
    return views;
}

// The first taker ends the route. The parent is asked through DispatchOwn, not OnCmdMsg, because
// the MDI frame's OnCmdMsg hands the command to its active child and it would come back here
// without end.
bool CFrameWnd::OnCmdMsg(UINT nID, CmdCode code, CCmdUI* pCmdUI) {
    if (CView* view = m_pViewActive; view != nullptr && view->OnCmdMsg(nID, code, pCmdUI)) return true;
    if (DispatchOwn(nID, code, pCmdUI)) return true;
    // A child frame passes on to the main frame's own handlers.
    if (CFrameWnd* parent = GetParentFrame(); parent != nullptr && parent->DispatchOwn(nID, code, pCmdUI)) return true;
    CWinApp* app = AfxGetApp();
    return app != nullptr && app->OnCmdMsg(nID, code, pCmdUI);
}

void CFrameWnd::OnIdleUpdateCmdUI() {
    if (IsDestroyed()) return;
    // Deleted bars leave null pointers behind; they go first, as the loop calls widget->isHidden()
    // without a test.
    std::erase_if(m_bars, [](const QPointer<QWidget>& bar) { return bar.isNull(); });
    for (const QPointer<QWidget>& widget : m_bars) {
        auto* bar = dynamic_cast<CControlBar*>(widget.data());
        // Not the bars the user hid (a bar just added is shown by its layout later).
        const bool bHidden = widget->isHidden() && widget->testAttribute(Qt::WA_WState_ExplicitShowHide);
        if (bar != nullptr && !bar->IsDestroyed() && !bHidden) bar->OnUpdateCmdUI(this, m_bAutoMenuEnable);
    }
}

void CFrameWnd::AddControlBar(CControlBar* pBar) { m_bars.emplace_back(pBar->GetWidget()); }

QAction* CFrameWnd::CommandAction(UINT nID) {
    if (CFrameWnd* top = GetTopLevelFrame(); top != this) return top->CommandAction(nID);
    QAction*& action = m_actions[nID];
    if (action == nullptr) {
        action = new QAction(GetWidget());
        action->setData(QVariant::fromValue(static_cast<uint>(nID)));
        // Its shortcuts work wherever the focus is in the window.
        GetWidget()->addAction(action);
        QObject::connect(action, &QAction::triggered, GetWidget(), [this, nID] { OnCommand(nID); });
    }
    return action;
}

bool CFrameWnd::TranslateAccelerator(const KeyMsg&) { return false; }

void CFrameWnd::OnClose() {
    CDocument* doc = GetActiveDocument();
    if (doc != nullptr && !doc->CanCloseFrame(this)) return;
    CWinApp* app = AfxGetApp();
    if (app != nullptr && app->m_pMainWnd == this) {
        if (!app->SaveAllModified()) return;
        app->CloseAllDocuments(false);
        DestroyWindow();
        return;
    }
    if (doc != nullptr && doc->m_bAutoDelete) {
        // With views in frames A and B, closing A finds B and destroys only A; once A's views are
        // off the list, closing B finds no other frame and closes the document.
        const auto& views = doc->GetViews();
        const bool bOtherFrame =
            std::any_of(views.begin(), views.end(), [this](const CView* v) { return v->GetParentFrame() != this; });
        if (!bOtherFrame) {
            doc->OnCloseDocument();  // destroys this frame with the others
            return;
        }
        doc->PreCloseFrame(this);
    }
    DestroyWindow();
}

void CFrameWnd::OnDestroy() {
    CWinApp* app = AfxGetApp();
    if (app != nullptr && app->m_pMainWnd == this) app->OnMainWindowDestroyed(this);
}

// Deferred because OnClose or another handler of this widget may still be running further up the
// stack.
void CFrameWnd::PostNcDestroy() { GetWidget()->deleteLater(); }

}  // namespace lyr
