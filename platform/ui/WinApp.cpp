#include "platform/ui/WinApp.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>

#include <algorithm>
#include <filesystem>
#include <utility>

#include "platform/core/MessageSink.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/Document.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/Profile.h"
#include "platform/ui/RecentFileList.h"
#include "platform/ui/View.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/Wnd.h"

namespace lyr {
namespace {

CWinApp* g_pApp = nullptr;

std::uint32_t MaskBit(std::size_t index) { return index < 32 ? std::uint32_t{1} << index : 0; }

}  // namespace

// The application's ties into Qt: the idle steps, run as posted calls once
// something asked for them, and the key filter that runs pre-translation.
class CWinApp::Hooks : public QObject {
public:
    explicit Hooks(CWinApp& app) : m_app(app) { qApp->installEventFilter(this); }
    ~Hooks() override {
        if (qApp != nullptr) qApp->removeEventFilter(this);
    }

    void RequestIdle() {
        m_bFromStart = true;
        ScheduleIdle();
    }

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override {
        switch (pEvent->type()) {
            case QEvent::ShortcutOverride: return KeyBeforeShortcuts(pWatched, static_cast<QKeyEvent&>(*pEvent));
            case QEvent::KeyPress:
            case QEvent::KeyRelease: return Key(pWatched, static_cast<const QKeyEvent&>(*pEvent));
            // Input and window changes may change what the bars show.
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::Wheel:
            case QEvent::FocusIn:
            case QEvent::WindowActivate:
            case QEvent::Drop: RequestIdle(); return false;
            case QEvent::WindowBlocked:
                if (pWatched->isWidgetType()) CWnd::OnWindowBlocked(static_cast<QWidget*>(pWatched));
                return false;
            default: return false;
        }
    }

private:
    // A key seen at its shortcut check: consumed by pre-translation (its key
    // press is then swallowed) or already offered (not offered again).
    struct SeenKey {
        int key = 0;
        Qt::KeyboardModifiers modifiers;
        bool bConsumed = false;
        bool Matches(const QKeyEvent& event) const {
            return key != 0 && key == event.key() && modifiers == event.modifiers();
        }
    };

    // Qt asks the focus widget before it tries the shortcuts: the
    // pre-translation hooks get the key first, as they would the key press.
    bool KeyBeforeShortcuts(QObject* pWatched, QKeyEvent& event) {
        if (!IsFirstDelivery(pWatched)) return false;
        const bool bConsumed = PreTranslateKey(pWatched, event, true);
        m_seen = SeenKey{event.key(), event.modifiers(), bConsumed};
        if (bConsumed) event.accept();
        return bConsumed;
    }

    bool Key(QObject* pWatched, const QKeyEvent& event) {
        RequestIdle();
        const bool bPress = event.type() == QEvent::KeyPress;
        // A key consumed at its shortcut check may have moved the focus (a
        // prompt ended, an editor opened): its press is swallowed wherever it
        // arrives, or the old receiver would act on it too (Escape closing
        // the dialog whose prompt it just ended).
        if (bPress && m_seen.bConsumed && m_seen.Matches(event)) {
            m_seen = SeenKey{};
            return true;
        }
        if (!IsFirstDelivery(pWatched)) return false;
        const SeenKey seen = std::exchange(m_seen, SeenKey{});
        if (bPress && seen.Matches(event)) return seen.bConsumed;
        return PreTranslateKey(pWatched, event, bPress);
    }

    // Only the first delivery of a key: Qt hands an unused key on to the parents.
    static bool IsFirstDelivery(QObject* pWatched) {
        if (!pWatched->isWidgetType()) return false;
        QWidget* focus = QApplication::focusWidget();
        return focus == nullptr || pWatched == focus;
    }

