/*
 * Drives the progress dialog through its free functions, from ProgressBegin to ProgressEnd,
 * against a real main frame and its status bar. The fixture counts idle passes, close commands and
 * presses on the score area, so a test can post work to the event queue, make one progress call
 * and see what the call let through. A begin with a Cancel button pumps the queue on later calls,
 * one without it leaves the queue alone. Begins and ends must pair up, and the teardown drains
 * what a test left open before it checks the wait cursor.
 */
#include "app/ProgressDlg.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <functional>

#include "app/AppStrings.h"
#include "app/MainFrame.h"
#include "app/program/MainStatusBar.h"
#include "platform/core/Progress.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/WinApp.h"
#include "store/blocks/ScoreBlocks.h"
#include "tests/support/QtTestApp.h"

namespace lyr::test {
namespace {

// Tests sample the counter before a progress call and compare afterwards: an unchanged value means
// that the call did not pump, a higher one that it did.
class IdleCountingApp : public CWinApp {
public:
    IdleCountingApp() : CWinApp("Lyrandelle") {}
    bool OnIdle(long lCount) override {
        ++m_nIdleCalls;
        return CWinApp::OnIdle(lCount);
    }
    int m_nIdleCalls = 0;
};

// A window of the main frame that records the input it gets.
class InputRecorder : public QWidget {
public:
    using QWidget::QWidget;
    // Counts presses only, so a posted click adds one although it consists of a press and a
    // release.
    int m_nInput = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++m_nInput; }
    void keyPressEvent(QKeyEvent*) override { ++m_nInput; }
};

class ProgressDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_pFrame = new CMainFrame;
        m_app.m_pMainWnd = m_pFrame;
        // The frame's own status bar shows the messages.
        m_pStatus = &m_pFrame->StatusBar();
        // The text that the tests expect to see again once the last dialog is gone.
        m_pStatus->SetPaneText(0, "Ready");
        m_pRecorder = new InputRecorder(m_pFrame);
        m_pFrame->setCentralWidget(m_pRecorder);
        // The command only counts here, so a test can tell whether and when it was dispatched
        // while the frame stays open.
        m_app.MapCommand(ID_FILE_CLOSE, [this] { ++m_nCloseCommands; });
        m_pFrame->show();
    }
    // A failed ASSERT leaves its test early with a progress still open. Ending whatever is left
    // first keeps the cursor check meaningful and the frame free of a dialog when it is destroyed.
    void TearDown() override {
        while (CurrentProgressDlg() != nullptr) ProgressEnd();
        ProgressEnd();  // releases an instance a Cancel left
        EXPECT_EQ(m_app.WaitCursorCount(), 0);
        m_pFrame->DestroyWindow();
        // Runs pending deleteLater deletions now, while the application objects of the fixture
        // still exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    std::string StatusText() const { return m_pStatus->GetPaneText(0); }

    // Posts a click to a widget's centre.
    static void PostClick(QWidget* widget) {
        const QPointF centre(widget->width() / 2.0, widget->height() / 2.0);
        const QPointF global = widget->mapToGlobal(centre);
        // The queue takes ownership of a posted event and delivers it only when events are
        // processed, which is how a test finds out whether a progress call pumps.
        QCoreApplication::postEvent(widget, new QMouseEvent(QEvent::MouseButtonPress, centre, global, Qt::LeftButton,
                                                            Qt::LeftButton, Qt::NoModifier));
        // The held-buttons argument describes the state after the event, so it is LeftButton for
        // the press and NoButton for the release.
        QCoreApplication::postEvent(widget, new QMouseEvent(QEvent::MouseButtonRelease, centre, global, Qt::LeftButton,
                                                            Qt::NoButton, Qt::NoModifier));
    }
    static void PostKey(QWidget* widget, int key) {
        QCoreApplication::postEvent(widget, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
    }

    // Members are built in this order and destroyed in reverse, so the Qt application comes before
    // m_app and outlives it.
    QtTestApp m_qt;
    IdleCountingApp m_app;
    CMainFrame* m_pFrame = nullptr;
    CStatusBar* m_pStatus = nullptr;
    // A child of the frame, which deletes it; the fixture must not.
    InputRecorder* m_pRecorder = nullptr;
    int m_nCloseCommands = 0;
};

// Zero is the answer for "no dialog" even from the calls that otherwise return a value, such as
// ProgressGetPos and ProgressSetStep.
TEST_F(ProgressDlgTest, WithoutADialogEveryCallAnswersZero) {
    EXPECT_EQ(ProgressEnd(), 0);
    EXPECT_EQ(ProgressSetRange(0, 10), 0);
    EXPECT_EQ(ProgressSetPos(5), 0);
    EXPECT_EQ(ProgressGetPos(), 0);
    EXPECT_EQ(ProgressSetStep(2), 0);
    EXPECT_EQ(ProgressDeltaPos(1), 0);
    EXPECT_EQ(ProgressStepIt(), 0);
    EXPECT_EQ(ProgressSetText("x"), 0);
    EXPECT_EQ(CurrentProgressDlg(), nullptr);
    EXPECT_EQ(m_app.WaitCursorCount(), 0);
}

TEST_F(ProgressDlgTest, ADialogShowsItsMessageInTheStatusBarAndReadyAfterItCloses) {
    // The second argument decides on the Cancel button. The first is the message, and 0 gives the
    // default text when no dialog is open yet.
    ASSERT_EQ(ProgressBegin(0, 0), 1);
    ProgressDlg* dlg = CurrentProgressDlg();
    ASSERT_NE(dlg, nullptr);
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_FALSE(dlg->CancelButton()->isVisible());  // not cancellable: the icon instead
    EXPECT_EQ(dlg->MessageText(), "Time consuming operation, please wait...");
    EXPECT_EQ(StatusText(), "Time consuming operation, please wait...");
    EXPECT_EQ(m_app.WaitCursorCount(), 1);
    EXPECT_NE(QGuiApplication::overrideCursor(), nullptr);

    EXPECT_EQ(ProgressSetText("Saving VOV file, please wait..."), 1);
    EXPECT_EQ(dlg->MessageText(), "Saving VOV file, please wait...");
    EXPECT_EQ(StatusText(), "Saving VOV file, please wait...");

    EXPECT_EQ(ProgressEnd(), 1);
    EXPECT_EQ(CurrentProgressDlg(), nullptr);
    EXPECT_EQ(StatusText(), "Ready");
    EXPECT_EQ(m_app.WaitCursorCount(), 0);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(ProgressDlgTest, NestedCallsShareOneDialogAndResetItsBar) {
    ASSERT_EQ(ProgressBegin(0, 1), 1);
    ProgressDlg* dlg = CurrentProgressDlg();
    ProgressSetText("Recognising page 1");
    ProgressSetRange(0, 50);
    ProgressSetPos(20);

    EXPECT_EQ(ProgressBegin(0, 0), 1);  // the inner one keeps the outer's Cancel
    EXPECT_EQ(CurrentProgressDlg(), dlg);
    // The begin that creates the dialog counts as 1 and the nested one adds 1, so two ends are
    // needed to close it.
    EXPECT_EQ(dlg->m_nNesting, 2);
    EXPECT_EQ(dlg->Low(), 0);
    EXPECT_EQ(dlg->High(), 1000);
    EXPECT_EQ(ProgressGetPos(), 0);
    EXPECT_EQ(dlg->MessageText(), "Recognising page 1");  // message 0 keeps it
    ProgressSetText("Joining voices");
    ProgressSetRange(0, 10);
    ProgressSetPos(7);

    // The inner end only lowers the count. The outer range 0 to 50 and its position 20 are not
    // brought back: the bar returns to 0 to 1000 at 0, and the inner message stays. An outer
    // operation has to set its range again after a nested one.
    EXPECT_EQ(ProgressEnd(), 1);
    EXPECT_EQ(CurrentProgressDlg(), dlg);
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_EQ(dlg->Low(), 0);
    EXPECT_EQ(dlg->High(), 1000);
    EXPECT_EQ(ProgressGetPos(), 0);
    EXPECT_EQ(dlg->MessageText(), "Joining voices");
    EXPECT_EQ(m_app.WaitCursorCount(), 1);

    EXPECT_EQ(ProgressEnd(), 1);
    EXPECT_EQ(CurrentProgressDlg(), nullptr);
    EXPECT_EQ(m_app.WaitCursorCount(), 0);
}

TEST_F(ProgressDlgTest, RangesPositionsAndSteps) {
    ASSERT_EQ(ProgressBegin(0, 0), 1);
    ProgressDlg* dlg = CurrentProgressDlg();
    EXPECT_EQ(ProgressSetRange(10, 70000), 1);
    EXPECT_EQ(dlg->Low(), 10);
    // 70000 - 65536 = 4464, so the range really in force is 10 to 4464.
    EXPECT_EQ(dlg->High(), 70000 & 0xFFFF);  // sent as 16-bit halves
    EXPECT_EQ(ProgressGetPos(), 10);         // the position stays in the range

    struct Step {
        std::function<int()> call;
        int pos;
    };
    // Each case starts from the position the one before it left, so their order matters. In the
    // range 10 to 4464, 5000 is cut to 4464 and 3 is raised to 10; 10 + 7 = 17 and 17 + 10 = 27;
    // 4460 + 10 = 4470 lies past the end, so the bar goes back to 10.
    const Step steps[] = {
        {[] { return ProgressSetPos(5000); }, 4464},
        {[] { return ProgressSetPos(3); }, 10},
        {[] { return ProgressDeltaPos(7); }, 17},
        {[] { return ProgressStepIt(); }, 27},  // the default step is 10
        {[] { return ProgressSetPos(4460); }, 4460},
        {[] { return ProgressStepIt(); }, 10},  // past the end it starts over
    };
    for (const Step& step : steps) {
        EXPECT_EQ(step.call(), 1);
        EXPECT_EQ(ProgressGetPos(), step.pos);
        EXPECT_EQ(dlg->Bar()->value(), step.pos);
    }
    EXPECT_EQ(dlg->Bar()->maximum(), 4464);
    // Setting a step returns the one it replaces: first the default 10, then 3. The step of 4 then
    // takes the bar from 10 to 14.
    EXPECT_EQ(ProgressSetStep(3), 10);
    EXPECT_EQ(ProgressSetStep(4), 3);
    ProgressStepIt();
    EXPECT_EQ(ProgressGetPos(), 14);
    ProgressEnd();
}

TEST_F(ProgressDlgTest, ADialogWithoutCancelProcessesNoMessages) {
    ASSERT_EQ(ProgressBegin(0, 0), 1);
    bool timerRan = false;
    // A zero timer fires only when events are processed, so the flag shows whether a progress call
    // ran the event loop.
    QTimer::singleShot(0, [&] { timerRan = true; });
    m_pFrame->PostMessage(WM_COMMAND, ID_FILE_CLOSE);
    PostKey(m_pRecorder, Qt::Key_A);
    const int idle = m_app.m_nIdleCalls;

    EXPECT_EQ(ProgressStepIt(), 1);
    EXPECT_EQ(ProgressSetText("still busy"), 1);
    EXPECT_FALSE(timerRan);
    EXPECT_EQ(m_app.m_nIdleCalls, idle);
    EXPECT_EQ(m_nCloseCommands, 0);
    ProgressEnd();
}

TEST_F(ProgressDlgTest, TheCancellablePumpKeepsTheProgramRunningButDiscardsInputAndCommands) {
    ASSERT_EQ(ProgressBegin(0, 1), 1);
    bool timerRan = false;
    QTimer::singleShot(0, [&] { timerRan = true; });
    // A command that would close the document, a click and a key on the
    // score, and the main window's close box.
    m_pFrame->PostMessage(WM_COMMAND, ID_FILE_CLOSE);
    PostClick(m_pRecorder);
    PostKey(m_pRecorder, Qt::Key_Delete);
    // A close event that reached the frame would close it, so the frame must still be visible and
    // undestroyed after the pump.
    QCoreApplication::postEvent(m_pFrame, new QCloseEvent);
    const int idle = m_app.m_nIdleCalls;

    EXPECT_EQ(ProgressStepIt(), 1);
    EXPECT_TRUE(timerRan);
    EXPECT_GT(m_app.m_nIdleCalls, idle);
    EXPECT_EQ(m_nCloseCommands, 0);
    EXPECT_EQ(m_pRecorder->m_nInput, 0);
    EXPECT_TRUE(m_pFrame->isVisible());
    EXPECT_FALSE(m_pFrame->IsDestroyed());
    EXPECT_NE(CurrentProgressDlg(), nullptr);
    EXPECT_EQ(ProgressEnd(), 1);

    // The program's command runs once the progress is over; the user's input is gone.
    EXPECT_FALSE(ProgressBlocksCommands());
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(m_nCloseCommands, 1);
    EXPECT_EQ(m_pRecorder->m_nInput, 0);
    // The same command and key as before, now without a progress: both arrive, so the holding back
    // and discarding ended with the dialog.
    m_pFrame->PostMessage(WM_COMMAND, ID_FILE_CLOSE);
    PostKey(m_pRecorder, Qt::Key_Delete);
    QCoreApplication::processEvents();
    EXPECT_EQ(m_nCloseCommands, 2);
    EXPECT_EQ(m_pRecorder->m_nInput, 1);
}

TEST_F(ProgressDlgTest, ACommandHeldBackByOnePumpWaitsForEveryProgressToEnd) {
    ASSERT_EQ(ProgressBegin(0, 1), 1);
    m_pFrame->PostMessage(WM_COMMAND, ID_FILE_CLOSE);
    ProgressStepIt();
    PostClick(CurrentProgressDlg()->CancelButton());
    EXPECT_EQ(ProgressStepIt(), 0);
    // The operation still runs until its end: a new progress holds the command back again.
    ASSERT_EQ(ProgressBegin(0, 1), 1);
    // Two steps, because the command has to stay held over repeated pumps and not just the first.
    ProgressStepIt();
    ProgressStepIt();
    EXPECT_EQ(m_nCloseCommands, 0);
    ProgressEnd();
    ProgressEnd();  // the cancelled operation's end
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(m_nCloseCommands, 1);
}

TEST_F(ProgressDlgTest, CancelStopsTheOperationAndBalancesTheWaitCursor) {
    ASSERT_EQ(ProgressBegin(0, 1), 1);
    ProgressBegin(0, 0);  // nested: two ends to come
    ProgressDlg* dlg = CurrentProgressDlg();
    ASSERT_TRUE(dlg->CancelButton()->isVisible());
    PostClick(dlg->CancelButton());

    EXPECT_EQ(ProgressStepIt(), 0);  // the pump ran the click
    EXPECT_EQ(CurrentProgressDlg(), nullptr);
    // The pointer is read after the cancel, so this relies on Cancel hiding the dialog without
    // deleting it at once.
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(m_app.WaitCursorCount(), 0);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(StatusText(), "Ready");
    EXPECT_EQ(ProgressStepIt(), 0);
    // The operation still owes its two ends, and they answer 0. The count of 1 after the next
    // begin shows that they did not lower the wait cursor a second time.
    EXPECT_EQ(ProgressEnd(), 0);
    EXPECT_EQ(ProgressEnd(), 0);

    // A new operation gets a fresh dialog; Escape cancels it too.
    ASSERT_EQ(ProgressBegin(0, 1), 1);
    ProgressDlg* fresh = CurrentProgressDlg();
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->isVisible());
    EXPECT_EQ(m_app.WaitCursorCount(), 1);
    PostKey(fresh, Qt::Key_Escape);
    // Setting the position pumps as stepping does, so it delivers the Escape and already reports
    // the cancel.
    EXPECT_EQ(ProgressSetPos(3), 0);
    EXPECT_EQ(m_app.WaitCursorCount(), 0);
    EXPECT_EQ(ProgressEnd(), 0);
}

TEST_F(ProgressDlgTest, ACallersOwnDialogIsNotDeletedByNestedCallsAndHandsBackTheOuterOne) {
    ASSERT_EQ(ProgressBegin(0, 0), 1);
    ProgressSetText("Recognition");
    ProgressDlg* outer = CurrentProgressDlg();
    {
        // This dialog lives on the stack, so a ProgressEnd that deleted it would corrupt memory.
        // While it exists it is the current one and holds a wait cursor of its own, hence the
        // count of 2.
        ProgressDlg own(0, false);
        EXPECT_EQ(CurrentProgressDlg(), &own);
        EXPECT_EQ(m_app.WaitCursorCount(), 2);
        ProgressBegin(0, 0);
        // A dialog the caller made starts at 0, unlike one made by ProgressBegin, so one nested
        // begin gives 1 here.
        EXPECT_EQ(own.m_nNesting, 1);
        EXPECT_EQ(ProgressEnd(), 1);
        EXPECT_EQ(CurrentProgressDlg(), &own);  // still the caller's
        EXPECT_EQ(ProgressEnd(), 1);            // unmatched: nothing to delete either
        EXPECT_EQ(CurrentProgressDlg(), &own);
    }
    // The outer operation goes on with its own dialog.
    EXPECT_EQ(CurrentProgressDlg(), outer);
    EXPECT_EQ(StatusText(), "Recognition");
    EXPECT_EQ(m_app.WaitCursorCount(), 1);
    EXPECT_EQ(ProgressStepIt(), 1);
    EXPECT_EQ(ProgressEnd(), 1);
    EXPECT_EQ(CurrentProgressDlg(), nullptr);
}

TEST_F(ProgressDlgTest, TheLastEndKeepsTheCurrentScore) {
    const ScoreHeader mine{MemBlock::FromValue(0x1234)};
    const ScoreHeader other{MemBlock::FromValue(0x5678)};
    SetCurrentScore(mine);
    ASSERT_EQ(ProgressBegin(0, 1), 1);
    // Code that runs while the window goes selects another score.
    QObject::connect(CurrentProgressDlg(), &QObject::destroyed, [other] { SetCurrentScore(other); });
    // The lambda makes the other score current when the dialog is destroyed; the score chosen
    // before the begin must still be current after this call.
    EXPECT_EQ(ProgressEnd(), 1);
    EXPECT_EQ(GetCurrentScore(), mine);
    // The current score outlives the test, so it is cleared for the tests that follow.
    SetCurrentScore(ScoreHeader{});
}

TEST_F(ProgressDlgTest, EngineProgressShowsInTheDialog) {
    ProgressDlgSink sink(true);
    // The sink is a local object, so the previous one is put back before it goes out of scope.
    ProgressSink* previous = SetProgressSink(&sink);
    {
        ProgressScope scope("Loading VOV file, please wait...");
        ProgressDlg* dlg = CurrentProgressDlg();
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(dlg->MessageText(), "Loading VOV file, please wait...");
        scope.SetRange(0, 4);
        scope.SetStep(1);
        // One step of 1 from 0 gives 1, the next call sets 3, and the delta of 1 then reaches 4,
        // the top of the range.
        EXPECT_TRUE(scope.StepIt());
        EXPECT_TRUE(scope.SetPos(3));
        EXPECT_EQ(dlg->GetPos(), 3);
        EXPECT_TRUE(sink.DeltaPos(1));
        EXPECT_EQ(sink.GetPos(), 4);
        {
            ProgressScope inner("inner");  // engine scopes nest on their own count
            EXPECT_EQ(dlg->m_nNesting, 1);
        }
        PostClick(dlg->CancelButton());
        // The pump inside this call delivers the click, and false tells the engine to give up.
        EXPECT_FALSE(scope.StepIt());  // the engine stops
    }
    EXPECT_EQ(CurrentProgressDlg(), nullptr);
    EXPECT_EQ(m_app.WaitCursorCount(), 0);
    SetProgressSink(previous);
}

}  // namespace
}  // namespace lyr::test
