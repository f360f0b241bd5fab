// Edit > Instrument Templates and the Stave Templates (System Manager with
// Shift and Ctrl, after a beep) in the running program: the current system is shown
// highlighted while the dialog runs and not after; a renamed template names
// the staff that uses it, and one Undo takes the whole edit back; a staff
// type added in Stave Templates reaches the score.

#include <gtest/gtest.h>

#include <QImage>
#include <QLineEdit>
#include <QTest>

#include <functional>
#include <string>

#include "app/MainFrame.h"
#include "document/EMFDoc.h"
#include "document/SetupCommands.h"
#include "document/view/EMFView.h"
#include "model/score/EditScore.h"
#include "model/score/InstrumentTable.h"
#include "model/score/StaffTypeTable.h"
#include "model/score/ViewSettings.h"
#include "model/setup/PartNameStrings.h"
#include "platform/core/KeyState.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/Menus.h"
#include "platform/ui/WinApp.h"
#include "store/blocks/ScoreBlocks.h"
#include "store/cursor/ScoreCursor.h"
#include "structure/dialogs/InstrumentTemplatesDlg.h"
#include "structure/dialogs/StaveTemplatesDlg.h"
#include "tests/app/AppTestFolders.h"
#include "tests/app/CountingDesktop.h"
#include "tests/app/NewScoreProgram.h"
#include "tests/app/FirstPageStaff.h"
#include "tests/app/ProgramTimerFakes.h"
#include "tests/app/ScoreWindowUser.h"
#include "tests/support/QtTestApp.h"

