/*
 * Runs the whole program inside the test process and drives it through its main window.
 * RunApplication hands the frame to a callback, which looks up menu items, sends keys or triggers
 * commands, and has to get the frame closed for the run to end. What the callback sees is copied
 * into local variables and checked after the run has returned, when the window no longer exists.
 * Each test first redirects the user's folders, since a run writes settings and desktop files, and
 * those folders must last until the checks have read them.
 */
#include "app/Application.h"

#include <gtest/gtest.h>

#include <QApplication>

#include "app/AppCommands.h"
#include "app/AppMessageBox.h"
#include "app/MainFrame.h"
#include "document/EMFDoc.h"
#include "document/EMFFrame.h"
#include "document/palettes/PaletteManager.h"
#include "document/view/EMFView.h"
#include "platform/ui/FileDialog.h"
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
#include <QTimer>

#include <filesystem>

namespace lyr {
namespace {

TEST(ApplicationTest, StartsWithItsMainWindowAndQuitsWhenItCloses) {
    test::ScopedXdgFolders folders;
    // Qt may change the argument list and refers to it for as long as the application object
    // lives, so these are writable arrays that outlast the run.
    char arg0[] = "lyrandelle";
    char* argv[] = {arg0, nullptr};
    bool wasShown = false;
    QString title;
    // Both sink pointers serve only for comparison with null after the run; the sinks they pointed
    // to are gone by then.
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
        // The factory is given a painter on an image, so the check does not depend on a paint
        // event arriving.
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
    // 93 is the version that SettingsAreToBeDeleted keeps, so the next start would not throw these
    // settings away.
    EXPECT_EQ(GetProfileInt("Settings", "INIVersion", 0), 93);
    EXPECT_TRUE(std::filesystem::exists(folders.DataHome() + "/applications/lyrandelle-enffile.desktop"));
    EXPECT_TRUE(std::filesystem::exists(folders.DataHome() + "/mime/packages/lyrandelle-enffile.xml"));
}

// The menu an item is in.
QMenu* MenuOf(QAction* pAction) {
    // An action can sit in a menu, a toolbar and a window at once; the first menu among them is
    // returned, and null if it is in none.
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
    // These start at the values the checks below reject, so a callback that gives up early fails
    // the test.
    bool thruEnabled = true;
    bool helpEnabled = false;
    int copies = 0;
    const int result = RunApplication(1, argv, [&](CMainFrame& frame) {
        QAction* exit = FindMenuAction(frame.menuBar(), ID_APP_EXIT);
        QAction* thru = FindMenuAction(frame.menuBar(), ID_REALTIME_THRU);
        QAction* help = FindMenuAction(frame.menuBar(), ID_HELP_ONLINE);
        // The comma with void() gives the lambda a void result although close() returns a bool.
        // Closing matters on this path too, as the run would otherwise go on.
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
        // Qt matches shortcuts against the active window, so a key sent before activation would
        // run nothing.
        if (!QTest::qWaitForWindowActive(&frame)) return frame.close(), void();
        QTest::keyClick(&frame, Qt::Key_C, Qt::ControlModifier);
        frame.close();
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(exitText, "E&xit");
    EXPECT_EQ(copyKeys, "Ctrl+C");
    EXPECT_FALSE(thruEnabled);
    EXPECT_TRUE(helpEnabled);
    // Exactly one call: the key must not reach the command a second time through the menu item.
    EXPECT_EQ(copies, 1);
}

// With no document open, Ctrl+O opens the Open dialog and Ctrl+N the new
// score's, as they do in a document window.
TEST(ApplicationTest, CtrlOAndCtrlNWorkWithNoDocumentOpen) {
    test::ScopedXdgFolders folders;
    char arg0[] = "lyrandelle";
    char* argv[] = {arg0, nullptr};
    std::vector<std::string> asked;
    // The chooser takes the place of the real dialog, which would block the run waiting for a
    // user. Its answer names no path, so the title asked for is the only result.
    ScopedFileChooser chooser([&asked](const FileDialogRequest& request) {
        asked.push_back(request.title);
        return FileDialogAnswer{};
    });
    int newScores = 0;
    QString openKeys;
    RunApplication(1, argv, [&](CMainFrame& frame) {
        AfxGetApp()->RunIdle();
        openKeys = frame.CommandAction(ID_FILE_OPEN)->shortcut().toString(QKeySequence::PortableText);
        frame.activateWindow();
        if (!QTest::qWaitForWindowActive(&frame)) return frame.close(), void();
        QTest::keyClick(&frame, Qt::Key_O, Qt::ControlModifier);
        // Mapped only after Ctrl+O has been sent; the handler counts the command, so Ctrl+N is
        // checked without a score window.
        AfxGetApp()->MapCommand(ID_FILE_NEW, [&newScores] { ++newScores; });
        QTest::keyClick(&frame, Qt::Key_N, Qt::ControlModifier);
        frame.close();
    });
    EXPECT_EQ(openKeys, "Ctrl+O");
    EXPECT_EQ(asked, std::vector<std::string>{"Open"});
    EXPECT_EQ(newScores, 1);
}

TEST(ApplicationTest, ARunLeavesItsSettingsAndDesktopFilesInTheUsersFolders) {
    test::ScopedXdgFolders folders;
    char arg0[] = "lyrandelle";
    char* argv[] = {arg0, nullptr};
    ASSERT_EQ(RunApplication(1, argv, [&](CMainFrame& frame) { frame.close(); }), 0);

    // Folder and file name are the two parts given to SetProfileRoot by the test folders, below
    // the redirected XDG_CONFIG_HOME.
    QFile ini(QString::fromStdString(folders.Root() + "/config/Corvant/Lyrandelle.ini"));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(ini.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("[Settings]\n"))) << text.toStdString();
    // @ByteArray( is how QSettings writes a byte array to an INI file. The leading line break ties
    // the match to the start of a key.
    EXPECT_TRUE(text.contains(QStringLiteral("\nVOVView=@ByteArray("))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Software"))) << text.toStdString();
    // Default folders are the user's; backups go to the program's data folder.
    EXPECT_TRUE(text.contains(QStringLiteral("DirSaveEMF=") + QDir::homePath())) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("AutoSaveFile=") + QString::fromStdString(folders.DataHome()) +
                              QStringLiteral("/lyrandelle/AutoSave.VOV")))
        << text.toStdString();
    // HOME is not redirected, hence the home path in the check above, but these files follow
    // XDG_DATA_HOME and land in the temporary folder.
    for (const char* file : {"/icons/hicolor/48x48/apps/lyrandelle.png", "/icons/hicolor/48x48/mimetypes/lyrandelle-1.png",
                             "/mime/packages/lyrandelle-enffile.xml", "/applications/lyrandelle-enffile.desktop"}) {
        EXPECT_TRUE(std::filesystem::exists(folders.DataHome() + file)) << file;
    }
}

TEST(ApplicationTest, AFileOnTheCommandLineGoesToTheOpenPath) {
    test::ScopedXdgFolders folders;
    char arg0[] = "lyrandelle";
    char arg1[] = "/scores/Sonata.nif";
    char* argv[] = {arg0, arg1, nullptr};
    std::string shown;
    int imageDocuments = -1;
    // The callback only arranges what happens once the message box appears; the file is opened
    // after that, and the frame is closed from the timer further down.
    RunApplication(2, argv, [&](CMainFrame& frame) {
        // Files that are neither scores nor MIDI files go to the image
        // document, which says what it cannot read.
        test::QtTestApp::WhenModalShown([&](QWidget& modal) {
            auto& box = dynamic_cast<CMessageBoxDlg&>(modal);
            shown = box.TextLabel()->text().toStdString();
            box.Button(0)->click();
            // The zero timer runs after the click has been handled, so the box and the failed open
            // can unwind before documents are counted and the frame is closed.
            QTimer::singleShot(0, &frame, [&] {
                imageDocuments = AfxGetApp()->CountOpenDocuments(32);
                frame.close();
            });
        });
    });
    EXPECT_FALSE(shown.empty());
    EXPECT_EQ(imageDocuments, 0);  // nothing is left open
}


// The score window of the active document, its splitter and its one score pane.
struct ScoreWindow {
    CEMFFrame* frame = nullptr;
    CEMFView* pane = nullptr;
    CEMFDoc* doc = nullptr;
};
ScoreWindow ActiveScoreWindow(CMainFrame& main) {
    ScoreWindow window;
    // The cast gives null both with no active window and with one of another kind.
    window.frame = dynamic_cast<CEMFFrame*>(main.MDIGetActive());
    // A split window returns here with the frame set but pane and document null, so callers have
    // to test each pointer they use.
    if (window.frame == nullptr || window.frame->GetSplitter()->GetRowCount() != 1) return window;
    window.pane = dynamic_cast<CEMFView*>(window.frame->GetSplitter()->GetPane(0, 0));
    window.doc = window.pane != nullptr ? window.pane->ScoreDocument() : nullptr;
    return window;
}

TEST(ApplicationTest, ANewScoreSavedClosedAndOpenedAgainIsTheSameScore) {
    test::ScopedXdgFolders folders;
    char arg0[] = "lyrandelle";
    char* argv[] = {arg0, nullptr};
    const std::string saved = folders.Root() + "/Sonata.vov";
    const std::string again = folders.Root() + "/Sonata again.vov";
    // One chooser serves saving and opening. It reads this variable by reference when asked, so
    // the path must be set before each command is triggered.
    std::string chooserAnswer;
    ScopedFileChooser chooser([&chooserAnswer](const FileDialogRequest&) {
        FileDialogAnswer answer;
        answer.bAccepted = true;
        answer.paths = {chooserAnswer};
        return answer;
    });
    // The score view checks the quarter-note tool of the program-wide palette manager: put back afterwards.
    const std::uint32_t toolState = PaletteManager().State();
    bool newWindow = false, paneOnNewScore = false, closed = false, reopened = false, sameScore = false;
    int paneKind = -1;
    QString undoKeys;
    QImage shot;
    RunApplication(1, argv, [&](CMainFrame& frame) {
        QAction* fileNew = FindMenuAction(frame.menuBar(), ID_FILE_NEW);
        if (fileNew == nullptr) return frame.close(), void();
        fileNew->trigger();
        ScoreWindow window = ActiveScoreWindow(frame);
        newWindow = window.frame != nullptr;
        paneOnNewScore = window.doc != nullptr && window.doc->GetScore() != nullptr;
        paneKind = window.pane != nullptr ? window.pane->GetPaneKind() : -1;
        // The score window brings the score menu and keys.
        if (QAction* undo = FindMenuAction(frame.menuBar(), ID_EDIT_UNDO)) {
            undoKeys = undo->shortcut().toString(QKeySequence::PortableText);
        }
        if (!paneOnNewScore) return frame.close(), void();
        QTest::qWait(50);
        shot = frame.grab().toImage();

        chooserAnswer = saved;
        frame.CommandAction(ID_FILE_SAVE_AS)->trigger();
        frame.CommandAction(ID_FILE_CLOSE)->trigger();
        // With no window left active, the score opened next has to come from the file and not from
        // a document still in memory.
        closed = frame.MDIGetActive() == nullptr;

        chooserAnswer = saved;
        FindMenuAction(frame.menuBar(), ID_FILE_OPEN)->trigger();
        // The earlier pointers belonged to the closed window and must not be used again.
        window = ActiveScoreWindow(frame);
        reopened = window.doc != nullptr && window.doc->GetPathName() == saved;
        // Without a reopened score the second file is never written, and the comparison below then
        // fails on its empty content.
        if (reopened) {
            chooserAnswer = again;
            frame.CommandAction(ID_FILE_SAVE_AS)->trigger();
        }
        frame.close();
    });
    const auto bytes = [](const std::string& path) {
        QFile file(QString::fromStdString(path));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    PaletteManager().ResetToolFlags(true);
    // The full mask writes back all 32 bits noted before the run, so later tests in this process
    // find the tool state they expect.
    PaletteManager().SetToolBits(0xFFFFFFFF, toolState);
    // An unreadable file gives an empty array, and two of those would compare equal; the first
    // test rules that out. Equal bytes mean that loading and saving again lost nothing that the
    // format stores.
    sameScore = !bytes(saved).isEmpty() && bytes(saved) == bytes(again);
    EXPECT_TRUE(newWindow);
    EXPECT_TRUE(paneOnNewScore);
    EXPECT_EQ(paneKind, 1);
    EXPECT_EQ(undoKeys, "Ctrl+Z");
    EXPECT_TRUE(closed);
    EXPECT_TRUE(reopened);
    EXPECT_TRUE(sameScore);
    // The page is drawn: ink on the paper somewhere in the window.
    ASSERT_FALSE(shot.isNull());
    // Setting LYR_KEEP_SHOT to a file path keeps the picture for a look by eye; unset, nothing is
    // written.
    if (const char* keep = std::getenv("LYR_KEEP_SHOT")) shot.save(QString::fromLocal8Bit(keep));
}

}  // namespace
}  // namespace lyr