    bool PreTranslateKey(QObject* pWatched, const QKeyEvent& event, bool bPress) {
        // The receiving window of ours, not beyond the window the key is in.
        CWnd* wnd = nullptr;
        for (QObject* o = pWatched; o != nullptr && wnd == nullptr; o = o->parent()) {
            wnd = CWnd::FromWidget(o);
            if (o->isWidgetType() && static_cast<QWidget*>(o)->isWindow()) break;
        }
        KeyMsg msg = KeyDownUpMsg(event, bPress);
        msg.pWnd = wnd;
        if (msg.message != 0 && m_app.PreTranslateMessage(msg)) return true;
        if (!bPress) return false;
        KeyMsg chr = CharMsg(event);
        chr.pWnd = wnd;
        return chr.message != 0 && m_app.PreTranslateMessage(chr);
    }

    void ScheduleIdle() {
        if (m_bScheduled) return;
        m_bScheduled = true;
        QMetaObject::invokeMethod(this, [this] { IdleStep(); }, Qt::QueuedConnection);
    }

    // One step per turn; an exception from OnIdle leaves the steps stopped.
    void IdleStep() {
        m_bScheduled = false;
        if (m_bFromStart) {
            m_bFromStart = false;
            m_lCount = 0;
        }
        if (m_app.OnIdle(m_lCount++) || m_bFromStart) ScheduleIdle();
    }