namespace lyr::test {
namespace {

// Drives two modal template dialogs inside the running program and checks the outcome in the
// score's tables and in the painted view. Each test queues its dialog script before it sends the
// command, because the script has to run while the dialog is open, and compares values read before
// and after. The highlight check counts view pixels in the colour held by the view settings; a
// COLORREF keeps red in its low byte, so 0x00FF8000 becomes qRgb(0, 128, 255).
int HighlightPixels(CEMFView& view) {
    const COLORREF colour = ViewSettings().DWord(vovviewblock::ColourAt(vovviewblock::kHighlightColour));
    return ViewPixelsOf(view, qRgb(colour & 0xFF, colour >> 8 & 0xFF, colour >> 16 & 0xFF));
}

// The label is looked up afresh through the score's voice and instrument tables on each call, so
// calls before the edit, after it and after Undo can be compared.
std::string FirstPartLabel(CEMFDoc& doc) {
    CEMFEditScore& score = *doc.GetScore();
    score.SelectContext();
    return PartNameToCString(score.GetRowVoiceTable(0), 0, CInstrumentTable(score.GetInstrumentTable()));
}

// Follows the GetKeyState convention: a negative result, with the high bit set, means the key is
// down. Other keys report 0, so they read as up.
int ShiftAndControlDown(int key) { return key == kVkShiftKey || key == kVkControlKey ? -128 : 0; }

TEST(TemplatesUserTest, ARenamedTemplateNamesItsStaffAndOneUndoTakesItBack) {
    RunOnNewScore([](CMainFrame& frame, ScoreWindowUser& user) {
        CEMFDoc& doc = user.Doc();
        // The user's click on the first staff makes its system the current one.
        const RECT staff = FirstPageStaffRect(doc, 0);
        RECT area{};
        EXPECT_EQ(user.view->ActivateStaffAt((staff.left + staff.right) / 2, (staff.top + staff.bottom) / 2, &area), 1);
        const std::string before = FirstPartLabel(doc);
        const CInstrumentTable instruments(doc.GetScore()->GetInstrumentTable());
        int row = -1;
        // Stops at the first template with the label's name; row stays -1 if none matches.
        for (int i = 0; i < instruments.Count() && row < 0; ++i)
            if (instruments.Name(i) == before) row = i;
        EXPECT_GE(row, 0) << before;
        // This zero is the baseline: without it, pixels found during the dialog could be ordinary
        // page content in the same colour.
        EXPECT_EQ(HighlightPixels(*user.view), 0);

        int highlighted = 0;
        bool opened = false;
        QtTestApp::WhenModalShown([&](QWidget& modal) {
            auto* dialog = dynamic_cast<CInstrumentTemplatesDlg*>(&modal);
            // Closing an unexpected modal lets its loop end instead of hanging the test. The comma
            // with void() drops the result of close(), as the lambda returns nothing.
            if (dialog == nullptr) return modal.close(), void();
            opened = true;
            highlighted = HighlightPixels(*user.view);
            // A failed EXPECT does not stop the test, so a missing row of -1 is raised to 0 to
            // keep the cell index from being negative.
            dialog->ClickCell(templatecolumn::kName, std::max(row, 0));
            // Selecting the old text first makes the typed name replace it rather than add to it.
            QTest::keyClick(dialog->TextEditor(), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(dialog->TextEditor(), QStringLiteral("Renamed"));
            // The first Return goes to the cell editor and ends the edit; the second goes to the
            // dialog itself and accepts it.
            QTest::keyClick(dialog->TextEditor(), Qt::Key_Return);
            QTest::keyClick(dialog, Qt::Key_Return);
        });
        QAction* item = FindMenuAction(frame.menuBar(), cmd::kInstrumentTemplates);
        EXPECT_NE(item, nullptr);
        if (item != nullptr) item->trigger();
        QTest::qWait(10);
        EXPECT_TRUE(opened);
        EXPECT_GT(highlighted, 0) << "the current system is highlighted while the dialog runs";
        EXPECT_EQ(HighlightPixels(*user.view), 0) << "and not after";
        EXPECT_EQ(FirstPartLabel(doc), "Renamed");

        QAction* undo = FindMenuAction(frame.menuBar(), ID_EDIT_UNDO);
        EXPECT_NE(undo, nullptr);
        if (undo != nullptr) undo->trigger();
        QTest::qWait(10);
        EXPECT_EQ(FirstPartLabel(doc), before);
    });
}

// The command beeps first, so that the user hears that the held keys chose
// the other dialog.
TEST(TemplatesUserTest, ShiftCtrlSystemManagerBeepsAndOpensStaveTemplatesWhoseNewTypeReachesTheScore) {
    RunOnNewScore([](CMainFrame&, ScoreWindowUser& user) {
        CEMFDoc& doc = user.Doc();
        doc.GetScore()->SelectContext();
        const int types = CStaffTypeTable(EmfStaffTypeTable(doc.GetScore()->GetData())).Count();
        CountingDesktop desktop;
        // Declared after the desktop it points to, so it is destroyed first.
        const ScopedAppDesktop beeps(&desktop);
        bool opened = false;
        // Starts at -1 so that a dialog that never opened is not mistaken for one that opened
        // without a beep.
        int beepsBefore = -1;
        QtTestApp::WhenModalShown([&](QWidget& modal) {
            auto* dialog = dynamic_cast<CStaveTemplatesDlg*>(&modal);
            if (dialog == nullptr) return modal.close(), void();
            opened = true;
            beepsBefore = desktop.beeps;
            dialog->AddButton()->click();
            QTest::keyClick(dialog, Qt::Key_Return);
        });
        {
            // The inner block ends the faked key state as soon as the command returns, so the
            // later steps run without it.
            ScopedHook<KeyStateFunction> keys(KeyStateSlot(), &ShiftAndControlDown);
            doc.OnCmdMsg(cmd::kSystemManager, CmdCode::Command, nullptr);
        }
        QTest::qWait(10);
        EXPECT_TRUE(opened);
        EXPECT_EQ(beepsBefore, 1) << "one beep, before the dialog";
        EXPECT_EQ(desktop.beeps, 1);
        doc.GetScore()->SelectContext();
        EXPECT_EQ(CStaffTypeTable(EmfStaffTypeTable(doc.GetScore()->GetData())).Count(), types + 1);
    });
}

}  // namespace
}  // namespace lyr::test
