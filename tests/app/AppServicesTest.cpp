#include "app/AppServices.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTest>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

#include "app/AppCommands.h"
#include "app/AppDesktop.h"
#include "app/AppHooks.h"
#include "app/AppStrings.h"
#include "app/HelpAndManual.h"
#include "app/SettingsBlocks.h"
#include "app/SettingsStore.h"
#include "app/WindowRects.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/WinApp.h"
#include "tests/app/AppTestFolders.h"
#include "tests/support/QtTestApp.h"
#include "tests/support/RecordingMessageSink.h"

namespace lyr::test {
namespace {

// The desktop as the test sees it: what was opened (and whether the wait
// cursor showed meanwhile), the folder the user picks, the keys held.
struct FakeDesktop : AppDesktop {
    bool Open(const std::string& target) override {
        opened.push_back(target);
        // The count is taken during the call, because the wait cursor is expected to be gone again
        // when the command returns. The value -1 means there was no application object to ask.
        waitCursorWhileOpening = AfxGetApp() != nullptr ? AfxGetApp()->WaitCursorCount() : -1;
        return true;
    }
    // Keeps what the dialog would have been shown with and hands back the prepared choice. An
    // empty optional, the initial state, plays the user who cancels.
    std::optional<std::string> ChooseFolder(QWidget*, const std::string& title, const std::string& start) override {
        folderTitle = title;
        folderStart = start;
        return chosenFolder;
    }
    bool ShiftAndCtrlHeld() override { return shiftAndCtrl; }
    // The result matters to the thru command: when the beep reports failure, the held Shift and
    // Ctrl keys are disregarded and the plain toggle runs.
    bool Beep() override { return beeps; }

    std::vector<std::string> opened;
    int waitCursorWhileOpening = -1;
    std::string folderTitle;
    std::string folderStart;
    std::optional<std::string> chosenFolder;
    bool shiftAndCtrl = false;
    bool beeps = true;
};

// Calls of different hooks go into one list, so a comparison checks their order and that nothing
// else ran. The question about an open input is answered from a field and leaves no entry.
struct RecordingHooks : AppShellHooks {
    void RunAboutBox(QWidget*, bool atStartup) override { calls.push_back(atStartup ? "about at start-up" : "about"); }
    void RunAboutHelpDialog() override { calls.push_back("about help"); }
    bool AnyThruInputOpen() override { return thruInputOpen; }
    void ThruSwitched(bool bOn) override { calls.push_back(bOn ? "thru on" : "thru off"); }
    void RunMidiThruDialog() override { calls.push_back("thru dialog"); }

    std::vector<std::string> calls;
    bool thruInputOpen = false;
};

class AppServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A failed ASSERT in SetUp makes the framework skip the test body, so no test goes on
        // without its temporary folders.
        ASSERT_TRUE(m_folders.IsValid());
        LoadSettings();
        // Set after the load so that loading cannot replace it. The folder is only named here and
        // not created, which is why the manual counts as absent until a test puts it there.
        SettingsStrings().programFolder = m_folders.Root() + "/program";
        MapAppServiceCommands(m_app);
    }

    // Sends the command the way a menu choice does. The result tells whether a handler took it,
    // not whether the action succeeded.
    bool Run(UINT nID) { return m_app.OnCmdMsg(nID, CmdCode::Command, nullptr); }

    // Members are built in this order and destroyed in reverse. The folders come first and outlast
    // the rest, and each fake stands before its installer, so it is uninstalled before it is
    // destroyed.
    ScopedXdgFolders m_folders;
    QtTestApp m_qt;
    CWinApp m_app{"Lyrandelle"};
    FakeDesktop m_desktop;
    ScopedAppDesktop m_installDesktop{&m_desktop};
    RecordingHooks m_hooks;
    ScopedAppShellHooks m_installHooks{&m_hooks};
};

TEST(AppPathsTest, SplitsPathsAtTheLastSeparator) {
    struct Case {
        const char* path;
        const char* name;
        const char* folder;
        const char* folderWithSeparator;
    };
    // The edge cases are a bare name, which has no folder in either form, a path ending in a
    // separator, whose name is empty, and a file in the root, whose folder is empty without the
    // separator and "/" with it.
    const Case cases[] = {
        {"/home/u/Song.vov", "Song.vov", "/home/u", "/home/u/"},
        {"Song.vov", "Song.vov", "", ""},
        {"/home/u/", "", "/home/u", "/home/u/"},
        {"/Song.vov", "Song.vov", "", "/"},
        {"", "", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FileNameOfPath(c.path), c.name) << c.path;
        EXPECT_EQ(PathWithoutFileName(c.path, false), c.folder) << c.path;
        EXPECT_EQ(PathWithoutFileName(c.path, true), c.folderWithSeparator) << c.path;
    }
}

