#pragma once
// Windows of the document/view layer.
//
// A CWnd is a Qt widget with what the program's windows expect beyond Qt:
// a 32-bit handle that other threads may post messages to, messages with two
// integer parameters and a message map, WM_COMMAND routed as a command,
// timers by id, mouse capture, a cursor chosen while the mouse hovers, key
// pre-translation, and a destroy protocol in which child windows are told
// before their parent goes. The widget and the CWnd are one object: the
// concrete classes derive from CWndOn<QtBase, WndBase>, which puts the Qt
// widget class (QWidget, QMainWindow, QDialog...) and the CWnd side together.
//
// Destroying a window hides it at once and deletes the object of window
// kinds that delete themselves (frames, views, splitters, bars) right away,
// or once the current event is done when it happens while one is dispatched.
// Dialogs and plain windows are not deleted: their owner keeps them.
//
// Everything here runs on the user-interface thread, except PostMessageTo:
// other threads post with the handle (GetSafeHwnd) they were given.

#include <QEvent>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <map>
#include <type_traits>
#include <utility>

#include "platform/core/Geometry.h"
#include "platform/ui/CmdTarget.h"
#include "platform/ui/WinDefs.h"

class QCursor;
class QScrollBar;

namespace lyr {

struct KeyMsg;
class CFrameWnd;

using WndHandle = std::uint32_t;

// Posts a message to a window by handle; safe from any thread. The message
// is delivered on the user-interface thread, after the messages posted to
// that window before it. False when the handle names no live window.
bool PostMessageTo(WndHandle hWnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

class CWnd : public CCmdTarget {
public:
    ~CWnd() override;

    QWidget* GetWidget() const { return m_pWidget; }
    // The window a widget is (nullptr for foreign widgets).
    static CWnd* FromWidget(const QObject* pObject);
    // The nearest window of ours at or above a widget.
    static CWnd* FromWidgetOrAncestor(const QObject* pObject);
    // The live window of a handle (user-interface thread only).
    static CWnd* FromHandle(WndHandle hWnd);

    // 0 once the window is destroyed.
    WndHandle GetSafeHwnd() const { return m_bDestroyed ? 0 : m_hWnd; }
    bool IsDestroyed() const { return m_bDestroyed; }

    CWnd* GetParent() const;
    CFrameWnd* GetParentFrame() const;
    CFrameWnd* GetTopLevelFrame() const;

    UINT GetDlgCtrlID() const { return m_nID; }
    void SetDlgCtrlID(UINT nID) { m_nID = nID; }

    // The area the window draws in, at (0, 0).
    virtual RECT GetClientRect() const;
    // Schedules a repaint. Qt clears the area with the widget's background
    // unless the widget paints opaquely, so the erase flag has no extra effect.
    void Invalidate(bool bErase = true);
    void InvalidateRect(const RECT* pRect, bool bErase = true);
    // Paints pending updates now.
    void UpdateWindow();

    // OnDestroy for this window and then for its child windows, timers,
    // capture and handle released, the window hidden, then PostNcDestroy.
    void DestroyWindow();

    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    bool PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    // A handler for a message; it is asked before the built-in handling.
    void MapMessage(UINT message, std::function<LRESULT(WPARAM, LPARAM)> handler);
    // Mapped handlers first; then WM_COMMAND (OnCommand with the low word of
    // wParam), WM_TIMER, WM_SIZE (cx, cy in the low and high words of lParam)
    // and WM_CLOSE; anything else answers 0.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // Runs a command through this window's route, unless an update handler
    // on the route disables it.
    virtual bool OnCommand(UINT nID);

    // Window timers by id: setting an id again restarts it; periods below
    // 10 ms are 10 ms. Answers the id, or 0 when it could not be set.
    UINT_PTR SetTimer(UINT_PTR nIDEvent, UINT nElapse);
    bool KillTimer(UINT_PTR nIDEvent);

    void SetCapture();
    static void ReleaseCapture();
    static CWnd* GetCapture();
    // The cursor shown over this window (from OnSetCursor, or once for good).
    void SetCursor(const QCursor& cursor);

    // A scroll bar this window scrolls with that is not its own (the
    // splitter's), or its own; nullptr when it has none.
    virtual QScrollBar* GetScrollBarCtrl(int nBar) const;

    // Key messages pass here, from the receiving window up to the top, before
    // the window gets the key; answer true to consume it.
    virtual bool PreTranslateMessage(const KeyMsg& msg);

    // Counts events being dispatched to our windows (deletions then wait).
    class DispatchScope {
    public:
        DispatchScope();
        ~DispatchScope();
        DispatchScope(const DispatchScope&) = delete;
        DispatchScope& operator=(const DispatchScope&) = delete;
    };
    // Deletes a widget now, or when the event being dispatched is done.
    static void DeleteWidget(QWidget* pWidget);

    // Destroys the nearest windows of ours below this one.
    void DestroyChildWindows();

protected:
    explicit CWnd(QWidget* pSelf);

    virtual void OnTimer(UINT_PTR nIDEvent);
    virtual void OnSize(UINT nType, int cx, int cy);
    // Asked whenever the mouse enters or moves over the window; set the cursor
    // with SetCursor and answer true, or answer false to keep the current one.
    virtual bool OnSetCursor(UINT nHitTest);
    // The window's close request (close box, WM_CLOSE): destroys it.
    virtual void OnClose();
    virtual void OnDestroy();
    // After the window is destroyed; kinds that delete themselves do it here.
    virtual void PostNcDestroy();
    virtual UINT GetSizeType() const;

    // Event handling around the widget's own (CWndOn::event).
    bool HandleEventBefore(QEvent* pEvent, bool& bResult);
    void HandleEventAfter(QEvent* pEvent);
    static void ReportUnhandledException();

private:
    void ReleaseWindowResources();

    QWidget* m_pWidget;
    WndHandle m_hWnd = 0;
    UINT m_nID = 0;
    bool m_bDestroyed = false;
    std::map<UINT_PTR, int> m_timers;  // our id -> Qt timer id
    std::map<UINT, std::function<LRESULT(WPARAM, LPARAM)>> m_messageMap;
};

// A Qt widget class and a window class of ours in one object.
template <class QtBase, class WndBase = CWnd>
class CWndOn : public QtBase, public WndBase {
public:
    // The Qt base's constructor arguments (never a window to copy).
    template <class... Args>
        requires(!(sizeof...(Args) == 1 && (std::is_base_of_v<CWndOn, std::remove_cvref_t<Args>> && ...)))
    explicit CWndOn(Args&&... args) : QtBase(std::forward<Args>(args)...), WndBase(static_cast<QWidget*>(this)) {}
    CWndOn(const CWndOn&) = delete;
    CWndOn& operator=(const CWndOn&) = delete;

    // Child windows are destroyed while this window is still whole, so that
    // views leave their documents and frames before Qt deletes the widgets.
    ~CWndOn() override { this->DestroyChildWindows(); }

protected:
    bool event(QEvent* pEvent) override {
        // The widget's deletion: nothing of this object may be touched after it.
        if (pEvent->type() == QEvent::DeferredDelete) return QtBase::event(pEvent);
        CWnd::DispatchScope scope;
        try {
            bool bResult = false;
            if (this->HandleEventBefore(pEvent, bResult)) return bResult;
            bResult = QtBase::event(pEvent);
            this->HandleEventAfter(pEvent);
            return bResult;
        } catch (...) {
            CWnd::ReportUnhandledException();
            return true;
        }
    }
};

}  // namespace lyr
