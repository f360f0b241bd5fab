#include "platform/ui/Wnd.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QPointer>
#include <QRect>

#include <algorithm>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/ui/CmdUI.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/WinApp.h"

namespace lyr {
namespace {

// A posted message on its way to a window.
class MessageEvent : public QEvent {
public:
    static QEvent::Type Type() {
        static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
        return type;
    }
    MessageEvent(UINT message, WPARAM wParam, LPARAM lParam)
        : QEvent(Type()), m_message(message), m_wParam(wParam), m_lParam(lParam) {}

    UINT m_message;
    WPARAM m_wParam;
    LPARAM m_lParam;
};

// Live windows by handle. Posting takes the lock while it queues the event
// and a window leaves the table under the same lock before its widget goes,
// so a post from another thread never reaches a deleted widget (Qt drops the
// events still queued for a widget when it is deleted).
struct HandleTable {
    std::mutex mutex;
    std::unordered_map<WndHandle, QWidget*> widgets;
    WndHandle next = 0x10000;
};

HandleTable& Handles() {
    static HandleTable table;
    return table;
}

int g_nDispatchDepth = 0;
QPointer<QWidget> g_pCapture;

constexpr UINT kMinTimerPeriod = 10;

// The nearest windows of ours below a widget (through foreign container widgets).
std::vector<QPointer<QWidget>> ChildWindows(QWidget* pWidget) {
    std::vector<QPointer<QWidget>> result;
    std::vector<QWidget*> pending{pWidget};
    while (!pending.empty()) {
        QWidget* w = pending.back();
        pending.pop_back();
        const auto children = w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        for (QWidget* child : children) {
            if (CWnd::FromWidget(child)) {
                result.emplace_back(child);
            } else {
                pending.push_back(child);
            }
        }
    }
    return result;
}

}  // namespace

bool PostMessageTo(WndHandle hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    HandleTable& table = Handles();
    std::lock_guard lock(table.mutex);
    const auto it = table.widgets.find(hWnd);
    if (it == table.widgets.end()) return false;
    QCoreApplication::postEvent(it->second, new MessageEvent(message, wParam, lParam));
    return true;
}

CWnd::DispatchScope::DispatchScope() { ++g_nDispatchDepth; }

CWnd::DispatchScope::~DispatchScope() { --g_nDispatchDepth; }

void CWnd::DeleteWidget(QWidget* pWidget) {
    if (pWidget == nullptr) return;
    if (g_nDispatchDepth > 0) {
        pWidget->deleteLater();
    } else {
        delete pWidget;
    }
}

CWnd::CWnd(QWidget* pSelf) : m_pWidget(pSelf) {
    HandleTable& table = Handles();
    std::lock_guard lock(table.mutex);
    do {
        m_hWnd = table.next++;
        if (table.next == 0) table.next = 0x10000;
    } while (table.widgets.contains(m_hWnd));
    table.widgets.emplace(m_hWnd, pSelf);
}

CWnd::~CWnd() {
    if (!m_bDestroyed) {
        m_bDestroyed = true;
        ReleaseWindowResources();
    }
}

void CWnd::ReleaseWindowResources() {
    {
        HandleTable& table = Handles();
        std::lock_guard lock(table.mutex);
        table.widgets.erase(m_hWnd);
    }
    for (const auto& [id, qtId] : m_timers) m_pWidget->killTimer(qtId);
    m_timers.clear();
    if (g_pCapture == m_pWidget) ReleaseCapture();
}

CWnd* CWnd::FromWidget(const QObject* pObject) {
    // A widget under destruction is no longer one of ours: the cast answers nullptr.
    return dynamic_cast<CWnd*>(const_cast<QObject*>(pObject));
}

CWnd* CWnd::FromWidgetOrAncestor(const QObject* pObject) {
    for (const QObject* o = pObject; o != nullptr; o = o->parent()) {
        if (CWnd* wnd = FromWidget(o)) return wnd;
    }
    return nullptr;
}

CWnd* CWnd::FromHandle(WndHandle hWnd) {
    QWidget* widget = nullptr;
    {
        HandleTable& table = Handles();
        std::lock_guard lock(table.mutex);
        const auto it = table.widgets.find(hWnd);
        if (it != table.widgets.end()) widget = it->second;
    }
    return FromWidget(widget);
}

CWnd* CWnd::GetParent() const { return FromWidgetOrAncestor(m_pWidget->parentWidget()); }

CFrameWnd* CWnd::GetParentFrame() const {
    for (CWnd* wnd = GetParent(); wnd != nullptr; wnd = wnd->GetParent()) {
        if (auto* frame = dynamic_cast<CFrameWnd*>(wnd)) return frame;
    }
    return nullptr;
}

CFrameWnd* CWnd::GetTopLevelFrame() const {
    CFrameWnd* top = dynamic_cast<CFrameWnd*>(const_cast<CWnd*>(this));
    for (CFrameWnd* frame = GetParentFrame(); frame != nullptr; frame = frame->GetParentFrame()) top = frame;
    return top;
}

RECT CWnd::GetClientRect() const { return RECT{0, 0, m_pWidget->width(), m_pWidget->height()}; }

void CWnd::Invalidate(bool) { m_pWidget->update(); }

void CWnd::InvalidateRect(const RECT* pRect, bool bErase) {
    if (pRect == nullptr) {
        Invalidate(bErase);
        return;
    }
    m_pWidget->update(QRect(pRect->left, pRect->top, pRect->right - pRect->left, pRect->bottom - pRect->top));
}

void CWnd::UpdateWindow() {
    if (m_pWidget->isVisible()) m_pWidget->repaint();
}

void CWnd::DestroyWindow() {
    if (m_bDestroyed) return;
    m_bDestroyed = true;
    OnDestroy();
    DestroyChildWindows();
    ReleaseWindowResources();
    m_pWidget->hide();
    PostNcDestroy();
}

void CWnd::DestroyChildWindows() {
    for (const QPointer<QWidget>& child : ChildWindows(m_pWidget)) {
        if (CWnd* wnd = FromWidget(child.data())) wnd->DestroyWindow();
    }
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (m_bDestroyed) return 0;
    return WindowProc(message, wParam, lParam);
}

bool CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
    return !m_bDestroyed && PostMessageTo(m_hWnd, message, wParam, lParam);
}