    CWinApp& m_app;
    SeenKey m_seen;
    long m_lCount = 0;
    bool m_bScheduled = false;
    bool m_bFromStart = false;
};

CWinApp::CWinApp(std::string appName) : m_strAppName(std::move(appName)) {
    g_pApp = this;
    if (m_strAppName.empty() && QCoreApplication::instance() != nullptr) {
        m_strAppName = QCoreApplication::applicationName().toStdString();
    }
    MapCommand(ID_APP_EXIT, [this] {
        if (m_pMainWnd != nullptr) m_pMainWnd->SendMessage(WM_CLOSE);
    });
    MapCommandRange(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE4, [this](UINT nID) { OnOpenRecentFile(nID); });
    MapUpdateRange(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE4, [](CCmdUI& ui) { UpdateRecentFileItem(ui); });
    EnsureHooks();
}

void CWinApp::UpdateRecentFileItem(CCmdUI& ui) {
    const std::vector<std::string> files = RecentFileList();
    const std::size_t index = ui.m_nID - ID_FILE_MRU_FILE1;
    if (files.empty()) {
        // An empty list shows one greyed placeholder.
        ui.Show(index == 0);
        ui.SetText("Recent File");
        ui.Enable(false);
        return;
    }
    ui.Show(index < files.size());
    if (index >= files.size()) return;
    ui.SetText(RecentFileMenuText(static_cast<int>(index), files[index]));
    ui.Enable(true);
}

void CWinApp::OnOpenRecentFile(UINT nID) {
    const std::vector<std::string> files = RecentFileList();
    const std::size_t index = nID - ID_FILE_MRU_FILE1;
    if (index >= files.size()) return;
    const std::string path = files[index];
    std::error_code error;
    if (!std::filesystem::exists(path, error)) {
        // A file moved or deleted since leaves the list.
        RemoveFromRecentFileList(path);
        ShowMessage(Message{m_strAppName, "Cannot open " + path + ":\nthe file no longer exists.", MsgIcon::Stop,
                            MsgButtons::Ok});
        return;
    }
    OpenDocumentFile(path);
}

CWinApp::~CWinApp() {
    CloseAllDocuments(true);
    // Windows destroyed since the event loop last ran go with the application.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_templates.clear();
    m_pHooks.reset();
    while (m_nWaitCursorCount > 0) EndWaitCursor();
    if (g_pApp == this) g_pApp = nullptr;
}

void CWinApp::EnsureHooks() {
    if (!m_pHooks && QCoreApplication::instance() != nullptr) m_pHooks = std::make_unique<Hooks>(*this);
}

void CWinApp::SetRegistryKey(std::string_view company) { SetProfileRoot(company, m_strAppName); }

bool CWinApp::InitInstance() { return true; }

int CWinApp::ExitInstance() { return m_nExitCode; }

int CWinApp::Run() {
    if (QCoreApplication::instance() == nullptr) return -1;
    EnsureHooks();
    if (InitInstance() && m_pMainWnd != nullptr) {
        RequestIdle();  // the bars' first update
        m_nExitCode = QCoreApplication::exec();
    }
    // A main window still there when the loop ended goes before the exit step.
    if (m_pMainWnd != nullptr) m_pMainWnd->DestroyWindow();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const int code = ExitInstance();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    FlushProfile();
    return code;
}

bool CWinApp::OnIdle(long lCount) {
    if (lCount == 0) {
        if (CFrameWnd* frame = GetMainFrame(); frame != nullptr && !frame->IsDestroyed()) frame->OnIdleUpdateCmdUI();
    }
    return lCount < 1;
}

void CWinApp::RunIdle() {
    // Called directly (a progress dialog's pump), not from event dispatch:
    // the steps end with the emergency stop, as they would there.
    try {
        for (long lCount = 0; OnIdle(lCount); ++lCount) {
        }
    } catch (...) {
        HandleUnhandledException();
    }
}

void CWinApp::RequestIdle() {
    if (g_pApp != nullptr && g_pApp->m_pHooks) g_pApp->m_pHooks->RequestIdle();
}

bool CWinApp::PreTranslateMessage(const KeyMsg& msg) {
    // From the receiving window up to the window it is in.
    CWnd* top = nullptr;
    for (CWnd* wnd = msg.pWnd; wnd != nullptr; wnd = wnd->GetParent()) {
        if (wnd->IsDestroyed()) return false;
        if (wnd->PreTranslateMessage(msg)) return true;
        top = wnd;
        if (wnd->GetWidget()->isWindow()) break;
    }
    // A modeless window of its own gets the main frame's shortcuts too;
    // nothing does while a modal dialog or a popup menu is open.
    CFrameWnd* main = GetMainFrame();
    if (main != nullptr && top != main && !main->IsDestroyed() && QApplication::activeModalWidget() == nullptr &&
        QApplication::activePopupWidget() == nullptr) {
        return main->PreTranslateMessage(msg) || main->TranslateAccelerator(msg);
    }
    return false;
}

void CWinApp::OnEmergencyStop() {}

void CWinApp::BeginWaitCursor() {
    if (m_nWaitCursorCount++ == 0 && qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
}

void CWinApp::EndWaitCursor() {
    if (m_nWaitCursorCount == 0) return;
    if (--m_nWaitCursorCount == 0 && qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
        QGuiApplication::restoreOverrideCursor();
    }
}

void CWinApp::RestoreWaitCursor() {
    if (m_nWaitCursorCount == 0 || qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) return;
    QGuiApplication::changeOverrideCursor(QCursor(Qt::WaitCursor));
}

CDocTemplate* CWinApp::AddDocTemplate(std::unique_ptr<CDocTemplate> pTemplate) {
    m_templates.push_back(std::move(pTemplate));
    return m_templates.back().get();
}

CDocTemplate* CWinApp::GetDocTemplateAt(int index) const {
    return index >= 0 && index < GetDocTemplateCount() ? m_templates[static_cast<std::size_t>(index)].get() : nullptr;
}

CDocTemplate* CWinApp::GetDocTemplate(std::uint32_t mask) const {
    for (std::size_t i = 0; i < m_templates.size(); ++i) {
        if (mask & MaskBit(i)) return m_templates[i].get();
    }
    return nullptr;
}

std::uint32_t CWinApp::GetTemplateMask(const CDocTemplate* pTemplate) const {
    for (std::size_t i = 0; i < m_templates.size(); ++i) {
        if (m_templates[i].get() == pTemplate) return MaskBit(i);
    }
    return 0;
}

int CWinApp::CountOpenDocuments(std::uint32_t mask) const {
    int count = 0;
    for (std::size_t i = 0; i < m_templates.size(); ++i) {
        if (mask & MaskBit(i)) count += m_templates[i]->GetDocumentCount();
    }
    return count;
}

std::vector<CDocument*> CWinApp::GetOpenDocuments(std::uint32_t mask) const {
    std::vector<CDocument*> docs;
    for (std::size_t i = 0; i < m_templates.size(); ++i) {
        if (mask & MaskBit(i)) {
            const auto& list = m_templates[i]->GetDocuments();
            docs.insert(docs.end(), list.begin(), list.end());
        }
    }
    return docs;
}

bool CWinApp::SaveAllModified(std::uint32_t mask) {
    for (std::size_t i = 0; i < m_templates.size(); ++i) {
        if ((mask & MaskBit(i)) && !m_templates[i]->SaveAllModified()) return false;
    }
    return true;
}

void CWinApp::CloseAllDocuments(bool bEndSession, std::uint32_t mask) {
    for (std::size_t i = 0; i < m_templates.size(); ++i) {
        if (mask & MaskBit(i)) m_templates[i]->CloseAllDocuments(bEndSession);
    }
}

CDocument* CWinApp::OpenDocumentFile(const std::string& path) {
    CDocTemplate* best = nullptr;
    CDocTemplate::Confidence bestMatch = CDocTemplate::noAttempt;
    for (const auto& pTemplate : m_templates) {
        CDocument* open = nullptr;
        const CDocTemplate::Confidence match = pTemplate->MatchDocType(path, open);
        if (match == CDocTemplate::yesAlreadyOpen) {
            // Bring its window forward instead of opening it twice.
            const auto& views = open->GetViews();
            if (!views.empty()) {
                if (CFrameWnd* frame = views.front()->GetParentFrame()) frame->ActivateFrame();
            }
            return open;
        }
        if (match > bestMatch) {
            bestMatch = match;
            best = pTemplate.get();
        }
    }
    return best != nullptr ? best->OpenDocumentFile(path) : nullptr;
}

bool CWinApp::DoPromptFileName(std::string& fileName, std::string_view title, DWORD flags, bool bOpenFileDialog,
                               CDocTemplate* pTemplate) {
    return PromptDocumentFileName(fileName, title, flags, bOpenFileDialog, pTemplate);
}

CFrameWnd* CWinApp::GetMainFrame() const { return dynamic_cast<CFrameWnd*>(m_pMainWnd); }

void CWinApp::OnMainWindowDestroyed(CWnd* pWnd) {
    if (m_pMainWnd != pWnd) return;
    m_pMainWnd = nullptr;
    QCoreApplication::exit(0);
}

void CWinApp::HandleUnhandledException() {
    if (g_pApp == nullptr) return;
    try {
        g_pApp->OnEmergencyStop();
        ShowMessage(Message{AfxGetAppName(), g_pApp->m_strEmergencyStopText, MsgIcon::Stop, MsgButtons::Ok});
        g_pApp->AfterEmergencyStop();
    } catch (...) {
        // The emergency stop itself failed: nothing more can be done here.
    }
}

CWinApp* AfxGetApp() { return g_pApp; }

CWnd* AfxGetMainWnd() { return g_pApp != nullptr ? g_pApp->m_pMainWnd : nullptr; }

std::string AfxGetAppName() {
    if (g_pApp != nullptr && !g_pApp->m_strAppName.empty()) return g_pApp->m_strAppName;
    return QCoreApplication::instance() != nullptr ? QCoreApplication::applicationName().toStdString() : std::string();
}

CWaitCursor::CWaitCursor() : m_pApp(AfxGetApp()) {
    if (m_pApp != nullptr) m_pApp->BeginWaitCursor();
}

CWaitCursor::~CWaitCursor() {
    if (m_pApp != nullptr && AfxGetApp() == m_pApp) m_pApp->EndWaitCursor();
}

void CWaitCursor::Restore() {
    if (m_pApp != nullptr && AfxGetApp() == m_pApp) m_pApp->RestoreWaitCursor();
}

}  // namespace lyr
