/*
 * Checks how a window gets its messages, timers, sizes, mouse capture and cursor. MessageWnd maps
 * two messages of its own, one that records what arrives and one that throws, and its overridden
 * hooks store their arguments for the tests to compare. Posted messages and timers need a running
 * event loop, so those tests go through WaitUntil or processEvents, while a sent message has been
 * handled when the call returns. The fixture's application object counts the emergency stops that
 * a failing handler causes.
 */
#include <gtest/gtest.h>

#include <QDialog>
#include <QEnterEvent>
#include <QThread>

#include <atomic>
#include <stdexcept>
#include <thread>

#include "platform/ui/Wnd.h"
#include "tests/platform/ui/UiTestKinds.h"

namespace lyr::test {
namespace {

constexpr UINT kMsgTell = WM_USER + 262;
constexpr UINT kMsgThrow = WM_USER + 263;

class MessageWnd : public CWndOn<QWidget> {
public:
    struct Received {
        WPARAM wParam;
        LPARAM lParam;
        bool bOnUiThread;
    };
    MessageWnd() {
        MapMessage(kMsgTell, [this](WPARAM wParam, LPARAM lParam) -> LRESULT {
            // Notes whether the handler runs on the thread of the Qt application, which the test
            // with posting threads relies on.
            received.push_back({wParam, lParam, QThread::currentThread() == qApp->thread()});
            // SendMessage hands this value back to its caller.
            return 1;
        });
        MapMessage(kMsgThrow, [](WPARAM, LPARAM) -> LRESULT { throw std::runtime_error("handler failed"); });
    }
    void OnTimer(UINT_PTR nIDEvent) override { timers.push_back(nIDEvent); }
    void OnCaptureChanged() override { ++capturesLost; }
    void OnSize(UINT nType, int cx, int cy) override { sizes.push_back({static_cast<int>(nType), cx, cy}); }
    bool OnSetCursor(UINT nHitTest) override {
        hitTests.push_back(nHitTest);
        SetCursor(QCursor(Qt::CrossCursor));
        // True says that the cursor has been chosen here.
        return true;
    }

