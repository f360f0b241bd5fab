// Edit > System Manager (Ctrl+M) in the running program: the user unticks
// the lower part of a piano score, presses OK and answers the loss question
// with OK: the lower staves leave the score and the page; Edit > Undo
// brings them back.
// The System Report's "Open Super System" opens the dialog on the score
// part's parts, once. Apply to New makes a new score of the edited parts.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QMessageBox>
#include <QTest>

#include <string>
#include <vector>

#include "app/MainFrame.h"
#include "document/EMFDoc.h"
#include "document/SetupCommands.h"
#include "document/view/EMFView.h"
#include "model/score/StaffTable.h"
#include "model/score/StaffTypeTable.h"
#include "model/score/ViewSettings.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/Menus.h"
#include "store/cursor/ScoreCursor.h"
#include "store/parts/PartNames.h"
#include "structure/dialogs/ColumnListBox.h"
#include "structure/dialogs/SystemManagerDlg.h"
#include "tests/app/FirstPageStaff.h"
#include "tests/app/NewScoreProgram.h"
#include "tests/support/QtTestApp.h"

namespace lyr::test {
namespace {

// The band of the first page from the first system's top down most of the
// way to the second system, as laid out now.
RECT FirstSystemBand(CEMFDoc& doc) {
    FirstPageStaffRect(doc, 0);
    CEMFEditScore& score = *doc.GetScore();
    RECT first{}, second{};
    score.GetSystemRect(3, &first);
    score.SeekSystem(3, 1);
    score.GetSystemRect(3, &second);
    first.bottom += (second.top - first.bottom) * 3 / 4;
    return first;
}

// The staff lines the score view paints now across a page rectangle: its
// rows inked over nearly their whole width (the grey lines of systems away
// from the cursor count too).
int StaffLinesIn(ScoreWindowUser& user, const RECT& page) {
    user.view->viewport()->repaint();
    const QImage shot = user.view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect area = QRect(user.Client(page.left, page.top), user.Client(page.right, page.bottom)).intersected(shot.rect());
    int lines = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        int inked = 0;
        for (int x = area.left(); x <= area.right(); ++x) inked += qGray(shot.pixel(x, y)) < 240 ? 1 : 0;
        lines += inked * 10 >= area.width() * 9 ? 1 : 0;
    }
    return lines;
}

// Presses the button of a message box with this caption.
void PressButton(QWidget& modal, const QString& caption) {
    for (QAbstractButton* button : modal.findChildren<QAbstractButton*>()) {
        if (button->text().remove('&') == caption) {
            button->click();
            return;
        }
    }
    ADD_FAILURE() << "no button " << caption.toStdString();
    modal.close();
}

TEST(SystemManagerUserTest, CtrlMUntickingAPartTakesItsStavesOffThePageAndUndoBringsThemBack) {
    RunOnNewScore([](CMainFrame& frame, ScoreWindowUser& user) {
        ApplicationSettingsBlock& app = AppSettingsBlock();
        const std::uint32_t options = app.DWord(0);
        app.SetDWord(0, options | 0x1000);  // ask before an apply that may lose notes
        CEMFView& view = *user.view;
        CEMFDoc& doc = user.Doc();
        auto lowerStaves = [&doc] {
            SetCurrentScore(doc.GetHeader());
            const ScoreData data = doc.GetScore()->GetData();
            EmfResetCursor(data, kScratchRow);
            EmfSeekPart(data, kScratchRow, 0);
            EmfSeekPage(data, kScratchRow, 0);
            EmfSeekSystem(data, kScratchRow, 0);
            const int staves = EmfStaffCount(data, kScratchRow);
            EmfResetCursor(data, kScratchRow);
            return staves;
        };
        EXPECT_EQ(lowerStaves(), 2);
        // The first system is painted with the five lines of each of its staves
        // (and nothing else wide is painted down to the second system).
        const int lines = StaffLinesIn(user, FirstSystemBand(doc));
        EXPECT_EQ(lines, 10);

        bool opened = false, asked = false;
        QtTestApp::WhenModalShown([&](QWidget& modal) {
            auto* dialog = dynamic_cast<CSystemManagerDlg*>(&modal);
            if (dialog == nullptr) return modal.close(), void();
            opened = true;
            EXPECT_EQ(dialog->Controlling()->currentIndex(), 0) << "Active";
            CColumnListBox& list = *dialog->List();
            EXPECT_EQ(list.GetCount(), 2);
            QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.CellRect(1, managercolumn::kMarker).center());
            EXPECT_FALSE(dialog->Model().InSystem(1));
            EXPECT_TRUE(dialog->ApplyBox(kApplyVisibility)->isChecked());
            QtTestApp::WhenModalShown([&](QWidget& question) {
                asked = true;
                PressButton(question, "OK");
            });
            QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
        });
        QTest::keyClick(view.viewport(), Qt::Key_M, Qt::ControlModifier);
        QTest::qWait(20);
        EXPECT_TRUE(opened);
        EXPECT_TRUE(asked);
        QTest::qWait(10);
        EXPECT_EQ(lowerStaves(), 1) << "the lower staves are gone";
        EXPECT_EQ(StaffLinesIn(user, FirstSystemBand(doc)), 5) << "and painted no more";

        QAction* undo = FindMenuAction(frame.menuBar(), ID_EDIT_UNDO);
        EXPECT_NE(undo, nullptr);
        if (undo != nullptr) undo->trigger();
        QTest::qWait(20);
        EXPECT_EQ(lowerStaves(), 2) << "they are back";
        EXPECT_EQ(StaffLinesIn(user, FirstSystemBand(doc)), lines) << "and painted again";
        app.SetDWord(0, options);
    });
}

