// The Error Check window over a real score window: a clean score ends with
// the message and no window; a faulty one is shown and highlighted, goes on
// with Ignore, reads Resume after losing the focus and restarts at the shown
// measure, and Quit Check takes the highlight away.

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

#include "document/DocumentShell.h"
#include "store/edits/NotesAtPoint.h"
#include "store/records/RecordLayouts.h"
#include "store/records/StaffStream.h"
#include "tests/document/view/ScoreWindowFixture.h"
#include "tests/support/RecordingMessageSink.h"
#include "tools/dialogs/ErrorCheckDlg.h"

namespace lyr::test {
namespace {

// The shell's active score document, as the test names it.
class ActiveDocumentShell : public DocumentShell {
public:
    CEMFDoc* ActiveScoreDocument() override { return active; }
    CEMFDoc* active = nullptr;
};

class ErrorCheckDlgTest : public ScoreWindowFixture {
protected:
    void TearDown() override {
        if (CErrorCheckDlg* window = ErrorCheckWindow()) window->OnQuit();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ScoreWindowFixture::TearDown();
    }
    // A quarter note into the first measure of the first staff, x right of the staff's start.
    void AddQuarter(CEMFDoc& doc, int x) {
        CEMFEditScore& score = *doc.GetScore();
        score.SelectContext();
        const ScoreData data = score.GetData();
        EmfResetCursor(data, 0);
        ASSERT_TRUE(EmfSeekPart(data, 0, 0) && EmfSeekPage(data, 0, 0) && EmfSeekSystem(data, 0, 0) &&
                    EmfSeekStaff(data, 0, 0));
        RECT staff{};
        score.GetStaffRect(0, &staff);
        ASSERT_NE(EmfPutNoteAtPoint(data, PackStaffPoint(staff.left + x, staff.top + 20), 4, 0,
                                    rec::stem::kStemUp | rec::stem::kOwnFlags, 1, 0, kPlaceByPitch, 0),
                  0xFFFF);
    }
    static std::string Text(CErrorCheckDlg& window, int id) { return window.Field(id)->text().toStdString(); }

    RecordingMessageSink sink;
    ActiveDocumentShell shell;
    ScopedHook<DocumentShell> shellGuard{DocumentShellSlot(), &shell};
};

TEST_F(ErrorCheckDlgTest, ACleanScoreEndsWithTheMessageAndNoWindow) {
    CEMFView* view = OpenNewScore();
    ASSERT_NE(view, nullptr);
    shell.active = view->ScoreDocument();
    RunErrorCheck(*view->ScoreDocument());
    EXPECT_TRUE(ErrorCheckWindow().isNull());
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_EQ(sink.Messages()[0].text, "Error check has been finished.");
    EXPECT_EQ(view->ScoreDocument()->GetScore()->ErrorCheck().highlight, 0);
}

TEST_F(ErrorCheckDlgTest, AFaultIsShownIgnoredResumedAfterTheFocusWentAndQuit) {
    CEMFView* view = OpenNewScore();
    ASSERT_NE(view, nullptr);
    CEMFDoc& doc = *view->ScoreDocument();
    shell.active = &doc;
    AddQuarter(doc, 420);
    AddQuarter(doc, 540);  // two quarters in a 4/4 measure
    RunErrorCheck(doc);
    CErrorCheckDlg* window = ErrorCheckWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(sink.Messages().empty());
    EXPECT_EQ(window->State(), CErrorCheckDlg::kShowingError);
    EXPECT_EQ(window->ResumeButton()->text().toStdString(), "Ignore");
    EXPECT_EQ(Text(*window, 1092), "1");
    EXPECT_EQ(Text(*window, 1091), "1");
    EXPECT_EQ(Text(*window, 1089), "1");
    EXPECT_FALSE(Text(*window, 1090).empty());
    // The message's lines all fit the window.
    QLabel* message = window->Field(1090);
    QCoreApplication::processEvents();
    EXPECT_GE(message->height(), message->heightForWidth(message->width()));
    const ErrorCheckPosition& position = doc.GetScore()->ErrorCheck();
    EXPECT_EQ(position.highlight, 1);
    EXPECT_EQ(position.measure, 1);
    EXPECT_EQ(doc.GetScore()->GetCurStaff(view->CursorRow()), 0) << "the view went to the staff";

    // The focus goes and comes back: Resume, and the shown measure is checked again.
    window->OnActivate(false);
    EXPECT_EQ(window->State(), CErrorCheckDlg::kReady);
    EXPECT_EQ(window->ResumeButton()->text().toStdString(), "Resume");
    window->OnActivate(true);
    EXPECT_EQ(window->Document(), &doc);
    window->OnResume();
    EXPECT_EQ(position.measure, 1);
    EXPECT_EQ(window->State(), CErrorCheckDlg::kShowingError);

    // Quit Check: the window goes and the highlight with it.
    window->OnQuit();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(ErrorCheckWindow().isNull());
    EXPECT_EQ(position.highlight, 0);
}

TEST_F(ErrorCheckDlgTest, IgnoringTheLastFaultFinishesTheCheck) {
    CEMFView* view = OpenNewScore();
    ASSERT_NE(view, nullptr);
    CEMFDoc& doc = *view->ScoreDocument();
    shell.active = &doc;
    AddQuarter(doc, 420);
    AddQuarter(doc, 540);
    RunErrorCheck(doc);
    CErrorCheckDlg* window = ErrorCheckWindow();
    ASSERT_NE(window, nullptr);
    // Ignore until the end of the score.
    for (int guard = 0; guard < 100 && !ErrorCheckWindow().isNull(); ++guard) window->OnResume();
    EXPECT_TRUE(ErrorCheckWindow().isNull());
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_EQ(sink.Messages()[0].text, "Error check has been finished.");
    EXPECT_EQ(doc.GetScore()->ErrorCheck().highlight, 0);
}

TEST_F(ErrorCheckDlgTest, WithoutAScoreDocumentTheButtonIsDisabledAndDoesNothing) {
    CEMFView* view = OpenNewScore();
    ASSERT_NE(view, nullptr);
    CEMFDoc& doc = *view->ScoreDocument();
    shell.active = &doc;
    AddQuarter(doc, 420);
    AddQuarter(doc, 540);
    RunErrorCheck(doc);
    CErrorCheckDlg* window = ErrorCheckWindow();
    ASSERT_NE(window, nullptr);
    shell.active = nullptr;
    window->OnActivate(false);
    window->OnActivate(true);
    EXPECT_EQ(window->State(), CErrorCheckDlg::kNoScore);
    EXPECT_FALSE(window->ResumeButton()->isEnabled());
    window->OnResume();
    EXPECT_EQ(window->State(), CErrorCheckDlg::kNoScore);
    EXPECT_FALSE(ErrorCheckWindow().isNull());
}

}  // namespace
}  // namespace lyr::test
