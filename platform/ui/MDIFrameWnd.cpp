/*
 * Hosts document windows in a QMdiArea and makes the menu bar and shortcuts match the active one.
 * OnSubWindowActivated is reached from the area's signal, from MDIActivate and from
 * OnMDIChildDestroyed; it tells the old and new views, then calls OnUpdateFrameMenu, which
 * compares serial numbers and rebuilds only what changed. Commands go to the active child first
 * and come back to this frame's own handlers through CFrameWnd's route. A destroyed child can stay
 * in the area for a while, so lookups filter with IsDestroyed.
 */
#include "platform/ui/MDIFrameWnd.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QAction>
#include <QKeySequence>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QUrl>

#include "platform/ui/CmdUI.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/Document.h"
#include "platform/ui/MDIChildWnd.h"
#include "platform/ui/View.h"
#include "platform/ui/WinApp.h"

namespace lyr {
namespace {

// Marks the actions of the document-window list in a Window menu.
constexpr const char* kWindowListItem = "lyrWindowListItem";

// Gives dragEnterEvent and dropEvent the same test: one local file and one web link give one path,
// and web links alone give an empty list, so the drop is not taken.
std::vector<std::string> LocalFiles(const QMimeData* pData) {
    std::vector<std::string> paths;
    if (pData == nullptr || !pData->hasUrls()) return paths;
    const auto urls = pData->urls();
    for (const QUrl& url : urls) {
        if (url.isLocalFile()) paths.push_back(url.toLocalFile().toStdString());
    }
    return paths;
}

}  // namespace

CMDIFrameWnd::CMDIFrameWnd() : m_pMdiArea(new QMdiArea(this)), m_nDefaultMenuSerial(NewMenuSerial()) {
    setCentralWidget(m_pMdiArea);
    m_activation = QObject::connect(m_pMdiArea, &QMdiArea::subWindowActivated, this,
                                    [this](QMdiSubWindow* pSub) { OnSubWindowActivated(pSub); });
    MapCommand(ID_WINDOW_NEW, [this] { OnWindowNew(); });
    // Cascade and Tile arrange the document windows; with none they are disabled.
    MapCommand(ID_WINDOW_CASCADE, [this] { m_pMdiArea->cascadeSubWindows(); });
    MapCommand(ID_WINDOW_TILE_HORZ, [this] { m_pMdiArea->tileSubWindows(); });
    const auto anyWindow = [this](CCmdUI& ui) { ui.Enable(!GetChildFrames().empty()); };
    MapUpdate(ID_WINDOW_CASCADE, anyWindow);
    MapUpdate(ID_WINDOW_TILE_HORZ, anyWindow);
}

// Qt deletes the area from a base class destructor, when this class's part of the object is gone,
// so the connected lambda must not run any more.
CMDIFrameWnd::~CMDIFrameWnd() {
    // The MDI area may still report activations while Qt deletes it after us.
    QObject::disconnect(m_activation);
}

CMDIChildWnd* CMDIFrameWnd::MDIGetActive(bool* pbMaximized) const {
    // currentSubWindow still answers while another top-level window is active; activeSubWindow
    // would give null then, and menus and commands would lose their document.
    QMdiSubWindow* sub = m_pMdiArea->currentSubWindow();
    auto* child = sub != nullptr ? dynamic_cast<CMDIChildWnd*>(sub->widget()) : nullptr;
    if (child != nullptr && child->IsDestroyed()) child = nullptr;
    if (pbMaximized != nullptr) *pbMaximized = child != nullptr && sub->isMaximized();
    return child;
}

void CMDIFrameWnd::MDIActivate(CMDIChildWnd* pChild) {
    if (pChild == nullptr || pChild->GetSubWindow() == nullptr || pChild->IsDestroyed()) return;
    // When the area does send its signal, OnSubWindowActivated runs twice; the second run finds
    // the same child and notifies no view.
    m_pMdiArea->setActiveSubWindow(pChild->GetSubWindow());
    // The area tells only when the main window itself is active.
    OnSubWindowActivated(m_pMdiArea->currentSubWindow());
}

std::vector<CMDIChildWnd*> CMDIFrameWnd::GetChildFrames() const {
    std::vector<CMDIChildWnd*> children;
    // Creation order keeps the numbers in the Window menu steady whichever window is active, and
    // puts the newest last for OnMDIChildDestroyed.
    const auto subs = m_pMdiArea->subWindowList(QMdiArea::CreationOrder);
    for (QMdiSubWindow* sub : subs) {
        auto* child = dynamic_cast<CMDIChildWnd*>(sub->widget());
        if (child != nullptr && !child->IsDestroyed()) children.push_back(child);
    }
    return children;
}

CFrameWnd* CMDIFrameWnd::GetActiveFrame() {
    CMDIChildWnd* child = MDIGetActive();
    return child != nullptr ? static_cast<CFrameWnd*>(child) : this;
}

CDocument* CMDIFrameWnd::GetActiveDocument() {
    CMDIChildWnd* child = MDIGetActive();
    return child != nullptr ? child->GetActiveDocument() : nullptr;
}

bool CMDIFrameWnd::OnCmdMsg(UINT nID, CmdCode code, CCmdUI* pCmdUI) {
    // The child's answer is final, as its route already includes this frame's handlers and the
    // application; going on would ask them twice.
    if (CMDIChildWnd* child = MDIGetActive()) return child->OnCmdMsg(nID, code, pCmdUI);
    if (DispatchOwn(nID, code, pCmdUI)) return true;
    CWinApp* app = AfxGetApp();
    return app != nullptr && app->OnCmdMsg(nID, code, pCmdUI);
}

bool CMDIFrameWnd::TranslateAccelerator(const KeyMsg& msg) {
    const std::optional<UINT> nID = FindAccelerator(GetAccelTable(), msg);
    if (!nID) return false;
    OnCommand(*nID);
    return true;
}

void CMDIFrameWnd::SetDefaultMenu(MenuBarDef menu, AccelTable accel) {
    m_defaultMenu = std::move(menu);
    m_defaultAccel = std::move(accel);
    // A new serial makes OnUpdateFrameMenu see a change even when the default was already shown;
    // while a template's own menu and keys are shown, nothing is rebuilt.
    m_nDefaultMenuSerial = NewMenuSerial();
    OnUpdateFrameMenu();
}

const CDocTemplate* CMDIFrameWnd::ActiveTemplate() const {
    CMDIChildWnd* child = MDIGetActive();
    if (child == nullptr) return nullptr;
    // A window made from another template of its document's kind (a
    // document seen through several kinds of view) shows that template's
    // menu and keys.
    const CDocTemplate* creating = child->GetCreatingTemplate();
    if (creating != nullptr && !creating->GetMenu().empty()) return creating;
    CDocument* doc = child->GetActiveDocument();
    if (doc != nullptr && doc->GetDocTemplate() != nullptr) return doc->GetDocTemplate();
    return creating;
}

// Keys and menu fall back separately: a template with a menu but no keys gets its own menu with
// the default keys.
const AccelTable& CMDIFrameWnd::GetAccelTable() const {
    const CDocTemplate* pTemplate = ActiveTemplate();
    if (pTemplate != nullptr && !pTemplate->GetAccelTable().empty()) return pTemplate->GetAccelTable();
    return m_defaultAccel;
}

const MenuBarDef& CMDIFrameWnd::GetCurrentMenu() const {
    const CDocTemplate* pTemplate = ActiveTemplate();
    if (pTemplate != nullptr && !pTemplate->GetMenu().empty()) return pTemplate->GetMenu();
    return m_defaultMenu;
}

void CMDIFrameWnd::OnUpdateFrameMenu() {
    const CDocTemplate* pTemplate = ActiveTemplate();
    const bool bOwn = pTemplate != nullptr && !pTemplate->GetMenu().empty();
    const bool bOwnKeys = pTemplate != nullptr && !pTemplate->GetAccelTable().empty();
    // Say the defaults have serial 3 and a template with a menu but no keys has 7: keysSerial is 3
    // and serial is 7. Moving to another window of that template gives the same pair, so nothing
    // is rebuilt.
    const std::uint64_t keysSerial = bOwnKeys ? pTemplate->GetMenuSerial() : m_nDefaultMenuSerial;
    if (keysSerial != m_nShownKeysSerial) {
        m_nShownKeysSerial = keysSerial;
        ApplyShortcuts(GetAccelTable());
    }
    const std::uint64_t serial = bOwn ? pTemplate->GetMenuSerial() : m_nDefaultMenuSerial;
    if (serial == m_nShownMenuSerial) return;
    m_nShownMenuSerial = serial;
    menuBar()->clear();
    // A menu may be open while the set changes (its command activated another window).
    for (QMenu* menu : m_menus) menu->deleteLater();
    // Menus take the frame's shared actions by command id, so these outlive a rebuilt menu bar
    // with their shortcuts, and item states are worked out as a menu opens.
    MenuCallbacks callbacks;
    callbacks.actionFor = [this](UINT nID) { return CommandAction(nID); };
    callbacks.onAboutToShow = [this](QMenu* pMenu) { UpdateMenuUI(pMenu); };
    m_menus = BuildMenuBar(menuBar(), bOwn ? pTemplate->GetMenu() : m_defaultMenu, this, callbacks);
}

void CMDIFrameWnd::ApplyShortcuts(const AccelTable& table) {
    // Old keys go first: a sequence left on two enabled actions would be ambiguous to Qt, which
    // then triggers neither.
    for (const auto& [nID, action] : CommandActions()) action->setShortcuts({});
    // The first entry of a key wins, as in the table's own lookup.
    QList<QKeySequence> taken;
    // With Ctrl+S for command 10, Ctrl+S for 11 and F2 for 10, command 10 gets both keys and 11
    // none.
    for (const ACCEL& accel : table) {
        const QKeySequence keys = KeySequenceOf(accel);
        if (keys.isEmpty() || taken.contains(keys)) continue;
        taken.append(keys);
        QAction* action = CommandAction(accel.cmd);
        QList<QKeySequence> own = action->shortcuts();
        own.append(keys);
        action->setShortcuts(own);
    }
}

void CMDIFrameWnd::UpdateMenuUI(QMenu* pMenu) {
    if (IsWindowListMenu(pMenu)) ListDocumentWindows(pMenu);
    const auto actions = pMenu->actions();
    for (QAction* action : actions) {
        const UINT nID = CommandIdOf(action);
        if (nID == 0) continue;
        CActionCmdUI state(action, nID);
        state.DoUpdate(this, m_bAutoMenuEnable);
    }
}

void CMDIFrameWnd::ListDocumentWindows(QMenu* pMenu) {
    // The list of the last opening goes.
    const auto previous = pMenu->actions();
    for (QAction* action : previous) {
        if (!action->property(kWindowListItem).toBool()) continue;
        pMenu->removeAction(action);
        action->deleteLater();
    }
    const std::vector<CMDIChildWnd*> children = GetChildFrames();
    if (children.empty()) return;
    const auto add = [pMenu](QAction* action) {
        action->setProperty(kWindowListItem, true);
        pMenu->addAction(action);
        return action;
    };
    // A separator is added only when there is something to separate from; add marks it too, so it
    // goes with the list next time.
    if (!pMenu->actions().isEmpty()) {
        auto* separator = new QAction(pMenu);
        separator->setSeparator(true);
        add(separator);
    }
    const CMDIChildWnd* active = MDIGetActive();
    int number = 0;
    for (CMDIChildWnd* child : children) {
        ++number;
        // The first nine get their digit as mnemonic.
        const QString title = QString::fromStdString(EscapeMenuText(child->windowTitle().toStdString()));
        // The third window, titled Song, reads "&3 Song" and the tenth "10 Song".
        const QString text = (number <= 9 ? QStringLiteral("&%1 ") : QStringLiteral("%1 ")).arg(number) + title;
        QAction* item = add(new QAction(text, pMenu));
        item->setCheckable(true);
        item->setChecked(child == active);
        QObject::connect(item, &QAction::triggered, this, [this, window = QPointer<CMDIChildWnd>(child)] {
            if (window == nullptr || window->IsDestroyed()) return;
            if (QMdiSubWindow* sub = window->GetSubWindow(); sub != nullptr && sub->isMinimized()) sub->showNormal();
            MDIActivate(window);
        });
    }
}

void CMDIFrameWnd::DragAcceptFiles(bool bAccept) { setAcceptDrops(bAccept); }

void CMDIFrameWnd::OnDropFiles(const std::vector<std::string>& paths) {
    activateWindow();
    CWinApp* app = AfxGetApp();
    if (app == nullptr) return;
    for (const std::string& path : paths) app->OpenDocumentFile(path);
}

void CMDIFrameWnd::OnIdleUpdateCmdUI() {
    CFrameWnd::OnIdleUpdateCmdUI();
    // A shortcut reaches its command without a menu opening: the actions
    // with keys follow their command's state too (Qt skips disabled ones).
    for (const auto& [nID, action] : CommandActions()) {
        if (action->shortcuts().isEmpty()) continue;
        CActionCmdUI state(action, nID);
        state.DoUpdate(this, m_bAutoMenuEnable);
    }
    for (CMDIChildWnd* child : GetChildFrames()) child->OnIdleUpdateCmdUI();
}

QMdiSubWindow* CMDIFrameWnd::AddChildFrame(CMDIChildWnd* pChild) {
    // The new sub-window becomes the child's parent, so deleting it deletes the child too;
    // CMDIChildWnd::PostNcDestroy counts on that.
    QMdiSubWindow* sub = m_pMdiArea->addSubWindow(pChild);
    // The child frame decides when the window goes (and deletes it).
    sub->setAttribute(Qt::WA_DeleteOnClose, false);
    sub->hide();
    return sub;
}

void CMDIFrameWnd::OnMDIChildDestroyed(CMDIChildWnd* pChild) {
    // Taken out first, so the search for a successor cannot find it. The sub-window lives on with
    // the child inside until PostNcDestroy has it deleted.
    if (QMdiSubWindow* sub = pChild->GetSubWindow()) m_pMdiArea->removeSubWindow(sub);
    if (IsDestroyed()) return;
    // Another window (or none) is active now.
    if (CMDIChildWnd* next = MDIGetActive(); next == nullptr) {
        const auto children = GetChildFrames();
        if (!children.empty()) m_pMdiArea->setActiveSubWindow(children.back()->GetSubWindow());
    }
    // Called directly because the area may not signal; with no window left it brings back the
    // default menu.
    OnSubWindowActivated(m_pMdiArea->currentSubWindow());
}

void CMDIFrameWnd::OnClose() {
    CWinApp* app = AfxGetApp();
    if (app != nullptr && app->m_pMainWnd == this) {
        // Nothing is closed before SaveAllModified agrees, so a refusal leaves the documents open.
        if (!app->SaveAllModified()) return;
        app->CloseAllDocuments(false);
    }
    DestroyWindow();
}

void CMDIFrameWnd::OnWindowNew() {
    CMDIChildWnd* active = MDIGetActive();
    CDocument* doc = active != nullptr ? active->GetActiveDocument() : nullptr;
    // The document's own template is used, not the one that made the active window, so the new
    // window may show another kind of view.
    CDocTemplate* pTemplate = doc != nullptr ? doc->GetDocTemplate() : nullptr;
    if (pTemplate == nullptr) return;
    CFrameWnd* frame = pTemplate->CreateNewFrame(doc, active);
    if (frame == nullptr) return;
    pTemplate->InitialUpdateFrame(frame, doc, true);
}

void CMDIFrameWnd::dragEnterEvent(QDragEnterEvent* pEvent) {
    if (!LocalFiles(pEvent->mimeData()).empty()) pEvent->acceptProposedAction();
}

void CMDIFrameWnd::dropEvent(QDropEvent* pEvent) {
    const std::vector<std::string> paths = LocalFiles(pEvent->mimeData());
    if (paths.empty()) return;
    pEvent->acceptProposedAction();
    OnDropFiles(paths);
}

void CMDIFrameWnd::OnSubWindowActivated(QMdiSubWindow* pSub) {
    if (IsDestroyed()) return;
    auto* next = pSub != nullptr ? dynamic_cast<CMDIChildWnd*>(pSub->widget()) : nullptr;
    if (next != nullptr && next->IsDestroyed()) next = nullptr;
    auto* previous = dynamic_cast<CMDIChildWnd*>(m_pLastActiveChild.data());
    if (previous != next) {
        // Stored before the views are told, so an activation from within their handlers compares
        // against the new child.
        m_pLastActiveChild = next;
        if (previous != nullptr && !previous->IsDestroyed()) {
            if (CView* view = previous->GetActiveView()) view->OnActivateView(false, view, view);
        }
        if (next != nullptr) {
            if (CView* view = next->GetActiveView()) view->OnActivateView(true, view, view);
        }
    }
    // Outside the test above, so a change of template within the same child is noticed too; equal
    // serials make a repeat cheap.
    OnUpdateFrameMenu();
}

}  // namespace lyr
