// View > Colours > Voices... in the running program: voice 2 made green draws
// a voice-2 note green; Unify Signatures and the System Report open the score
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
#include "notation/edit/records/VoiceAtPoint.h"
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
// COLORREF holds red in the low byte and blue in the third, so 0x00C000 is green 0xC0 alone, the
// same colour as qRgb(0x00, 0xC0, 0x00) below.
constexpr COLORREF kGreen = 0x00C000;

TEST(ColourAndReportUserTest, VoicesFromTheColoursMenuDrawsAVoiceTwoNoteGreen) {
    RunOnNewScore([](CMainFrame& frame, ScoreWindowUser& user) {
        // A copy of the whole settings block, put back at the end, because the colour mode and the
        // voice 2 colour changed here are program-wide and would reach later tests.
        const auto before = ViewSettings().bytes;
        // A note on the first staff put into voice 2 as the voice button's
        // click does (the voice a stem is given stays; one merely derived is
        // worked out again when the colours change), coloured by voice (the
        // Voice Color button).
        CEMFDoc& doc = user.Doc();
        const RECT staff = FirstPageStaffRect(doc, 0);
        RECT area{};
        const int middle = (staff.top + staff.bottom) / 2;
        EXPECT_EQ(user.view->ActivateStaffAt((staff.left + staff.right) / 2, middle, &area), 1);
        CEMFEditScore& score = *doc.GetScore();
        score.SelectContext();
        // Only the low 16 bits of the answer are compared; 0xFFFF there means no note was placed.
        EXPECT_NE(EmfPutNoteAtPoint(score.GetData(), PackStaffPoint(staff.left + 400, middle), 4, 0, rec::stem::kStemUp, 1, 0,
                                    kPlaceByPitch, 0) &
                      0xFFFF,
                  0xFFFF);
        // Voices count from 0 here, so 1 is voice 2. The point is the one the note was just placed
        // at, which is how the call finds it.
        EXPECT_EQ(SetVoiceAtPoint(score, staff.left + 400, middle, 1), 1);
        user.view->OnCmdMsg(viewcmd::kVoiceVisibility, CmdCode::Command, nullptr);
        EXPECT_EQ(ViewSettings().Word(vovviewblock::kFlags) & vovviewblock::kColourModeBits, 1);
        const QRgb green = qRgb(0x00, 0xC0, 0x00);
        // No pixel has this green beforehand, so those counted after the dialog come from the
        // colour change.
        EXPECT_EQ(ViewPixelsOf(*user.view, green), 0);
        bool opened = false;
        // Set up before the menu item is triggered, since the trigger does not return until the
        // modal dialog closes. An unexpected dialog is closed, leaving opened false, so the test
        // fails instead of hanging.
        QtTestApp::WhenModalShown([&](QWidget& modal) {
            auto* dialog = dynamic_cast<CVoiceColorsDlg*>(&modal);
            if (dialog == nullptr) return modal.close(), void();
            opened = true;
            // Combo 1 is voice 2, matching the kVoiceColours + 1 entry read back below.
            dialog->Combo(1)->SelectColor(kGreen);
            dialog->accept();
        });
        QAction* item = FindMenuAction(frame.menuBar(), kVoicesItem);
        EXPECT_NE(item, nullptr);
        if (item != nullptr) item->trigger();
        // Lets the event loop run, so that pending repaints are done before the pixels are
        // counted.
        QTest::qWait(10);
        EXPECT_TRUE(opened);
        EXPECT_EQ(ViewSettings().DWord(vovviewblock::ColourAt(vovviewblock::kVoiceColours + 1)), kGreen);
        EXPECT_GT(ViewPixelsOf(*user.view, green), 20) << "the voice-2 note is drawn green";
        ViewSettings().bytes = before;
    });
}

TEST(ColourAndReportUserTest, UnifySignaturesAndTheSystemReportOpenTheirDialogs) {
    RunOnNewScore([](CMainFrame&, ScoreWindowUser& user) {
        CEMFDoc& doc = user.Doc();
        bool unify = false;
        // The dialog is only recognised and then rejected, which ends its modal loop and lets
        // OnCmdMsg return.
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
            // The text is copied out while the dialog still exists; the check runs after it has
            // closed.
            report = dialog->Report()->toPlainText().toStdString();
            dialog->reject();
        });
        // Or-ing the bit in leaves the other settings flags as they were.
        SetAppSettingsFlags(AppSettingsFlags() | appsetting::kShowSystemReport);
        doc.OnSystemReport();
        QTest::qWait(10);
        // rfind from position 0 tests for a prefix. If the dialog never showed, report is still
        // empty, rfind gives npos, and the check fails too.
        EXPECT_EQ(report.rfind("Number of Systems Found = ", 0), 0U) << report;
    });
}

}  // namespace
}  // namespace lyr::test