TEST(GlobalResizeTest, CopiesIntoANewBlockAndLeavesTheOldOneToTheCaller) {
    // The number of live blocks at the start. It has to be reached again at the end, which shows
    // that each block allocated here was freed exactly once.
    const std::size_t live = MemLiveBlockCount();
    const MemBlock block = MemBlock::Alloc(4);
    for (std::uint8_t i = 0; i < 4; ++i) block.Bytes()[i] = static_cast<std::uint8_t>(i + 1);

    EXPECT_EQ(GlobalResize(block, 4), block);  // the same size: the same block

    // Growing from 4 to 6 bytes copies the four old ones and fills the two new ones with zero. The
    // result is a separate block and the old one stays valid, so the caller must free both.
    const MemBlock larger = GlobalResize(block, 6);
    ASSERT_TRUE(larger);
    EXPECT_NE(larger, block);
    EXPECT_TRUE(block.IsValid());
    const std::vector<std::uint8_t> expectedLarger{1, 2, 3, 4, 0, 0};
    EXPECT_EQ(std::vector<std::uint8_t>(larger.Bytes().begin(), larger.Bytes().end()), expectedLarger);

    // Shrinking also allocates a new block and keeps only the first 2 bytes. Three blocks are now
    // live beyond the starting count.
    const MemBlock smaller = GlobalResize(block, 2);
    ASSERT_TRUE(smaller);
    const std::vector<std::uint8_t> expectedSmaller{1, 2};
    EXPECT_EQ(std::vector<std::uint8_t>(smaller.Bytes().begin(), smaller.Bytes().end()), expectedSmaller);

    // Failing allocation: nothing allocated, the old block untouched.
    const std::size_t before = MemLiveBlockCount();
    // Only the next allocation fails. The requested size differs from 4, because an equal size
    // would return the same block without allocating.
    MemFailNextAllocations(1);
    EXPECT_FALSE(GlobalResize(block, 64));
    EXPECT_EQ(MemLiveBlockCount(), before);
    EXPECT_EQ(block.Bytes()[3], 4);

    // A freed block cannot be read.
    smaller.Free();
    EXPECT_FALSE(GlobalResize(smaller, 8));
    // The count is down by one for the freed block alone, so the refused resize allocated nothing.
    EXPECT_EQ(MemLiveBlockCount(), before - 1);

    larger.Free();
    block.Free();
    EXPECT_EQ(MemLiveBlockCount(), live);
}

TEST_F(AppServicesTest, ThruTogglesBitOfTheApplicationFlagsAndIsEnabledByAnOpenInput) {
    SetApplicationFlags(0);
    CCmdUI state(ID_REALTIME_THRU);
    // An update query does not run the command. It asks the handler to fill in the enabled and
    // checked state of the menu item.
    m_app.OnCmdMsg(ID_REALTIME_THRU, CmdCode::UpdateUI, &state);
    EXPECT_EQ(state.Enabled(), false);  // no MIDI input open yet
    EXPECT_EQ(state.Check(), 0);

    // The command toggles even though the item was just reported as disabled: the enabled state
    // comes from the separate update query and does not hold back a command sent directly.
    ASSERT_TRUE(Run(ID_REALTIME_THRU));
    EXPECT_TRUE(IsThruEnabled());
    // The flags began as 0, so equality shows that the thru bit is the only one the command
    // changed.
    EXPECT_EQ(ApplicationFlags(), appblock::kMidiThru);
    ASSERT_TRUE(Run(ID_REALTIME_THRU));
    EXPECT_FALSE(IsThruEnabled());
    EXPECT_EQ(m_hooks.calls, (std::vector<std::string>{"thru on", "thru off"}));

    m_hooks.thruInputOpen = true;
    SetThruEnabled(true);
    // A fresh object for the second query, so the answers cannot be left over from the first.
    CCmdUI open(ID_REALTIME_THRU);
    m_app.OnCmdMsg(ID_REALTIME_THRU, CmdCode::UpdateUI, &open);
    EXPECT_EQ(open.Enabled(), true);
    EXPECT_EQ(open.Check(), 1);

    // Shift and Ctrl with a beep: the thru dialog instead; without a beep the toggle.
    m_hooks.calls.clear();
    m_desktop.shiftAndCtrl = true;
    Run(ID_REALTIME_THRU);
    EXPECT_EQ(m_hooks.calls, (std::vector<std::string>{"thru dialog"}));
    // Opening the dialog leaves the setting as it was. The next run, where the beep fails, toggles
    // it from on to off.
    EXPECT_TRUE(IsThruEnabled());
    m_desktop.beeps = false;
    Run(ID_REALTIME_THRU);
    EXPECT_FALSE(IsThruEnabled());
}