    std::vector<Received> received;
    std::vector<UINT_PTR> timers;
    std::vector<std::array<int, 3>> sizes;
    std::vector<UINT> hitTests;
    int capturesLost = 0;
};

class WndMessageTest : public ::testing::Test {
protected:
    // Declared before the application object, so it is built first and destroyed last.
    UiTestApp m_qt;
    TestApp m_app;
};

TEST_F(WndMessageTest, MessagesPostedFromOtherThreadsArriveOnTheUiThreadInOrder) {
    MessageWnd wnd;
    // A QPointer turns null when its widget is deleted, so a handle can outlast the window it
    // names.
    const QPointer<QWidget> hWnd(&wnd);
    EXPECT_EQ(CWnd::FromWidget(hWnd.data()), &wnd);
    constexpr int kPerThread = 200;
    // Both threads may add to it, hence the atomic. Failures are counted there and checked after
    // the joins.
    std::atomic<int> failedPosts{0};
    const auto poster = [&](WPARAM thread) {
        for (int i = 0; i < kPerThread; ++i) {
            // The thread's number goes in wParam and its running index in lParam, which is what
            // the order check below needs.
            if (!PostMessageTo(hWnd, kMsgTell, thread, i)) ++failedPosts;
        }
    };
    std::thread first(poster, 1);
    std::thread second(poster, 2);
    first.join();
    second.join();
    EXPECT_EQ(failedPosts, 0);
    // The UI thread has only waited in join() so far and has not run its event loop, so all 400
    // messages are still queued.
    EXPECT_TRUE(wnd.received.empty());  // nothing runs on the posting threads
    ASSERT_TRUE(WaitUntil([&] { return wnd.received.size() == 2 * kPerThread; }));
    // Holds the next index expected from each thread, with slot 0 unused. The two threads may
    // interleave freely, so no order between them is checked: the first message of thread 2 must
    // carry 0, whatever thread 1 has sent by then.
    LPARAM next[3] = {0, 0, 0};
    for (const MessageWnd::Received& r : wnd.received) {
        EXPECT_TRUE(r.bOnUiThread);
        // An ASSERT and not an EXPECT, because wParam is used as an index into the array on the
        // next line.
        ASSERT_TRUE(r.wParam == 1 || r.wParam == 2);
        EXPECT_EQ(r.lParam, next[r.wParam]++);  // each thread's messages in the order posted
    }
}

TEST_F(WndMessageTest, ADestroyedWindowTakesNoMoreMessages) {
    MessageWnd wnd;
    const QPointer<QWidget> hWnd(&wnd);
    ASSERT_TRUE(PostMessageTo(hWnd, kMsgTell, 1, 1));
    ASSERT_TRUE(wnd.PostMessage(kMsgTell, 1, 2));
    // Ends the window but not the C++ object, which lives on the stack and can still be asked
    // about its state.
    wnd.DestroyWindow();
    EXPECT_FALSE(wnd.PostMessage(kMsgTell));
    EXPECT_TRUE(wnd.IsDestroyed());
    QCoreApplication::processEvents();
    EXPECT_TRUE(wnd.received.empty());  // the ones already queued are dropped too
    EXPECT_FALSE(wnd.isVisible());

    // A window that is gone takes none from other threads either.
    auto* gone = new MessageWnd;
    const QPointer<QWidget> goneHandle(gone);
    ASSERT_TRUE(PostMessageTo(goneHandle, kMsgTell, 3, 3));
    // Here the object itself goes, with a message still queued for it. The handle is null from now
    // on, so the next post answers false.
    delete gone;
    EXPECT_FALSE(PostMessageTo(goneHandle, kMsgTell, 4, 4));
    QCoreApplication::processEvents();  // the queued one finds no window
}

TEST_F(WndMessageTest, SentMessagesRunAtOnceThroughTheWindowProcedure) {
    MessageWnd wnd;
    EXPECT_EQ(wnd.SendMessage(kMsgTell, 3, -4), 1);
    ASSERT_EQ(wnd.received.size(), 1u);
    EXPECT_EQ(wnd.received[0].lParam, -4);
    // The width is packed in the low word and the height in the high word. OnSize must get them
    // apart again as 300 and 200.
    wnd.SendMessage(WM_SIZE, SIZE_MAXIMIZED, MAKELPARAM(300, 200));
    ASSERT_FALSE(wnd.sizes.empty());
    EXPECT_EQ(wnd.sizes.back(), (std::array<int, 3>{static_cast<int>(SIZE_MAXIMIZED), 300, 200}));
    // A real resize reaches OnSize with the client size.
    wnd.resize(120, 80);
    wnd.show();
    // Qt may deliver the size of a hidden widget only when it is shown, so the test waits for it.
    // back() has an element to read because the message sent above already recorded one.
    EXPECT_TRUE(WaitUntil([&] { return wnd.sizes.back()[1] == 120 && wnd.sizes.back()[2] == 80; }));
}

TEST_F(WndMessageTest, TimersFireByIdAndStopWhenKilled) {
    MessageWnd wnd;
    EXPECT_EQ(wnd.SetTimer(1, 10), 1u);
    EXPECT_EQ(wnd.SetTimer(7, 15), 7u);
    EXPECT_EQ(wnd.SetTimer(0, 10), 0u);  // no timer without an id
    const auto count = [&](UINT_PTR id) { return std::count(wnd.timers.begin(), wnd.timers.end(), id); };
    ASSERT_TRUE(WaitUntil([&] { return count(1) >= 2 && count(7) >= 2; }));
    EXPECT_TRUE(wnd.KillTimer(1));
    EXPECT_FALSE(wnd.KillTimer(1));
    wnd.timers.clear();
    // Three ticks of 15 ms take about 45 ms, in which a timer 1 still alive would have fired about
    // four times.
    ASSERT_TRUE(WaitUntil([&] { return count(7) >= 3; }));
    EXPECT_EQ(count(1), 0);
    // Setting an id again restarts it rather than adding a second timer.
    wnd.SetTimer(7, 10);
    wnd.SetTimer(7, 10);
    // One kill must be enough after two calls with the same id. A second timer left behind would
    // show in the 40 ms below, about four of its periods.
    EXPECT_TRUE(wnd.KillTimer(7));
    wnd.timers.clear();
    WaitUntil([] { return false; }, 40);
    EXPECT_TRUE(wnd.timers.empty());
}

TEST_F(WndMessageTest, AnExceptionInAHandlerStopsOnlyThatMessage) {
    MessageWnd wnd;
    wnd.PostMessage(kMsgThrow);
    wnd.PostMessage(kMsgTell, 5, 6);
    // Messages arrive in the order posted, so once this one is here the throwing one has already
    // been handled.
    ASSERT_TRUE(WaitUntil([&] { return !wnd.received.empty(); }));
    EXPECT_EQ(m_app.m_nEmergencyStops, 1);
}

TEST_F(WndMessageTest, CaptureBelongsToOneWindowAtATime) {
    MessageWnd first;
    MessageWnd second;
    first.show();
    second.show();
    first.SetCapture();
    EXPECT_EQ(CWnd::GetCapture(), &first);
    second.SetCapture();
    EXPECT_EQ(CWnd::GetCapture(), &second);
    second.DestroyWindow();
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    first.SetCapture();
    CWnd::ReleaseCapture();
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    // The first window lost the capture twice, once to the second window and once through
    // ReleaseCapture, and just the former was reported to it.
    EXPECT_EQ(first.capturesLost, 1) << "only the capture taken by another window is told";
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr) << "the press holds the mouse, the capture grabs nothing";
}

TEST_F(WndMessageTest, AModalDialogOverTheWindowTakesItsCapture) {
    MessageWnd holder;
    MessageWnd otherWindow;
    holder.show();
    otherWindow.show();
    holder.SetCapture();
    QDialog overOther(&otherWindow);
    // Window modality blocks the dialog's parent window and not the others, so the holder is not
    // affected.
    overOther.setWindowModality(Qt::WindowModal);
    overOther.show();
    EXPECT_EQ(CWnd::GetCapture(), &holder) << "a dialog over another window leaves it";
    overOther.hide();
    QDialog modal;
    // Without a parent and with modality for the whole application, this dialog blocks the holder
    // as well. Unlike ReleaseCapture, this loss is reported to the window.
    modal.setModal(true);
    modal.show();
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    EXPECT_EQ(holder.capturesLost, 1);
}

TEST_F(WndMessageTest, TheWindowChoosesTheCursorWhileTheMouseHovers) {
    MessageWnd wnd;
    wnd.show();
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(&wnd, &enter);
    // One enter event asks for the cursor exactly once, with the mouse over the client area.
    EXPECT_EQ(wnd.hitTests, std::vector<UINT>{HTCLIENT});
    EXPECT_EQ(wnd.cursor().shape(), Qt::CrossCursor);
}

}  // namespace
}  // namespace lyr::test
