/*
 * Checks the application object: its idle steps, its wait cursor, a whole run from start to exit,
 * and the way a key takes before a window gets it. IdleApp records the idle counts and key
 * messages that pass through it, and RunApp records its start and exit. The fixture supplies just
 * the Qt application, so each test makes its own application object and the windows it needs.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>

#include <stdexcept>

#include "platform/ui/Dialog.h"
#include "platform/ui/VirtualKeys.h"
#include "tests/platform/ui/UiTestKinds.h"

namespace lyr::test {
namespace {

class IdleApp : public TestApp {
public:
    // Asks for more while the count is below 2, so an undisturbed round makes the three steps 0, 1
    // and 2. The base class's answer is dropped to keep that number fixed.
    bool OnIdle(long lCount) override {
        counts.push_back(lCount);
        // Thrown after the count is recorded, so the test can see that the step was entered.
        if (bThrow) throw std::runtime_error("idle failed");
        if (bNested && lCount == 0) {
            // Cleared before the nested call, or step 0 of that round would start another one
            // without end.
            bNested = false;
            RunIdle();  // pumped again from inside: counts from 0 again
        }
        CWinApp::OnIdle(lCount);
        return lCount < 2;
    }
    // Records a message before deciding on it, so a comma that is taken still appears in the list.
    bool PreTranslateMessage(const KeyMsg& msg) override {
        keys.push_back(msg);
        if (msg.message == WM_CHAR && msg.nChar == ',') return true;  // taken before any window sees it
        return CWinApp::PreTranslateMessage(msg);
    }
    std::vector<long> counts;
    std::vector<KeyMsg> keys;
    bool bNested = false;
    bool bThrow = false;
};

class WinAppTest : public ::testing::Test {
protected:
    UiTestApp m_qt;
};

TEST_F(WinAppTest, IdleCountsUpUntilTheHookHasHadEnough) {
    IdleApp app;
    app.RunIdle();
    EXPECT_EQ(app.counts, (std::vector<long>{0, 1, 2}));

    app.counts.clear();
    app.bNested = true;
    app.RunIdle();
    // The outer round records 0 and starts the nested one, which records 0, 1, 2. The outer round
    // then goes on with its own 1 and 2.
    EXPECT_EQ(app.counts, (std::vector<long>{0, 0, 1, 2, 1, 2}));

    // The event loop runs the steps after the message it handled...
    CDialog target;
    int handled = 0;
    target.MapMessage(WM_USER + 7, [&](WPARAM, LPARAM) -> LRESULT {
        // Stores the number of idle steps seen so far plus one. That way 1 means that none came
        // before the message, and 0 still means not handled yet.
        handled = static_cast<int>(app.counts.size()) + 1;
        return 0;
    });
    app.counts.clear();
    target.PostMessage(WM_USER + 7);
    EXPECT_TRUE(WaitUntil([&] { return handled != 0 && app.counts.size() >= 3; }));
    EXPECT_EQ(handled, 1);  // the message first, then the idle steps
    // Compares the first three alone, as the loop may have woken again and begun another round by
    // the time the wait ends.
    EXPECT_EQ(std::vector<long>(app.counts.begin(), app.counts.begin() + 3), (std::vector<long>{0, 1, 2}));
    // ...and then waits for the next one instead of spinning.
    app.counts.clear();
    // The condition never holds, so this just runs the loop for 30 ms. WaitUntil's own timers wake
    // it every few milliseconds, which is why the check below sets an upper bound and not an exact
    // count.
    WaitUntil([] { return false; }, 30);
    EXPECT_LT(app.counts.size(), 100u);
}

TEST_F(WinAppTest, AnExceptionInIdleProcessingCallsTheEmergencyStop) {
    IdleApp app;
    app.bThrow = true;
    app.RunIdle();  // returns: the steps stop
    EXPECT_EQ(app.counts, std::vector<long>{0});
    EXPECT_EQ(app.m_nEmergencyStops, 1);
}

TEST_F(WinAppTest, TheWaitCursorShowsFromTheFirstBeginToTheLastEnd) {
    TestApp app;
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    app.BeginWaitCursor();
    {
        CWaitCursor nested;
        // One from the Begin above and one from the nested object, whose destructor takes its own
        // back. The cursor must therefore still show after the block.
        EXPECT_EQ(app.WaitCursorCount(), 2);
        QApplication::changeOverrideCursor(QCursor(Qt::ArrowCursor));  // a dialog changed it
        nested.Restore();
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    app.EndWaitCursor();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    app.EndWaitCursor();  // one End too many changes nothing
    EXPECT_EQ(app.WaitCursorCount(), 0);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

class RunApp : public TestApp {
public:
    bool InitInstance() override {
        steps.push_back("init");
        if (!bStart) return false;
        m_nAppFlags |= 0x1000;
        auto* frame = new CMDIFrameWnd;
        m_pMainWnd = frame;
        frame->show();
        frame->MapMessage(WM_USER + 1, [](WPARAM, LPARAM) -> LRESULT { throw std::logic_error("handler failed"); });
        // Both messages wait in the queue until the loop runs. The throwing one comes first, so
        // the close that ends the run is handled only if the loop outlives the exception.
        frame->PostMessage(WM_USER + 1);
        frame->PostMessage(WM_CLOSE);
        return true;
    }
    int ExitInstance() override {
        // Tells whether the main window pointer has been cleared by the time the application
        // exits.
        steps.push_back(m_pMainWnd == nullptr ? "exit without window" : "exit with window");
        // The added 5 makes the result recognisable: Run() must answer what this returns, with 0
        // from the base class.
        return CWinApp::ExitInstance() + 5;
    }
    std::vector<std::string> steps;
    bool bStart = true;
};

TEST_F(WinAppTest, RunStartsTheLoopAndEndsItWithTheMainWindow) {
    RunApp app;
    EXPECT_EQ(app.Run(), 5);
    EXPECT_EQ(app.steps, (std::vector<std::string>{"init", "exit without window"}));
    EXPECT_EQ(app.m_nEmergencyStops, 1);  // the failing message did not end the loop
    EXPECT_EQ(app.m_nAppFlags, 0x1000u);

    // A refused start makes no window and enters no loop, yet ExitInstance still runs and its
    // result still comes back.
    RunApp refused;
    refused.bStart = false;
    EXPECT_EQ(refused.Run(), 5);
    EXPECT_EQ(refused.steps, (std::vector<std::string>{"init", "exit without window"}));
}

TEST_F(WinAppTest, KeysPassTheApplicationAndTheMainFramesAcceleratorsFirst) {
    IdleApp app;
    auto* frame = new CMDIFrameWnd;
    app.m_pMainWnd = frame;
    // Virtual key codes of the function keys are consecutive, so VK_F1 + 1 is F2, bound here to
    // command 2601.
    frame->SetDefaultMenu({}, {{FVIRTKEY, static_cast<WORD>((VK_F1 + 1)), 2601}});
    int runs = 0;
    app.MapCommand(2601, [&runs] { ++runs; });

    // A modeless window of its own gets the main frame's accelerators too.
    CDialog tool;
    tool.Create();
    QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
    QApplication::sendEvent(&tool, &f2);
    EXPECT_EQ(runs, 1);
    ASSERT_FALSE(app.keys.empty());
    EXPECT_EQ(app.keys.front().message, WM_KEYDOWN);
    EXPECT_EQ(app.keys.front().nChar, (VK_F1 + 1));
    EXPECT_EQ(app.keys.front().pWnd, &tool);

    // A modal dialog's keys are its own.
    {
        CDialog modal(frame);
        // Set up before DoModal, which does not return until EndDialog is called from inside this
        // callback.
        QtTestApp::WhenModalShown([&](QWidget& shown) {
            QKeyEvent again(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
            QApplication::sendEvent(&shown, &again);
            static_cast<CDialog&>(shown).EndDialog(IDOK);
        });
        EXPECT_EQ(modal.DoModal(), IDOK);
        // Still the one run from the modeless window, so F2 in the modal dialog did not reach the
        // accelerator.
        EXPECT_EQ(runs, 1);
    }

    // The application hook sees a typed character before any window.
    app.keys.clear();
    // One Qt key press that carries text gives two messages, the key code and then the character.
    // The hook lets the first pass and takes the second, which leaves the Qt event accepted.
    QKeyEvent comma(QEvent::KeyPress, Qt::Key_Comma, Qt::NoModifier, ",");
    QApplication::sendEvent(&tool, &comma);
    ASSERT_EQ(app.keys.size(), 2u);
    EXPECT_EQ(app.keys[0].nChar, VK_OEM_COMMA);
    EXPECT_EQ(app.keys[1].message, WM_CHAR);
    EXPECT_EQ(app.keys[1].nChar, static_cast<UINT>(','));
    EXPECT_TRUE(comma.isAccepted());
    // This fixture has no teardown that closes windows, so the test does it while the application
    // object that points to the frame still exists.
    frame->DestroyWindow();
}

}  // namespace
}  // namespace lyr::test