TEST_F(AppServicesTest, ResetWarningsShowsEveryAnsweredWarningAgain) {
    const std::uint32_t warning = 0x40000;  // the articulation question before a MIDI save
    ASSERT_TRUE(IsWarningShown(warning));
    SuppressWarning(warning);
    SuppressWarning(0x1);
    EXPECT_FALSE(IsWarningShown(warning));
    // Thru is an option kept in the same flags word. It is switched off first so that the check at
    // the end can tell whether the reset touched more than warnings.
    SetApplicationFlags(ApplicationFlags() & ~appblock::kMidiThru);

    RecordingMessageSink messages;
    ASSERT_TRUE(Run(ID_VIEW_RESET_WARNINGS));
    ASSERT_EQ(messages.Messages().size(), 1u) << "the user is told it was done";
    EXPECT_EQ(messages.Messages()[0].text, "Every warning you chose not to see again will show again.");
    EXPECT_TRUE(IsWarningShown(warning));
    EXPECT_TRUE(IsWarningShown(0x1));
    // The mask covers the warning bits that must be set after a reset, among them 0x40000 and 0x1,
    // which were suppressed above.
    EXPECT_EQ(ApplicationFlags() & 0x047DF0B7u, 0x047DF0B7u);
    EXPECT_FALSE(IsThruEnabled());  // options are not warnings
}

TEST_F(AppServicesTest, HelpCommandsOpenTheirWebPagesWithTheWaitCursor) {
    struct Case {
        UINT nCommand;
        UINT nAddress;
    };
    const Case cases[] = {{ID_HELP_ONLINE, ids::kOnlineHelpAddress},
                          {ID_HELP_MANUAL_ONLINE, ids::kOnlineManualAddress},
                          {ID_HELP_CHECK_UPDATES, ids::kUpdatesAddress},
                          {ID_HELP_DOWNLOAD_UTILITIES, ids::kDownloadsAddress}};
    for (const Case& c : cases) {
        m_desktop.opened.clear();
        ASSERT_TRUE(Run(c.nCommand)) << c.nCommand;
        ASSERT_EQ(m_desktop.opened.size(), 1u) << c.nCommand;
        EXPECT_EQ(m_desktop.opened[0], AppStringOrEmpty(c.nAddress));
        // The cursor is raised once during the opening and back to 0 afterwards, so the calls that
        // raise and lower it are paired.
        EXPECT_EQ(m_desktop.waitCursorWhileOpening, 1);
        EXPECT_EQ(m_app.WaitCursorCount(), 0);
    }
    EXPECT_FALSE(OpenStringTarget(65000));  // no such string: nothing opened
    // The single entry is the one left by the last pass of the loop, so the unknown string number
    // added none.
    EXPECT_EQ(m_desktop.opened.size(), 1u);
}

