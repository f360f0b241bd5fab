// View > Colours > Voices... in the running program stores the colour the
// user gives voice 2; Unify Signatures and the System Report open the score
// tools' dialogs.

#include <gtest/gtest.h>

#include <QImage>
#include <QPlainTextEdit>
#include <QTest>

#include <functional>

#include "app/MainFrame.h"
#include "document/EMFDoc.h"
#include "document/ScoreAppFlags.h"
#include "document/ScoreFormatCommands.h"
#include "document/view/EMFView.h"
#include "model/elements/ScoreElement.h"
#include "model/score/EditScore.h"
#include "model/score/ViewSettings.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/Menus.h"
#include "platform/ui/WinApp.h"
#include "store/edits/NotesAtPoint.h"
#include "store/records/RecordLayouts.h"
#include "store/records/StaffStream.h"
#include "tests/app/AppTestFolders.h"
#include "tests/app/NewScoreProgram.h"
#include "tests/app/FirstPageStaff.h"
#include "tests/app/ProgramTimerFakes.h"
#include "tests/app/ScoreWindowUser.h"
#include "tests/support/QtTestApp.h"
#include "tools/dialogs/ColorComboBox.h"
#include "tools/dialogs/SystemReportDlg.h"
#include "tools/dialogs/UnifyScoreDlg.h"
#include "tools/dialogs/VoiceColorsDlg.h"

namespace lyr::test {
namespace {

constexpr UINT kVoicesItem = 32933;
constexpr COLORREF kGreen = 0x00C000;

TEST(ColourAndReportUserTest, VoicesFromTheColoursMenuStoresVoiceTwoGreen) {
    RunOnNewScore([](CMainFrame& frame, ScoreWindowUser&) {
        const auto before = ViewSettings().bytes;
        bool opened = false;
        QtTestApp::WhenModalShown([&](QWidget& modal) {
            auto* dialog = dynamic_cast<CVoiceColorsDlg*>(&modal);
            if (dialog == nullptr) return modal.close(), void();
            opened = true;
            dialog->Combo(1)->SelectColor(kGreen);
            dialog->accept();
        });
        QAction* item = FindMenuAction(frame.menuBar(), kVoicesItem);
        EXPECT_NE(item, nullptr);
        if (item != nullptr) item->trigger();
        QTest::qWait(10);
        EXPECT_TRUE(opened);
        EXPECT_EQ(ViewSettings().DWord(vovviewblock::ColourAt(vovviewblock::kVoiceColours + 1)), kGreen);
        ViewSettings().bytes = before;
    });
}

TEST(ColourAndReportUserTest, UnifySignaturesAndTheSystemReportOpenTheirDialogs) {
    RunOnNewScore([](CMainFrame&, ScoreWindowUser& user) {
        CEMFDoc& doc = user.Doc();
        bool unify = false;
        QtTestApp::WhenModalShown([&](QWidget& modal) {
            auto* dialog = dynamic_cast<CUnifyScoreDlg*>(&modal);
            if (dialog == nullptr) return modal.close(), void();
            unify = true;
            dialog->reject();
        });
        doc.OnCmdMsg(cmd::kUnifySignatures, CmdCode::Command, nullptr);
        QTest::qWait(10);
        EXPECT_TRUE(unify);

        std::string report;
        QtTestApp::WhenModalShown([&](QWidget& modal) {
            auto* dialog = dynamic_cast<CSystemReportDlg*>(&modal);
            if (dialog == nullptr) return modal.close(), void();
            report = dialog->Report()->toPlainText().toStdString();
            dialog->reject();
        });
        SetAppSettingsFlags(AppSettingsFlags() | appsetting::kShowSystemReport);
        doc.OnSystemReport();
        QTest::qWait(10);
        EXPECT_EQ(report.rfind("Number of Systems Found = ", 0), 0U) << report;
    });
}

}  // namespace
}  // namespace lyr::test