void CWnd::MapMessage(UINT message, std::function<LRESULT(WPARAM, LPARAM)> handler) {
    m_messageMap[message] = std::move(handler);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (const auto it = m_messageMap.find(message); it != m_messageMap.end()) {
        auto handler = it->second;  // the handler may change the map
        return handler(wParam, lParam);
    }
    switch (message) {
        case WM_COMMAND: OnCommand(LOWORD(wParam)); return 0;
        case WM_TIMER: OnTimer(wParam); return 0;
        case WM_SIZE: OnSize(static_cast<UINT>(wParam), LOWORD(static_cast<std::uintptr_t>(lParam)),
                             HIWORD(static_cast<std::uintptr_t>(lParam)));
            return 0;
        case WM_CLOSE: OnClose(); return 0;
        default: return 0;
    }
}

bool CWnd::OnCommand(UINT nID) {
    DispatchScope scope;
    CWinApp::NoteActivity();
    CCmdUI state(nID);
    OnCmdMsg(nID, CmdCode::UpdateUI, &state);
    if (state.Enabled() == false) return true;  // disabled: the command does not run
    return OnCmdMsg(nID, CmdCode::Command, nullptr);
}

UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse) {
    if (m_bDestroyed || nIDEvent == 0) return 0;
    KillTimer(nIDEvent);
    const int qtId = m_pWidget->startTimer(static_cast<int>(std::clamp<UINT>(nElapse, kMinTimerPeriod, 0x7FFFFFFF)));
    if (qtId == 0) return 0;
    m_timers[nIDEvent] = qtId;
    return nIDEvent;
}

bool CWnd::KillTimer(UINT_PTR nIDEvent) {
    const auto it = m_timers.find(nIDEvent);
    if (it == m_timers.end()) return false;
    m_pWidget->killTimer(it->second);
    m_timers.erase(it);
    return true;
}

void CWnd::SetCapture() {
    if (m_bDestroyed) return;
    if (g_pCapture && g_pCapture != m_pWidget) ReleaseCapture();
    g_pCapture = m_pWidget;
    m_pWidget->grabMouse();
}

void CWnd::ReleaseCapture() {
    if (QWidget* widget = g_pCapture.data()) {
        g_pCapture = nullptr;
        widget->releaseMouse();
    }
}

CWnd* CWnd::GetCapture() { return FromWidget(g_pCapture.data()); }

void CWnd::SetCursor(const QCursor& cursor) { m_pWidget->setCursor(cursor); }

QScrollBar* CWnd::GetScrollBarCtrl(int) const { return nullptr; }

bool CWnd::PreTranslateMessage(const KeyMsg&) { return false; }

void CWnd::OnTimer(UINT_PTR) {}

void CWnd::OnSize(UINT, int, int) {}

bool CWnd::OnSetCursor(UINT) { return false; }

void CWnd::OnClose() { DestroyWindow(); }

void CWnd::OnDestroy() {}

void CWnd::PostNcDestroy() {}

UINT CWnd::GetSizeType() const {
    if (m_pWidget->isMinimized()) return SIZE_MINIMIZED;
    if (m_pWidget->isMaximized()) return SIZE_MAXIMIZED;
    return SIZE_RESTORED;
}

bool CWnd::HandleEventBefore(QEvent* pEvent, bool& bResult) {
    const QEvent::Type type = pEvent->type();
    if (type == MessageEvent::Type()) {
        const auto* message = static_cast<const MessageEvent*>(pEvent);
        if (!m_bDestroyed) {
            CWinApp::NoteActivity();
            WindowProc(message->m_message, message->m_wParam, message->m_lParam);
        }
        bResult = true;
        return true;
    }
    switch (type) {
        case QEvent::Timer: {
            const int qtId = static_cast<QTimerEvent*>(pEvent)->timerId();
            const auto it = std::find_if(m_timers.begin(), m_timers.end(),
                                         [qtId](const auto& entry) { return entry.second == qtId; });
            if (it == m_timers.end()) return false;  // a timer of the Qt widget itself
            if (!m_bDestroyed) {
                CWinApp::NoteActivity();
                OnTimer(it->first);
            }
            bResult = true;
            return true;
        }
        case QEvent::Close:
            // Closing is ours to decide: OnClose destroys the window or keeps it.
            pEvent->ignore();
            if (!m_bDestroyed) OnClose();
            bResult = true;
            return true;
        case QEvent::Enter:
        case QEvent::MouseMove:
        case QEvent::HoverMove:
            if (!m_bDestroyed) OnSetCursor(HTCLIENT);
            return false;
        default: return false;
    }
}

void CWnd::HandleEventAfter(QEvent* pEvent) {
    if (pEvent->type() == QEvent::Resize && !m_bDestroyed) {
        const RECT client = GetClientRect();
        OnSize(GetSizeType(), client.right - client.left, client.bottom - client.top);
    }
}

void CWnd::ReportUnhandledException() { CWinApp::HandleUnhandledException(); }

}  // namespace lyr