TEST_F(AppServicesTest, TheManualIsOpenedFromTheProgramFolderOrChosenWhenAbsent) {
    std::vector<FileDialogRequest> asked;
    FileDialogAnswer answer;
    // The answer is captured by reference, so changing the variable later changes what the next
    // dialog returns. It starts out as not accepted, which stands for a user who cancels.
    ScopedFileChooser chooser([&](const FileDialogRequest& request) {
        asked.push_back(request);
        return answer;
    });

    // Absent: the shortcut and help go online, On My Computer asks for a file.
    EXPECT_FALSE(IsManualPresent());
    Run(ID_HELP_MANUAL);
    AppWinHelp(0, HELP_INDEX);
    // Two entries, one from the menu command and one from the help request, both for the online
    // address and without a question to the user.
    EXPECT_EQ(m_desktop.opened, (std::vector<std::string>(2, AppStringOrEmpty(ids::kOnlineManualAddress))));
    m_desktop.opened.clear();

    Run(ID_HELP_MANUAL_LOCAL);  // declined
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(asked[0].bOpen);
    EXPECT_EQ(asked[0].initialDir, SettingsStrings().programFolder);
    EXPECT_EQ(asked[0].fileName, "*.pdf");
    EXPECT_EQ(asked[0].defaultExt, "pdf");
    ASSERT_EQ(asked[0].filters.size(), 1u);
    EXPECT_EQ(asked[0].filters[0].patterns, "*.pdf");
    EXPECT_TRUE(m_desktop.opened.empty());
    EXPECT_EQ(SettingsStrings().dirManual, "");

    // Accepting a file does two things: its path is remembered in the settings, and the file is
    // opened.
    answer.bAccepted = true;
    answer.paths = {"/home/u/docs/Lyrandelle.pdf"};
    Run(ID_HELP_MANUAL_LOCAL);
    EXPECT_EQ(SettingsStrings().dirManual, "/home/u/docs/Lyrandelle.pdf");
    EXPECT_EQ(m_desktop.opened, (std::vector<std::string>{"/home/u/docs/Lyrandelle.pdf"}));
    // The next time the dialog starts at the manual chosen last.
    Run(ID_HELP_MANUAL_LOCAL);
    // The third request, index 2, starts from the remembered path split in two: the folder
    // /home/u/docs and the name Lyrandelle.pdf.
    EXPECT_EQ(asked[2].initialDir, "/home/u/docs");
    EXPECT_EQ(asked[2].fileName, "Lyrandelle.pdf");

    // Present: every way opens the program folder's file.
    std::filesystem::create_directories(SettingsStrings().programFolder);
    // An empty file is enough, since only its presence at the expected path is looked at and the
    // fake desktop opens nothing.
    QFile manual(QString::fromStdString(LocalManualPath()));
    ASSERT_TRUE(manual.open(QIODevice::WriteOnly));
    manual.close();
    EXPECT_EQ(LocalManualPath(), SettingsStrings().programFolder + "/Using Lyrandelle 3.pdf");
    m_desktop.opened.clear();
    asked.clear();
    Run(ID_HELP_MANUAL_LOCAL);
    Run(ID_HELP_MANUAL);
    AppWinHelp(42, HELP_CONTEXT);
    AppWinHelp(0, HELP_FINDER);
    EXPECT_EQ(m_desktop.opened, std::vector<std::string>(4, LocalManualPath()));
    // A different manual is still remembered from the choice above, yet nobody is asked: the file
    // in the program folder comes first.
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(m_app.WaitCursorCount(), 0);
}

TEST_F(AppServicesTest, AboutAndHelpOnHelpRunTheirDialogs) {
    Run(ID_APP_ABOUT);
    AppWinHelp(0, HELP_HELPONHELP);
    AppWinHelp(0, 2);  // not a help request of ours
    m_desktop.shiftAndCtrl = true;
    Run(ID_APP_ABOUT);  // the hidden variant: nothing
    // Two entries for four requests: neither the unknown help command nor About with the keys held
    // reached a hook.
    EXPECT_EQ(m_hooks.calls, (std::vector<std::string>{"about", "about help"}));
    EXPECT_TRUE(m_desktop.opened.empty());
}

TEST_F(AppServicesTest, BrowseForFolderReturnsTheChoice) {
    // The string goes in as the folder to start from and comes out as the choice. When the user
    // cancels it keeps its value.
    std::string path = "/home/u";
    EXPECT_EQ(BrowseForFolder(ids::kCaptionOk, path), kFolderNotChosen);
    EXPECT_EQ(path, "/home/u");
    EXPECT_EQ(m_desktop.folderStart, "/home/u");
    EXPECT_EQ(m_desktop.folderTitle, "OK");
    m_desktop.chosenFolder = "/home/u/scans";
    EXPECT_EQ(BrowseForFolder(ids::kCaptionOk, path), kFolderChosen);
    EXPECT_EQ(path, "/home/u/scans");
}

