/*
 * Gives Qt widgets the message-style window behaviour of CWnd. Posted messages pass through Qt's
 * queue to Deliver, sent ones go straight to WindowProc, and Qt's own events enter through the
 * Handle functions that CWndOn calls. Commands travel the route twice, first to learn whether they
 * are enabled and then to run. The windows share one capture pointer, and each keeps its own
 * timers and message map. The destroyed flag is set at the start of teardown, and most entry
 * points test it, so a window being torn down takes no new messages, timers or capture.
 */
#include "platform/ui/Wnd.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QRect>
#include <QTimer>

#include <algorithm>
#include <vector>

#include "platform/ui/CmdUI.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/RepaintNow.h"
#include "platform/ui/WinApp.h"

namespace lyr {
namespace {

// One holder for the whole program. The QPointer turns null by itself when the holding widget is
// deleted.
QPointer<QWidget> g_pCapture;

constexpr UINT kMinTimerPeriod = 10;

// Runs when the queued call arrives, which may be long after posting, so the window is checked
// again here. Idle work is requested before the handler, so a handler that throws does not skip
// it.
void Deliver(CWnd* wnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (wnd == nullptr || wnd->IsDestroyed()) return;
    CWinApp::RequestIdle();
    wnd->WindowProc(message, wParam, lParam);
}

}  // namespace

bool PostMessageTo(const QPointer<QWidget>& target, UINT message, WPARAM wParam, LPARAM lParam) {
    QCoreApplication* app = QCoreApplication::instance();
    if (target.isNull() || app == nullptr) return false;
    // Through the application object, which outlives every window: the
    // pointer is looked at on the user-interface thread only.
    QMetaObject::invokeMethod(
        app, [target, message, wParam, lParam] { Deliver(CWnd::FromWidget(target.data()), message, wParam, lParam); },
        Qt::QueuedConnection);
    return true;
}

// Covers a window deleted without DestroyWindow. OnDestroy is not called here, because the derived
// parts that would handle it are already gone.
CWnd::~CWnd() {
    if (!m_bDestroyed) {
        m_bDestroyed = true;
        ReleaseWindowResources();
    }
}

// The timers are also Qt children of the widget. In a CWndOn object the CWnd part is destroyed
// before the Qt base, so they are still alive here and are not deleted twice.
void CWnd::ReleaseWindowResources() {
    for (const auto& [id, timer] : m_timers) delete timer;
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

CWnd* CWnd::GetParent() const { return FromWidgetOrAncestor(m_pWidget->parentWidget()); }

CFrameWnd* CWnd::GetParentFrame() const {
    for (CWnd* wnd = GetParent(); wnd != nullptr; wnd = wnd->GetParent()) {
        if (auto* frame = dynamic_cast<CFrameWnd*>(wnd)) return frame;
    }
    return nullptr;
}

// Starts with this window if it is itself a frame, since GetParentFrame looks only above. The last
// frame found is the outermost; without one the answer is nullptr.
CFrameWnd* CWnd::GetTopLevelFrame() const {
    CFrameWnd* top = dynamic_cast<CFrameWnd*>(const_cast<CWnd*>(this));
    for (CFrameWnd* frame = GetParentFrame(); frame != nullptr; frame = frame->GetParentFrame()) top = frame;
    return top;
}

RECT CWnd::GetClientRect() const { return RECT{0, 0, m_pWidget->width(), m_pWidget->height()}; }

void CWnd::Invalidate(bool) { ClientWidget()->update(); }

void CWnd::InvalidateRect(const RECT* pRect, bool bErase) {
    if (pRect == nullptr) {
        Invalidate(bErase);
        return;
    }
    // QRect takes a width and height, so edges 10, 10, 30, 20 become an area 20 wide and 10 high.
    ClientWidget()->update(QRect(pRect->left, pRect->top, pRect->right - pRect->left, pRect->bottom - pRect->top));
}

void CWnd::UpdateWindow() {
    if (m_pWidget->isVisible()) RepaintNow(*ClientWidget());
}

void CWnd::DestroyWindow() {
    if (m_bDestroyed) return;
    // Set before OnDestroy, so a handler that calls DestroyWindow again returns at once.
    // PostNcDestroy must stay last, because it may arrange the deletion of this object.
    m_bDestroyed = true;
    OnDestroy();
    DestroyChildWindows();
    ReleaseWindowResources();
    m_pWidget->hide();
    PostNcDestroy();
}

void CWnd::DestroyChildWindows() {
    // The nearest windows of ours below (also through foreign container widgets).
    std::vector<QPointer<QWidget>> children;
    // Collected before any is destroyed, because one child's OnDestroy may delete another; its
    // QPointer is then null and is skipped. Only nearest windows are taken: if this window holds B
    // and B holds C, C is left to B's own DestroyWindow.
    for (QWidget* widget : m_pWidget->findChildren<QWidget*>()) {
        if (FromWidget(widget) != nullptr && FromWidgetOrAncestor(widget->parentWidget()) == this) {
            children.emplace_back(widget);
        }
    }
    for (const QPointer<QWidget>& child : children) {
        if (CWnd* wnd = FromWidget(child.data())) wnd->DestroyWindow();
    }
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (m_bDestroyed) return 0;
    return WindowProc(message, wParam, lParam);
}

bool CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return !m_bDestroyed && PostMessageTo(m_pWidget, message, wParam, lParam);
}

void CWnd::MapMessage(UINT message, std::function<LRESULT(WPARAM, LPARAM)> handler) {
    m_messageMap[message] = std::move(handler);
}

// A mapped handler replaces the built-in handling of its message. For WM_SIZE, an lParam of
// 0x01E00280 gives cx 0x280 = 640 and cy 0x1E0 = 480.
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
    CWinApp::RequestIdle();
    CCmdUI state(nID);
    OnCmdMsg(nID, CmdCode::UpdateUI, &state);
    // Answers true although nothing ran.
    if (state.Enabled() == false) return true;  // disabled: the command does not run
    return OnCmdMsg(nID, CmdCode::Command, nullptr);
}

UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse) {
    // Id 0 is refused because 0 is the answer for failure.
    if (m_bDestroyed || nIDEvent == 0) return 0;
    QTimer*& timer = m_timers[nIDEvent];
    // A new id gets an empty slot and one connection. An id already set keeps its timer and
    // connection and is only restarted, so a tick never calls OnTimer twice.
    if (timer == nullptr) {
        timer = new QTimer(m_pWidget);
        // Ticks go directly to OnTimer and not through WindowProc, so a handler mapped for
        // WM_TIMER does not see them.
        QObject::connect(timer, &QTimer::timeout, m_pWidget, [this, nIDEvent] {
            if (m_bDestroyed) return;
            CWinApp::RequestIdle();
            OnTimer(nIDEvent);
        });
    }
    // The upper bound is the largest int, so the cast cannot turn negative; a period of 5 becomes
    // 10.
    timer->start(static_cast<int>(std::clamp<UINT>(nElapse, kMinTimerPeriod, 0x7FFFFFFF)));
    return nIDEvent;
}

bool CWnd::KillTimer(UINT_PTR nIDEvent) {
    const auto it = m_timers.find(nIDEvent);
    if (it == m_timers.end()) return false;
    delete it->second;
    m_timers.erase(it);
    return true;
}

void CWnd::SetCapture() {
    if (m_bDestroyed) return;
    // The previous holder is told before the new one is recorded. Asking again from the same
    // window tells nobody.
    if (g_pCapture && g_pCapture != m_pWidget) TakeCapture();
    // Only marked: the press that asks for the capture already holds the
    // mouse (Qt gives the widget pressed the moves and the release until
    // the buttons are up). An explicit grab would outlive the press when its
    // release went elsewhere, and the whole program would lose the mouse.
    g_pCapture = m_pWidget;
}

// Clears the capture whichever window holds it, and without calling OnCaptureChanged; TakeCapture
// is the path that tells the holder.
void CWnd::ReleaseCapture() { g_pCapture = nullptr; }

void CWnd::TakeCapture() {
    CWnd* holder = FromWidget(g_pCapture.data());
    // Cleared before the holder is told, so GetCapture answers nullptr inside OnCaptureChanged and
    // a capture set there is not wiped by this function.
    g_pCapture = nullptr;
    if (holder != nullptr && !holder->IsDestroyed()) holder->OnCaptureChanged();
}

void CWnd::OnWindowBlocked(const QWidget* window) {
    // Compares top-level windows, so a capture held by a nested child of the blocked window is
    // taken too.
    if (g_pCapture && window != nullptr && g_pCapture->window() == window) TakeCapture();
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
    // Tested first because a Qt window can be minimized and maximized at once, and then counts as
    // minimized.
    if (m_pWidget->isMinimized()) return SIZE_MINIMIZED;
    if (m_pWidget->isMaximized()) return SIZE_MAXIMIZED;
    return SIZE_RESTORED;
}

void CWnd::HandleEvent(QEvent* pEvent) {
    const QEvent::Type type = pEvent->type();
    if ((type == QEvent::Enter || type == QEvent::MouseMove || type == QEvent::HoverMove) && !m_bDestroyed) {
        OnSetCursor(HTCLIENT);
    }
}

void CWnd::HandleEventAfter(QEvent* pEvent) {
    // A scroll area's client is its viewport, whose resizes it reports itself.
    if (pEvent->type() == QEvent::Resize && !m_bDestroyed && ClientWidget() == m_pWidget) {
        const RECT client = GetClientRect();
        OnSize(GetSizeType(), client.right - client.left, client.bottom - client.top);
    }
}

void CWnd::HandleCloseEvent(QCloseEvent* pEvent) {
    // Closing is the window's to decide: OnClose destroys it or keeps it.
    pEvent->ignore();
    if (!m_bDestroyed) OnClose();
}

}  // namespace lyr
