// The score tools' option dialogs in the running program, each reached
// through its command: Playback > Drum Set (the drum map kept after a
// restart and read by the score's rendering), View > Associate Image
// Files (the image pane opens on the associated page), Options > Auto Save
// and Edit > Arrange Systems.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "app/MainFrame.h"
#include "document/EMFDoc.h"
#include "document/ScoreCommandIds.h"
#include "document/SetupCommands.h"
#include "document/SystemCommands.h"
#include "document/view/EMFView.h"
#include "imaging/library/GhostscriptLibrary.h"
#include "midi/playback/link/DrumSetKey.h"
#include "midi/playback/render/NotePitch.h"
#include "model/score/DocumentSettings.h"
#include "model/setup/DrumSetSettings.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/Menus.h"
#include "platform/ui/WinApp.h"
#include "store/blocks/LevelEdits.h"
#include "store/cursor/ScoreCursor.h"
#include "tests/app/AppTestFolders.h"
#include "tests/app/ProgramTimerFakes.h"
#include "tests/app/ScoreWindowUser.h"
#include "tests/support/QtTestApp.h"
#include "tools/dialogs/AssociateImagesDlg.h"
#include "tools/dialogs/AutoSaveDlg.h"
#include "tools/dialogs/DrumMapCtrl.h"