TEST_F(AppServicesTest, WindowRectanglesAreKeptOnTheWorkArea) {
    RECT area{};
    GetWorkArea(area);
    // Guards the numbers used below: a 150 by 100 window placed at offset 10, 20 fits inside a
    // work area larger than 200 each way.
    ASSERT_GT(area.right - area.left, 200);
    ASSERT_GT(area.bottom - area.top, 200);

    QWidget window;
    EXPECT_FALSE(RestoreWindowRect(ids::kProfileWindowRect, window));  // nothing stored
    window.setGeometry(area.left + 10, area.top + 20, 150, 100);
    ASSERT_TRUE(SaveWindowRect(ids::kProfileWindowRect, window));
    // Moved and resized after saving, so the restore has to bring the saved rectangle back for the
    // comparison to hold.
    window.setGeometry(area.left, area.top, 50, 50);
    ASSERT_TRUE(RestoreWindowRect(ids::kProfileWindowRect, window));
    EXPECT_EQ(window.geometry(), QRect(area.left + 10, area.top + 20, 150, 100));

    // Hanging over the edge: cut to the work area.
    ProfileWriteRect(ids::kProfileWindowRect, RECT{area.right - 40, area.top + 5, area.right + 100, area.top + 80});
    ASSERT_TRUE(RestoreWindowRect(ids::kProfileWindowRect, window));
    // The stored right edge lies 100 beyond the area and is cut back to it, which leaves a width
    // of 40. The height is 80 - 5 = 75 and needs no cut.
    EXPECT_EQ(window.geometry(), QRect(area.right - 40, area.top + 5, 40, 75));

    // Entirely off the screen: the window stays where it is.
    ProfileWriteRect(ids::kProfileWindowRect, RECT{area.right + 10, area.top, area.right + 200, area.top + 50});
    EXPECT_FALSE(RestoreWindowRect(ids::kProfileWindowRect, window));
    // The geometry is still that of the previous restore, so a refused rectangle changes nothing.
    EXPECT_EQ(window.geometry(), QRect(area.right - 40, area.top + 5, 40, 75));
}

// Help > Online Help and the other web pages with the desktop's own
// opener: when it finds no program for the page the user is told so, not
// only the terminal. An opener that succeeds brings no message.
TEST(DesktopOpenerTest, TellsTheUserWhenNoProgramOpensTheTarget) {
    ScopedXdgFolders folders;
    QtTestApp qt;
    const QString bin = QString::fromStdString(folders.Root()) + "/bin";
    QDir().mkpath(bin);
    const QByteArray path = qgetenv("PATH");
    // The new folder goes in front of the old search path, so its xdg-open is found before one
    // installed on the system, while the script can still use the other programs.
    qputenv("PATH", bin.toLocal8Bit() + ":" + path);
    struct Case {
        int exitCode;
        std::size_t messages;
    };
    // An opener that exits with 3 must bring one message, and one that exits with 0 none. The
    // script is written anew for each case.
    for (const Case c : {Case{3, 1u}, Case{0, 0u}}) {
        QFile opener(bin + "/xdg-open");
        ASSERT_TRUE(opener.open(QIODevice::WriteOnly | QIODevice::Truncate));
        opener.write("#!/bin/sh\nexit " + QByteArray::number(c.exitCode) + "\n");
        // Closing writes out the buffered text, so the shell finds the whole script. The execute
        // permission that follows is needed for it to be started as a program.
        opener.close();
        opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        RecordingMessageSink messages;
        // True is returned even for the script that exits with 3, so the result does not report
        // the opener's failure. That arrives later as a message, which is why the next line waits.
        EXPECT_TRUE(Desktop().Open("https://www.corvant.example/lyrandelle/help/"));
        // Waits in steps of 10 ms, up to 200 times, and keeps events running meanwhile. The
        // failing case leaves as soon as a message is there; the successful one uses the whole two
        // seconds or so, to catch a message that should not come.
        for (int i = 0; i < 200 && messages.Messages().empty(); ++i) QTest::qWait(10);
        ASSERT_EQ(messages.Messages().size(), c.messages) << "exit code " << c.exitCode;
        if (c.messages != 0) {
            EXPECT_NE(messages.Messages()[0].text.find("https://www.corvant.example/lyrandelle/help/"), std::string::npos);
        }
    }
    qputenv("PATH", path);
}

}  // namespace
}  // namespace lyr::test
