#include "app/Application.h"

#include <gtest/gtest.h>

#include <QApplication>

#include "app/AppCommands.h"
#include "app/AppMessageBox.h"
#include "app/MainFrame.h"
#include "app/SettingsBlocks.h"
#include "app/SettingsStore.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/Menus.h"
#include "platform/ui/WinApp.h"
#include "tests/support/QtTestApp.h"
#include "platform/core/MessageSink.h"
#include "platform/core/Progress.h"
#include "platform/gfx/DeviceContext.h"
#include "platform/ui/Profile.h"
#include "platform/ui/ViewPaint.h"
#include "tests/app/AppTestFolders.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QTest>

#include <filesystem>

namespace lyr {
namespace {

TEST(ApplicationTest, StartsWithItsMainWindowAndQuitsWhenItCloses) {
    test::ScopedXdgFolders folders;
    char arg0[] = "lyrandelle";
    char* argv[] = {arg0, nullptr};
    bool wasShown = false;
    QString title;
    MessageSink* sinkWhileRunning = nullptr;
    ProgressSink* progressWhileRunning = nullptr;
    std::uint32_t flagsWhileRunning = 0;
    bool viewsCanPaint = false;
    bool musicFontKnown = false;

    const int result = RunApplication(1, argv, [&](CMainFrame& frame) {
        musicFontKnown = QFontDatabase::families().contains(QStringLiteral("Vireli05"));
        wasShown = frame.isVisible();
        title = frame.windowTitle();
        sinkWhileRunning = GetMessageSink();
        progressWhileRunning = GetProgressSink();
        flagsWhileRunning = ApplicationFlags();
        // Views get a real device context for their paint events.
        QImage target(20, 20, QImage::Format_RGB32);
        QPainter painter(&target);
        if (const auto& makeDc = GetWidgetDcFactory()) {
            viewsCanPaint = makeDc(frame, painter, RECT{0, 0, 20, 20}) != nullptr;
        }
        frame.close();
    });

    EXPECT_EQ(result, 0);
    EXPECT_TRUE(wasShown);
    EXPECT_EQ(title, "Lyrandelle");
    EXPECT_TRUE(viewsCanPaint);
    EXPECT_TRUE(musicFontKnown);  // registered at start-up, not by a test
    EXPECT_NE(sinkWhileRunning, nullptr);  // engine messages reach the user as dialogs
    EXPECT_EQ(GetMessageSink(), nullptr);  // and the sink is gone with the program
    EXPECT_NE(progressWhileRunning, nullptr);  // engine progress shows in the progress dialog
    EXPECT_EQ(GetProgressSink(), nullptr);
    // The settings were loaded at start and saved at exit; the score files open with the program.
    EXPECT_EQ(flagsWhileRunning, 0x067DFDB7u);
    EXPECT_EQ(GetProfileInt("Settings", "INIVersion", 0), 93);
    EXPECT_TRUE(std::filesystem::exists(folders.DataHome() + "/applications/lyrandelle-enffile.desktop"));
    EXPECT_TRUE(std::filesystem::exists(folders.DataHome() + "/mime/packages/lyrandelle-enffile.xml"));
}

// The menu an item is in.
QMenu* MenuOf(QAction* pAction) {
    for (QObject* object : pAction->associatedObjects()) {
        if (auto* menu = qobject_cast<QMenu*>(object)) return menu;
    }
    return nullptr;
}

TEST(ApplicationTest, MenusShowKeysAndStatesAndShortcutsRunTheirCommands) {
    test::ScopedXdgFolders folders;
    char arg0[] = "lyrandelle";
    char* argv[] = {arg0, nullptr};
    QString exitText;
    QString copyKeys;
    bool thruEnabled = true;
    bool helpEnabled = false;
    int copies = 0;
    const int result = RunApplication(1, argv, [&](CMainFrame& frame) {
        QAction* exit = FindMenuAction(frame.menuBar(), ID_APP_EXIT);
        QAction* thru = FindMenuAction(frame.menuBar(), ID_REALTIME_THRU);
        QAction* help = FindMenuAction(frame.menuBar(), ID_HELP_ONLINE);
        if (exit == nullptr || thru == nullptr || help == nullptr) return frame.close(), void();
        exitText = exit->text();
        // The menus update their items as they open: Thru needs an open thru input.
        Q_EMIT MenuOf(thru)->aboutToShow();
        Q_EMIT MenuOf(help)->aboutToShow();
        thruEnabled = thru->isEnabled();
        helpEnabled = help->isEnabled();

        // A key of the main accelerator table runs its command once a handler is there.
        AfxGetApp()->MapCommand(ID_EDIT_COPY, [&copies] { ++copies; });
        QAction* copy = frame.CommandAction(ID_EDIT_COPY);
        copyKeys = copy->shortcut().toString(QKeySequence::PortableText);
        AfxGetApp()->RunIdle();
        frame.activateWindow();
        if (!QTest::qWaitForWindowActive(&frame)) return frame.close(), void();
        QTest::keyClick(&frame, Qt::Key_C, Qt::ControlModifier);
        frame.close();
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(exitText, "E&xit");
    EXPECT_EQ(copyKeys, "Ctrl+C");
    EXPECT_FALSE(thruEnabled);
    EXPECT_TRUE(helpEnabled);
    EXPECT_EQ(copies, 1);
}

TEST(ApplicationTest, ARunLeavesItsSettingsAndDesktopFilesInTheUsersFolders) {
    test::ScopedXdgFolders folders;
    char arg0[] = "lyrandelle";
    char* argv[] = {arg0, nullptr};
    ASSERT_EQ(RunApplication(1, argv, [&](CMainFrame& frame) { frame.close(); }), 0);

    QFile ini(QString::fromStdString(folders.Root() + "/config/Corvant/Lyrandelle.ini"));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(ini.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("[Settings]\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\nVOVView=@ByteArray("))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Software"))) << text.toStdString();
    // Default folders are the user's; backups go to the program's data folder.
    EXPECT_TRUE(text.contains(QStringLiteral("DirSaveEMF=") + QDir::homePath())) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("AutoSaveFile=") + QString::fromStdString(folders.DataHome()) +
                              QStringLiteral("/lyrandelle/AutoSave.VOV")))
        << text.toStdString();
    for (const char* file : {"/icons/hicolor/scalable/apps/lyrandelle.svg", "/icons/hicolor/scalable/apps/lyrandelle-1.svg",
                             "/mime/packages/lyrandelle-enffile.xml", "/applications/lyrandelle-enffile.desktop"}) {
        EXPECT_TRUE(std::filesystem::exists(folders.DataHome() + file)) << file;
    }
}

TEST(ApplicationTest, AFileOnTheCommandLineGoesToTheOpenPath) {
    test::ScopedXdgFolders folders;
    char arg0[] = "lyrandelle";
    char arg1[] = "/scores/Sonata.vov";
    char* argv[] = {arg0, arg1, nullptr};
    std::string shown;
    RunApplication(2, argv, [&](CMainFrame& frame) {
        // No document kind exists yet: the open path says so.
        test::QtTestApp::WhenModalShown([&shown, &frame](QWidget& modal) {
            auto& box = dynamic_cast<CMessageBoxDlg&>(modal);
            shown = box.TextLabel()->text().toStdString();
            box.Button(1)->click();
            frame.close();
        });
    });
    EXPECT_NE(shown.find("Cannot open /scores/Sonata.vov"), std::string::npos) << shown;
}

}  // namespace
}  // namespace lyr