namespace lyr::test {
namespace {

void Click(QWidget& dialog, const char* text) {
    for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
        if (button->text() == QLatin1String(text)) button->click();
    }
}

void Mouse(QWidget& widget, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
    QMouseEvent event(type, QPointF(at), widget.mapToGlobal(QPointF(at)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

QPoint Centre(const DrumMapItem& item) {
    return QPoint((item.box.left + item.box.right) / 2, (item.box.top + item.box.bottom) / 2);
}

// Triggers a menu command and waits for the dialog `user` answers.
void RunCommand(CMainFrame& frame, UINT command, std::function<void(QWidget&)> user, bool* reached) {
    QtTestApp::WhenModalShown([user = std::move(user), reached](QWidget& shown) {
        *reached = true;
        user(shown);
    });
    QAction* action = FindMenuAction(frame.menuBar(), command);
    if (action == nullptr) return ADD_FAILURE() << "no menu item for " << command, void();
    action->trigger();
    QTest::qWait(10);
}

// A TIFF of two small pages, each with a black square.
void WriteTwoPageTiff(const std::filesystem::path& path) {
    const GhostscriptApi* gs = LoadGhostscript(nullptr);
    ASSERT_NE(gs, nullptr) << "libgs is one of the program's dependencies";
    const std::filesystem::path ps = path.parent_path() / "pages.ps";
    std::ofstream(ps) << "%!PS\n<< /PageSize [144 144] >> setpagedevice\n"
                         "0 72 72 72 rectfill showpage\n72 0 72 72 rectfill showpage\n";
    ASSERT_EQ(RunGhostscript(gs, {"gs", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-dQUIET", "-r150", "-sDEVICE=tiffg4",
                                  "-sOutputFile=" + path.string(), ps.string()}),
              0);
}

TEST(ScoreOptionDialogsUserTest, DrumSetLinksAPositionThatPlaybackPlaysAndARestartKeeps) {
    ScopedXdgFolders folders;
    ShownMessages messages;
    VirtualTimerModule timer;
    bool reached = false;
    RunProgramOnVirtualTimer(timer, messages, [&](CMainFrame& frame) {
        FindMenuAction(frame.menuBar(), ID_FILE_NEW)->trigger();
        QTest::qWait(10);
        EXPECT_EQ(DrumSetSettings().bytes, kDrumSetDefaultNotes) << "a first start fills the defaults";
        EXPECT_TRUE(FindMenuAction(frame.menuBar(), cmd::kDrumSet)->isEnabled());
        RunCommand(frame, cmd::kDrumSet, [](QWidget& dialog) {
            auto* map = static_cast<CDrumMapCtrl*>(dialog.findChild<QWidget*>(QStringLiteral("drumMap")));
            if (map == nullptr) return Click(dialog, "&Cancel");
            const QPoint drum = Centre(map->Map().Drums()[static_cast<std::size_t>(map->Map().DrumIndexOf(38))]);
            const QPoint band = Centre(map->Map().Positions()[5]);
            Mouse(*map, QEvent::MouseButtonPress, drum, Qt::LeftButton, Qt::LeftButton);
            Mouse(*map, QEvent::MouseMove, band, Qt::NoButton, Qt::LeftButton);
            Mouse(*map, QEvent::MouseButtonRelease, band, Qt::LeftButton, Qt::NoButton);
            Click(dialog, "&OK");
        }, &reached);
        EXPECT_EQ(DrumSetSettings().Byte(5), 38);
        // The score's rendering takes its drum slots' notes from the block:
        // a note at the percussion staff's position 5 sounds 38.
        EXPECT_EQ(MapDrumSetKey(kFirstDrumSetKey + 5), 38);
        std::array<std::int8_t, 128> memory{};
        EXPECT_EQ(ScoreMidi_NotePitch(kFirstDrumSetKey + 5, kPercussionClef, 0, memory, 0), 38);
        CloseScoresUnsaved();
    });
    EXPECT_TRUE(reached);

    // A restart loads the block the first run saved at its exit.
    DrumSetDefaults(DrumSetSettings());
    RunProgramOnVirtualTimer(timer, messages, [&](CMainFrame&) { EXPECT_EQ(DrumSetSettings().Byte(5), 38); });
    EXPECT_EQ(DrumSetSettings().Byte(5), 38);
}

TEST(ScoreOptionDialogsUserTest, AssociatedImagesShowBesideTheScore) {
    ScopedXdgFolders folders;
    ShownMessages messages;
    VirtualTimerModule timer;
    const std::filesystem::path scan = folders.Root() + "/scan.tif";
    WriteTwoPageTiff(scan);
    bool reached = false;
    RunProgramOnVirtualTimer(timer, messages, [&](CMainFrame& frame) {
        ScoreWindowUser user{frame};
        if (!user.NewScore()) return ADD_FAILURE() << "no score window", void();
        CEMFDoc& doc = user.Doc();
        EXPECT_FALSE(user.view->IsImagePaneOfSplit());
        RunCommand(frame, viewcmd::kAssociateImageFiles, [&](QWidget& shown) {
            auto& dialog = static_cast<CAssociateImagesDlg&>(shown);
            EXPECT_EQ(dialog.AddImageFile(scan.string()), 2);
            dialog.ImageList()->setCurrentRow(0);  // "scan.tif, p. 1"
            dialog.Associate();
            Click(dialog, "OK");
        }, &reached);
        QTest::qWait(20);
        const ScoreData data = doc.GetScore()->GetData();
        EmfResetCursor(data, kScratchRow);
        EXPECT_TRUE(EmfSeekPart(data, kScratchRow, 0) && EmfSeekPage(data, kScratchRow, 0));
        const auto field = EmfPageImagePath(data, kScratchRow);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(field.data())), scan.string());
        EXPECT_EQ(EmfGetPageFlags(data, kScratchRow), 1);  // page 1 of the file
        EXPECT_TRUE(doc.IsModified());
        // The window split: the image pane above the notation.
        int panes = 0;
        for (CView* view : doc.GetViews()) {
            if (auto* score = dynamic_cast<CEMFView*>(view); score != nullptr && score->IsImagePaneOfSplit()) ++panes;
        }
        EXPECT_EQ(panes, 1);
        CloseScoresUnsaved();
    });
    EXPECT_TRUE(reached);
}

TEST(ScoreOptionDialogsUserTest, AutoSaveAndArrangeSystemsOpenFromTheirMenus) {
    ScopedXdgFolders folders;
    ShownMessages messages;
    VirtualTimerModule timer;
    bool autoSave = false, arrange = false;
    const VovDocumentSettings saved = DocumentSettings();
    RunProgramOnVirtualTimer(timer, messages, [&](CMainFrame& frame) {
        ScoreWindowUser user{frame};
        if (!user.NewScore()) return ADD_FAILURE() << "no score window", void();
        RunCommand(frame, scorecmd::kAutoSaveOptions, [](QWidget& shown) {
            auto& dialog = static_cast<CAutoSaveDlg&>(shown);
            dialog.RuleButton(3)->click();
            Click(dialog, "OK");
        }, &autoSave);
        EXPECT_EQ(DocumentSettings().AutoSaveMode(), 3);

        const bool undoBefore = user.Doc().CanUndo();
        RunCommand(frame, cmd::kArrangeSystems, [](QWidget& dialog) { Click(dialog, "Cancel"); }, &arrange);
        EXPECT_EQ(user.Doc().CanUndo(), undoBefore) << "Cancel arranges nothing";
        EXPECT_TRUE(messages.shown.empty());
        CloseScoresUnsaved();
    });
    EXPECT_TRUE(autoSave);
    EXPECT_TRUE(arrange);
    DocumentSettings() = saved;
}

}  // namespace
}  // namespace lyr::test
