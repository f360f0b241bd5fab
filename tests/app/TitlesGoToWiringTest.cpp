// Score Header, Go To and Starting Measure in the program: the program's
// dialogs answer the score document's and view's commands.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QRadioButton>

#include "app/ScoreToolDialogCalls.h"
#include "app/program/MainStatusBar.h"
#include "document/EMFDoc.h"
#include "document/ScoreAppFlags.h"
#include "document/ScoreCommandIds.h"
#include "document/WholeScoreCommands.h"
#include "document/view/EMFView.h"
#include "platform/ui/WinApp.h"
#include "tests/app/ProgramScoreWindow.h"
#include "tests/support/RecordingMessageSink.h"
#include "tools/dialogs/GoToDlg.h"
#include "tools/dialogs/StartMeasureDlg.h"
#include "tools/dialogs/TitlesDlg.h"

namespace lyr::test {
namespace {

using TitlesGoToWiringTest = ProgramScoreWindow;

// Asks only whether each kind has a dialog and opens none; the tests below open them through the
// view's and the document's commands.
TEST_F(TitlesGoToWiringTest, TheProgramHasTheThreeDialogs) {
    for (auto kind : {ScoreToolDialogs::Kind::Titles, ScoreToolDialogs::Kind::GoTo,
                      ScoreToolDialogs::Kind::StartingMeasure}) {
        EXPECT_TRUE(HasScoreToolDialog(kind));
    }
}

TEST_F(TitlesGoToWiringTest, AStatusBarRequestOpensGoToOnItsKindOnceAndTheKindIsKept) {
    // The remembered kind is set to something other than the requested one, so a dialog that opens
    // on Page can only have followed the flag.
    CGoToDlg::Kind() = CGoToDlg::kMeasure;
    AfxGetApp()->m_nAppFlags |= kGoToPage;
    int shownKind = -1;
    QtTestApp::WhenModalShown([&](QWidget& modal) {
        auto* dialog = dynamic_cast<CGoToDlg*>(&modal);
        ASSERT_NE(dialog, nullptr);
        for (int kind = 0; kind < 3; ++kind) {
            if (dialog->Radio(kind)->isChecked()) shownKind = kind;
        }
        // Leaves a third kind behind, neither the remembered Measure nor the requested Page, for
        // the second opening to show.
        dialog->Radio(CGoToDlg::kScorePart)->click();
        dialog->accept();
    });
    view->OnCommand(viewcmd::kGoTo);
    EXPECT_EQ(shownKind, CGoToDlg::kPage);
    // Both request bits must be gone after one opening, otherwise the next Go To would follow the
    // old request and not the kind used last.
    EXPECT_EQ(AfxGetApp()->m_nAppFlags & (kGoToPart | kGoToPage), 0u) << "the request is taken";
    EXPECT_EQ(TakeGoToRequest(), -1);

    QtTestApp::WhenModalShown([&](QWidget& modal) {
        auto* dialog = dynamic_cast<CGoToDlg*>(&modal);
        ASSERT_NE(dialog, nullptr);
        // Here shownKind is only a yes or no: 0 when Score Part is checked, -1 when it is not. The
        // Page value left from the first opening matches neither.
        shownKind = dialog->Radio(CGoToDlg::kScorePart)->isChecked() ? 0 : -1;
        dialog->reject();
    });
    view->OnCommand(viewcmd::kGoTo);
    EXPECT_EQ(shownKind, 0) << "the kind used last";
}

TEST_F(TitlesGoToWiringTest, StartingMeasureRefusesNumbersOutOfRangeAndStoresTheOffset) {
    RecordingMessageSink sink;
    CEMFDoc& doc = *view->ScoreDocument();
    bool refusedStayed = false;
    QtTestApp::WhenModalShown([&](QWidget& modal) {
        auto* dialog = dynamic_cast<CStartMeasureDlg*>(&modal);
        ASSERT_NE(dialog, nullptr);
        // 10001 is out of range, so this accept has to leave the dialog open. Visibility is read
        // before the second accept, since 5 is valid and closes it.
        dialog->NumberEdit()->setText(QStringLiteral("10001"));
        dialog->accept();
        refusedStayed = dialog->isVisible();
        dialog->NumberEdit()->setText(QStringLiteral("5"));
        dialog->accept();
    });
    // The modal dialog runs inside this call, so both attempts are over when it returns.
    doc.OnCmdMsg(scorecmd::kStartingMeasure, CmdCode::Command, nullptr);
    EXPECT_TRUE(refusedStayed);
    EXPECT_FALSE(sink.Messages().empty());
    // The number typed is the one the first measure is to carry: 1 goes in and 5 comes out, a
    // shift of 4.
    EXPECT_EQ(Score().AddOffset(1), 5);
}

TEST_F(TitlesGoToWiringTest, ScoreHeaderWritesTheTitleTheDialogWasGiven) {
    RecordingMessageSink sink;
    CEMFDoc& doc = *view->ScoreDocument();
    QtTestApp::WhenModalShown([&](QWidget& modal) {
        auto* dialog = dynamic_cast<CTitlesDlg*>(&modal);
        ASSERT_NE(dialog, nullptr);
        auto* title = dynamic_cast<QLineEdit*>(GetDlgItem(dialog, 1152));
        title->setText(QStringLiteral("Evening Song"));
        dialog->accept();
    });
    // The hints after Score Header are a question of their own; a profile
    // that still shows them would answer it before the Titles dialog.
    const std::uint32_t flags = AppSettingsFlags();
    SetAppSettingsFlags(flags & ~appsetting::kHeaderHints);
    doc.OnCmdMsg(cmd::kScoreHeader, CmdCode::Command, nullptr);
    // The whole flag word is put back, so the hints setting does not carry over into later tests.
    SetAppSettingsFlags(flags);
    Score().SelectContext();
    EXPECT_EQ(Score().GetTitle(), "Evening Song");
}

}  // namespace
}  // namespace lyr::test
