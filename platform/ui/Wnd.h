#pragma once
// Windows of the document/view layer.
//
// A CWnd is a Qt widget with what the program's windows expect beyond Qt:
// messages with two integer parameters and a message map (posted as queued
// calls), WM_COMMAND routed as a command, timers by id
// (QTimers), mouse capture, a cursor chosen while the mouse hovers, key
// pre-translation, and OnDestroy, which a window and the windows of ours
// below it get before it goes. The widget and the CWnd are one object: the
// concrete classes derive from CWndOn<QtBase, WndBase>, which puts the Qt
// widget class (QWidget, QMainWindow, QDialog...) and the CWnd side together.
//
// Qt's object tree owns the widgets. Kinds that delete themselves (frames,
// views, splitters, bars) do it with deleteLater once destroyed; dialogs and
// plain windows are kept by their owner. Exceptions from handlers are left
// to the application's one handler at the top of event dispatch.
//
// Everything here runs on the user-interface thread, except PostMessageTo.

#include <QEvent>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>
#include <type_traits>
#include <utility>

#include "platform/core/Geometry.h"
#include "platform/ui/CmdTarget.h"
#include "platform/ui/WinDefs.h"

class QCloseEvent;
class QCursor;
class QScrollBar;
class QTimer;

namespace lyr {

struct KeyMsg;
class CFrameWnd;

// Posts a message to a window from any thread. It is delivered on the
// user-interface thread after the messages posted the same way before it,
// and dropped when the window is gone or destroyed by then. False when the
// window is already gone.
bool PostMessageTo(const QPointer<QWidget>& target, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

class CWnd : public CCmdTarget {
public:
    ~CWnd() override;

    QWidget* GetWidget() const { return m_pWidget; }
    // The window a widget is (nullptr for foreign widgets).
    static CWnd* FromWidget(const QObject* pObject);
    // The nearest window of ours at or above a widget.
    static CWnd* FromWidgetOrAncestor(const QObject* pObject);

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

    // OnDestroy for this window and then for its child windows, timers and
    // capture released, the window hidden, then PostNcDestroy.
    void DestroyWindow();

    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    // Queues a message for this window (false once it is destroyed).
    bool PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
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

    // The window that holds the mouse for the press under way, until
    // ReleaseCapture. Called from a press handler: the moves and the release
    // of that press come to the widget pressed, nothing else is held.
    void SetCapture();
    static void ReleaseCapture();
    static CWnd* GetCapture();
    // A modal dialog blocks `window` (the application's notice): a capture
    // held in it is taken away, and its holder told.
    static void OnWindowBlocked(const QWidget* window);
    // The cursor shown over this window (from OnSetCursor, or once for good).
    void SetCursor(const QCursor& cursor);

    // A scroll bar this window scrolls with that is not its own (the
    // splitter's), or its own; nullptr when it has none.
    virtual QScrollBar* GetScrollBarCtrl(int nBar) const;

    // Key messages pass here, from the receiving window up to the top, before
    // the window gets the key; answer true to consume it.
    virtual bool PreTranslateMessage(const KeyMsg& msg);

    // Destroys the nearest windows of ours below this one.
    void DestroyChildWindows();

protected:
    explicit CWnd(QWidget* pSelf) : m_pWidget(pSelf) {}

    virtual void OnTimer(UINT_PTR nIDEvent);
    // The capture was taken from this window (another window took it, or a
    // modal dialog blocked its window): the press's release will not come.
    virtual void OnCaptureChanged() {}
    virtual void OnSize(UINT nType, int cx, int cy);
    // Asked whenever the mouse enters or moves over the window; set the cursor
    // with SetCursor and answer true, or answer false to keep the current one.
    virtual bool OnSetCursor(UINT nHitTest);
    // The window's close request (closeEvent, WM_CLOSE): destroys it.
    virtual void OnClose();
    virtual void OnDestroy();
    // After the window is destroyed; kinds that delete themselves do it here.
    virtual void PostNcDestroy();
    virtual UINT GetSizeType() const;
    // The widget the window's content is painted in (a scroll area's viewport).
    virtual QWidget* ClientWidget() const { return m_pWidget; }

    // Event handling around the widget's own (CWndOn::event).
    void HandleEvent(QEvent* pEvent);
    void HandleEventAfter(QEvent* pEvent);
    void HandleCloseEvent(QCloseEvent* pEvent);

private:
    void ReleaseWindowResources();
    // The capture goes; its holder hears of it.
    static void TakeCapture();

    QWidget* m_pWidget;
    UINT m_nID = 0;
    bool m_bDestroyed = false;
    std::map<UINT_PTR, QTimer*> m_timers;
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
        this->HandleEvent(pEvent);
        const bool bResult = QtBase::event(pEvent);
        this->HandleEventAfter(pEvent);
        return bResult;
    }
    void closeEvent(QCloseEvent* pEvent) override { this->HandleCloseEvent(pEvent); }
};

}  // namespace lyr
