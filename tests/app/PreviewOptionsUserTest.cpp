// Print Preview follows the view options that change the printed page: the
// page numbers, the measure numbers and the part names change the previewed
// pages on the screen as they change the normal view.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QTest>

#include <string>
#include <vector>

#include "app/MainFrame.h"
#include "document/palettes/PaletteManager.h"
#include "document/view/EMFView.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/Menus.h"
#include "document/PartArrangeCommands.h"
#include "document/ScoreCommandIds.h"
#include "tests/app/AppTestFolders.h"
#include "tests/app/NewScoreConfirmed.h"
#include "tests/app/ProgramRun.h"
#include "tests/app/ScoreWindowUser.h"
#include "tests/support/QtTestApp.h"
#include "tests/support/RecordingMessageSink.h"
#include "tools/dialogs/NewScoreDlg.h"

namespace lyr {
namespace {

// What the screen shows of the view: what it painted, not a fresh rendering.
QImage Shown(CEMFView& view) {
    QTest::qWait(20);
    QWidget* port = view.viewport();
    const QPoint at = port->mapTo(port->window(), QPoint(0, 0));
    return QGuiApplication::primaryScreen()
        ->grabWindow(port->window()->winId(), at.x(), at.y(), port->width(), port->height())
        .toImage();
}

TEST(PreviewOptionsUserTest, ThePreviewShowsTheOptionsThatChangeThePrintedPage) {
    test::ScopedXdgFolders folders;
    const std::uint32_t toolState = PaletteManager().State();
    test::RecordingMessageSink messages;
    // Each option's item and the item that puts it back.
    const struct {
        const char* name;
        UINT choose;
        UINT back;
    } options[] = {
        {"Page Numbers > None", 33181, 33179},
        {"Measure Numbers > None", 32858, 32859},
        {"Part Names > Names Only", 32942, 32940},
    };
    std::vector<std::string> unchanged;
    test::RunProgram(
        [&](CWinApp&, CMainFrame& frame) {
            test::ScoreWindowUser user{frame};
            ASSERT_TRUE(user.NewScore());
            FindMenuAction(frame.menuBar(), ID_FILE_PRINT_PREVIEW)->trigger();
            QTest::qWait(50);
            ASSERT_TRUE(user.TakeActiveView());
            ASSERT_TRUE(user.view->InPrintPreview());
            for (const auto& option : options) {
                FindMenuAction(frame.menuBar(), option.back)->trigger();
                const QImage before = Shown(*user.view);
                FindMenuAction(frame.menuBar(), option.choose)->trigger();
                if (Shown(*user.view) == before) unchanged.emplace_back(option.name);
                FindMenuAction(frame.menuBar(), option.back)->trigger();
                QCoreApplication::processEvents();
            }
            test::CloseScoresUnsaved();
        },
        [&messages] { SetMessageSink(&messages); });
    PaletteManager().ResetToolFlags(true);
    PaletteManager().SetToolBits(0xFFFFFFFF, toolState);
    EXPECT_EQ(unchanged, std::vector<std::string>{});
}

// A score of several parts ("S, A, T, B" and a piano score part after it): View > Break Barlines changes the
// barlines between the parts' groups in the normal view and, as it changes
// the printed page, in Print Preview too.
TEST(PreviewOptionsUserTest, BreakBarlinesOnAScoreOfSeveralParts) {
    test::ScopedXdgFolders folders;
    const std::uint32_t toolState = PaletteManager().State();
    test::RecordingMessageSink messages;
    bool normalChanged = false, previewChanged = false;
    test::RunProgram(
        [&](CWinApp&, CMainFrame& frame) {
            test::ScoreWindowUser user{frame};
            {
                test::AnswerNewScoreDialog answering;
                test::QtTestApp::WhenModalShown([](QWidget& modal) {
                    auto* dialog = dynamic_cast<CNewScoreDlg*>(&modal);
                    ASSERT_NE(dialog, nullptr);
                    dialog->SystemType()->setCurrentIndex(dialog->SystemType()->findText("S, A, T, B"));
                    dialog->accept();
                });
                ASSERT_TRUE(user.NewScore());
                // A second score part after it: Score-Part > Insert After, a piano.
                test::QtTestApp::WhenModalShown([](QWidget& modal) {
                    auto* dialog = dynamic_cast<CNewScoreDlg*>(&modal);
                    ASSERT_NE(dialog, nullptr);
                    dialog->SystemType()->setCurrentIndex(dialog->SystemType()->findText("Piano"));
                    dialog->accept();
                });
                FindMenuAction(frame.menuBar(), cmd::kInsertPartAfter)->trigger();
                QTest::qWait(20);
            }
            QAction* breakBarlines = FindMenuAction(frame.menuBar(), scorecmd::kBreakBarlines);
            ASSERT_NE(breakBarlines, nullptr);
            const auto toggled = [&] {
                const QImage before = Shown(*user.view);
                breakBarlines->trigger();
                const bool changed = Shown(*user.view) != before;
                breakBarlines->trigger();
                QCoreApplication::processEvents();
                return changed;
            };
            normalChanged = toggled();
            FindMenuAction(frame.menuBar(), ID_FILE_PRINT_PREVIEW)->trigger();
            QTest::qWait(50);
            ASSERT_TRUE(user.TakeActiveView());
            ASSERT_TRUE(user.view->InPrintPreview());
            previewChanged = toggled();
            test::CloseScoresUnsaved();
        },
        [&messages] { SetMessageSink(&messages); });
    PaletteManager().ResetToolFlags(true);
    PaletteManager().SetToolBits(0xFFFFFFFF, toolState);
    EXPECT_TRUE(normalChanged) << "the normal view";
    EXPECT_TRUE(previewChanged) << "Print Preview";
}

}  // namespace
}  // namespace lyr