TEST(SystemManagerUserTest, TheSystemReportsRequestOpensTheDialogInSuperModeOnce) {
    RunOnNewScore([](CMainFrame&, ScoreWindowUser& user) {
        CEMFDoc& doc = user.Doc();
        std::vector<bool> super;
        auto answer = [&super](QWidget& modal) {
            if (auto* dialog = dynamic_cast<CSystemManagerDlg*>(&modal)) super.push_back(dialog->Model().IsSuper());
            modal.close();
        };
        // What "Open Super System" of the System Report leaves for the command.
        doc.m_bFromSystemReport = true;
        QtTestApp::WhenModalShown(answer);
        QTest::keyClick(user.view->viewport(), Qt::Key_M, Qt::ControlModifier);
        QTest::qWait(20);
        EXPECT_FALSE(doc.m_bFromSystemReport) << "the request is used once";
        QtTestApp::WhenModalShown(answer);
        doc.OnCmdMsg(cmd::kSystemManager, CmdCode::Command, nullptr);
        QTest::qWait(20);
        EXPECT_EQ(super, (std::vector<bool>{true, false}));
    });
}

// Apply to New over All with a part renamed and its staff made taller: the
// new score's window shows that part under its new name with the taller
// staff in every system; the score it came from is as it was.
TEST(SystemManagerUserTest, ApplyToNewGivesTheNewScoreTheEditedNamesAndStavesOnEverySystem) {
    RunOnNewScore([](CMainFrame&, ScoreWindowUser& user) {
        CEMFDoc& source = user.Doc();
        const ScoreData sourceData = source.GetScore()->GetData();
        int height = 0;
        bool opened = false;
        QtTestApp::WhenModalShown([&](QWidget& modal) {
            auto* dialog = dynamic_cast<CSystemManagerDlg*>(&modal);
            if (dialog == nullptr) return modal.close(), void();
            opened = true;
            const int row = dialog->Model().RowOfPart(1);
            dialog->ClickCell(managercolumn::kName, row);
            dialog->NameEditor()->setCurrentText(QStringLiteral("Cello"));
            EXPECT_TRUE(dialog->CloseCellEdit(true));
            dialog->ClickCell(managercolumn::kHeight, row);
            height = dialog->Model().HeightOf(1) + 30;
            dialog->ValueEditor()->setText(QString::number(height));
            EXPECT_TRUE(dialog->CloseCellEdit(true));
            EXPECT_EQ(dialog->ApplyTo()->currentIndex(), static_cast<int>(ApplyScope::All));
            EXPECT_TRUE(dialog->ApplyToNewButton()->isEnabled());
            QTest::mouseClick(dialog->ApplyToNewButton(), Qt::LeftButton);
            if (dialog->isVisible()) dialog->reject();
        });
        QTest::keyClick(user.view->viewport(), Qt::Key_M, Qt::ControlModifier);
        QTest::qWait(50);
        EXPECT_TRUE(opened);
        if (!user.TakeActiveView() || &user.Doc() == &source) return ADD_FAILURE() << "no new score window", void();

        CEMFDoc& made = user.Doc();
        SetCurrentScore(made.GetHeader());
        const ScoreData data = made.GetScore()->GetData();
        EmfResetCursor(data, kScratchRow);
        EXPECT_TRUE(EmfSeekPart(data, kScratchRow, 0) && EmfSeekPage(data, kScratchRow, 0));
        const int systems = EmfSystemCount(data, kScratchRow);
        EXPECT_GT(systems, 1);
        for (int system = 0; system < systems && EmfSeekSystem(data, kScratchRow, system); ++system) {
            const CStaffTable staves(EmfCurrentStaffTable(data, kScratchRow));
            EXPECT_EQ(staves.Count(), 2) << system;
            EXPECT_EQ(staves.PartNumber(1), 1) << system;
            EXPECT_EQ(CStaffTypeTable(EmfStaffTypeTable(data)).Size(staves.StaffType(1)), height) << system;
            std::span<std::uint8_t> name;
            EXPECT_EQ(EmfGetPartName(data, kScratchRow, staves.PartNumber(1), &name, nullptr), 1);
            EXPECT_STREQ(reinterpret_cast<const char*>(name.data()), "Cello") << system;
        }
        EmfResetCursor(data, kScratchRow);

        SetCurrentScore(source.GetHeader());
        std::span<std::uint8_t> name;
        EmfResetCursor(sourceData, kScratchRow);
        EmfSeekPart(sourceData, kScratchRow, 0);
        EXPECT_EQ(EmfGetPartName(sourceData, kScratchRow, 1, &name, nullptr), 1);
        EXPECT_STRNE(reinterpret_cast<const char*>(name.data()), "Cello") << "the source keeps its names";
        EmfResetCursor(sourceData, kScratchRow);
        EXPECT_FALSE(source.CanUndo());
    });
}

}  // namespace
}  // namespace lyr::test
