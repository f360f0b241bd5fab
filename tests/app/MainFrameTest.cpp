// The running program's main frame: bar layouts per kind of view, the image
// views' calls through the image-frame seam, the status bar's clicks, and
// what start-up decides from the stored settings.

#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QElapsedTimer>
#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sys/wait.h>
#include <unistd.h>

#include "app/AppHooks.h"
#include "app/Application.h"
#include "app/MusicFontSetup.h"
#include "app/SettingsStore.h"
#include "app/WindowRects.h"
#include "app/TimerHooks.h"
#include "document/view/EMFView.h"
#include "model/vov/AutoSave.h"
#include "notation/layout/MusicFontDC.h"
#include "platform/ui/FileDialog.h"
#include <set>
#include "app/MainFrame.h"
#include "app/SettingsBlocks.h"
#include "midi/document/MidDoc.h"
#include "app/program/EmergencyStop.h"
#include "app/program/ImageToolBar.h"
#include "app/program/OpenByExtension.h"
#include "midi/document/MidiDocumentSeams.h"
#include "app/program/SingleInstance.h"
#include "app/program/MainStatusBar.h"
#include "imaging/interface/ImageBuffer.h"
#include "imaging/ui/ImageDoc.h"
#include "imaging/ui/ImageFrameHooks.h"
#include "imaging/ui/ImageInfoDlg.h"
#include "platform/core/TempFiles.h"
#include "platform/core/UnfinishedSaves.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/Document.h"
#include "platform/ui/Profile.h"
#include "platform/ui/WinApp.h"
#include "tests/app/AppTestFolders.h"
#include "tests/app/StoredStartCount.h"
#include "tests/support/QtTestApp.h"
#include "tests/support/RecordingMessageSink.h"

namespace lyr {
namespace {

using test::StoreStartCount;

// Runs the whole program in this process: the body gets the main frame, and the frame is closed
// after it so that the run can end. An ASSERT that leaves the body early still reaches that close.
// The files become command-line arguments, and onStarting is handed on for hooks that start-up
// itself must meet.
int RunProgram(const std::function<void(CMainFrame&)>& body, std::vector<const char*> files = {},
        const std::function<void()>& onStarting = {}) {
    std::vector<std::string> storage = {"lyrandelle"};
    for (const char* file : files) storage.emplace_back(file);
    // The pointers are taken only once storage is complete, because a growing vector moves its
    // strings and would leave earlier pointers dangling. The closing null is not part of the count
    // passed on, as with the arguments of main.
    std::vector<char*> argv;
    for (std::string& arg : storage) argv.push_back(arg.data());
    argv.push_back(nullptr);
    return RunApplication(static_cast<int>(storage.size()), argv.data(), [&](CMainFrame& frame) {
        body(frame);
        frame.close();
    }, onStarting);
}

// Asks whether the bar would show if the frame did, so the answer does not depend on the frame
// being on the screen.
bool Shown(CMainFrame& frame, UINT bar) { return frame.GetControlBar(bar)->isVisibleTo(&frame); }

// A one-page bilevel TIFF the image document opens.
std::string WritePage(const std::string& folder) {
    const std::string path = folder + "/page one.tif";
    ImageBuffer page;
    // Both calls return 0 on success. The file's name has a space in it, so the tests that open it
    // also cover such paths.
    EXPECT_EQ(page.CreateBlank(200, 100, 1), 0);
    EXPECT_EQ(page.SaveToFile(path, 4, false), 0);
    return path;
}

TEST(MainFrameTest, TheViewKindChoosesTheBarsAndPrintPreviewStaysUnlessForced) {
    test::ScopedXdgFolders folders;
    int modeAtStart = -1;
    std::vector<std::pair<int, std::array<bool, 3>>> seen;  // mode; main, image, status shown
    RunProgram([&](CMainFrame& frame) {
        modeAtStart = frame.ToolbarMode();
        // Notes the mode and the three bars after each step, so the whole sequence can be compared
        // at once when the program has ended.
        const auto look = [&] { seen.push_back({frame.ToolbarMode(), {Shown(frame, 128), Shown(frame, 133), Shown(frame, 59393)}}); };
        ImageFrameHooks& seam = *ImageFrameSlot().Get();
        seam.NotifyMainFrameViewKind(32);
        look();
        seam.NotifyMainFrameViewKind(1);
        look();
        // With false as its second argument this still enters the preview from the score layout.
        // The two hidden toolbars in the expected list show that it took effect.
        frame.SetToolbarMode(kModePreview, false);
        look();
        seam.NotifyMainFrameViewKind(1);  // the score view comes back under the preview
        look();
        // The true forces the change, which is what gets out of the preview where the view kind
        // one step earlier could not.
        frame.SetToolbarMode(kModeScore, true);
        look();
        // Expected to leave both the mode and the bars as the forced score layout set them, hence
        // two equal entries at the end of the list.
        seam.NotifyMainFrameViewKind(4);  // not a kind with a layout
        look();
    });
    EXPECT_EQ(modeAtStart, kModeNoView);
    const std::vector<std::pair<int, std::array<bool, 3>>> expected = {
        {kModeImage, {true, true, true}},    {kModeScore, {true, false, true}}, {kModePreview, {false, false, true}},
        {kModePreview, {false, false, true}}, {kModeScore, {true, false, true}}, {kModeScore, {true, false, true}}};
    EXPECT_EQ(seen, expected);
}

TEST(MainFrameTest, TheImageViewsPenWidthAndPanesGoToTheMainFramesBars) {
    test::ScopedXdgFolders folders;
    QColor penPixel;
    int selected = -1;
    int selectedInBox = -1;
    std::string zoomPane;
    RunProgram([&](CMainFrame& frame) {
        ImageFrameHooks& seam = *ImageFrameSlot().Get();
        // The lowest byte is the red part, so 0x0000FF must come out as red, QColor(255, 0, 0).
        seam.UpdatePenButton(0x0000FF);
        CImageToolBar& bar = frame.ImageToolBar();
        const QIcon icon = bar.GetButtonAction(bar.CommandToIndex(imagecmd::kPenSwitch))->icon();
        // The middle of the 16 by 15 picture, which must show the pen's colour.
        penPixel = icon.pixmap(16, 15).toImage().pixelColor(8, 7);
        seam.SelectWidthBoxItem(10);
        // Read back through the seam and from the box itself, so a seam that merely remembered the
        // number would not pass.
        selected = seam.WidthBoxSelection();
        selectedInBox = bar.LineWidthBox().currentIndex();
        seam.SetStatusPane(5, "50%");
        zoomPane = frame.StatusBar().GetPaneText(5);
    });
    EXPECT_EQ(penPixel, QColor(255, 0, 0));
    EXPECT_EQ(selected, 10);
    EXPECT_EQ(selectedInBox, 10);
    EXPECT_EQ(zoomPane, "50%");
}

TEST(MainFrameTest, TheLastDocumentWindowClosedReturnsToTheNoViewLayout) {
    test::ScopedXdgFolders folders;
    std::vector<int> modes;
    RunProgram([&](CMainFrame& frame) {
        CWinApp& app = *AfxGetApp();
        app.OnCmdMsg(ID_FILE_NEW, CmdCode::Command, nullptr);
        app.OnCmdMsg(ID_FILE_NEW, CmdCode::Command, nullptr);
        // Puts the frame into the score layout explicitly, so the first mode noted below is a
        // known one.
        frame.OnViewKindActivated(1);
        auto scores = app.GetOpenDocuments(1);
        ASSERT_EQ(scores.size(), 2u);
        // With one score still open the layout must stay. Only the second close may bring back the
        // layout without a view.
        scores[0]->OnCloseDocument();
        modes.push_back(frame.ToolbarMode());
        scores[1]->OnCloseDocument();
        modes.push_back(frame.ToolbarMode());
    });
    EXPECT_EQ(modes, (std::vector<int>{kModeScore, kModeNoView}));
}

TEST(MainFrameTest, LayoutsSurviveARestartAndResetToolsBringsBackTheFirstOne) {
    // One set of folders for both runs: the second start finds the layouts that the first one
    // stored.
    test::ScopedXdgFolders folders;
    RunProgram([&](CMainFrame& frame) {
        frame.GetControlBar(128)->hide();  // the user hides the main toolbar with no document open
        frame.SetToolbarMode(kModeImage, false);
        frame.GetControlBar(133)->hide();  // and the image toolbar in image mode (it comes back there)
    });
    // Each result starts at the opposite of what is expected, so a run that never reaches its body
    // fails instead of passing by default.
    bool mainAtRestart = true;
    bool imageInImageMode = false;
    bool mainAfterReset = false;
    int modeAfterReset = -1;
    RunProgram([&](CMainFrame& frame) {
        mainAtRestart = Shown(frame, 128);
        frame.SetToolbarMode(kModeImage, false);
        imageInImageMode = Shown(frame, 133);
        // Back to the mode in which the main toolbar was hidden, so the reset is tried on the very
        // layout that was changed.
        frame.SetToolbarMode(kModeNoView, false);
        frame.ResetToolsAndPalettes();
        mainAfterReset = Shown(frame, 128);
        modeAfterReset = frame.ToolbarMode();
    });
    EXPECT_FALSE(mainAtRestart);
    EXPECT_TRUE(imageInImageMode);
    EXPECT_TRUE(mainAfterReset);
    EXPECT_EQ(modeAfterReset, kModeNoView);
}

TEST(MainFrameTest, TheFrameStartsRightOfThePalettesAndKeepsItsPlace) {
    test::ScopedXdgFolders folders;
    QRect first;
    RunProgram([&](CMainFrame& frame) {
        first = frame.geometry();
        // Differs from the starting place in position and size, so the second run can match it
        // only by having stored and restored it.
        frame.setGeometry(60, 40, 640, 420);
    });
    QRect second;
    // The same folders are still in use, so this start reads the geometry that the first run saved
    // on closing.
    RunProgram([&](CMainFrame& frame) { second = frame.geometry(); });
    RECT work{};
    GetWorkArea(work);
    EXPECT_EQ(first.x(), work.left + kPaletteColumnWidth);
    EXPECT_EQ(first.y(), work.top);
    EXPECT_EQ(second, QRect(60, 40, 640, 420));
}

// Clicks on the panes, with a recorder of the commands they post or send.
struct PaneClicks {
    std::vector<std::pair<UINT, std::uint32_t>> commands;  // command, Go To bits of the flag word then
    void Record(CWinApp& app) {
        for (const UINT nID : {viewcmd::kGoTo}) {
            app.MapCommand(nID, [this, &app, nID] {
                // The bits are read when the command arrives and then cleared, so a later click
                // that set no target of its own would show up as 0 and not as the target before
                // it.
                commands.push_back({nID, app.m_nAppFlags & 0x300});
                app.m_nAppFlags &= ~0x300u;
            });
        }
    }
};

void ClickPane(CMainFrame& frame, UINT pane) {
    CMainStatusBar& bar = frame.StatusBar();
    // Clicks the middle of the pane's label. A command that the click only posts is then delivered
    // by the two calls below, so the caller can look at the result straight away.
    bar.ClickAt(bar.GetPaneLabel(bar.CommandToIndex(pane))->geometry().center());
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

TEST(MainFrameTest, StatusPaneClicksGoToTheirTargetPageSetupOrImageInfoAndTheZoomMenu) {
    test::ScopedXdgFolders folders;
    const std::string page = WritePage(folders.TempFolder());
    PaneClicks noView;
    PaneClicks image;
    bool zoomMenuHas8 = false;
    bool imageInfoShown = false;
    RunProgram([&](CMainFrame& frame) {
        CWinApp& app = *AfxGetApp();
        noView.Record(app);
        // Brings the panes' enabled state up to date by hand, because the body does not return to
        // the event loop where idle updates would run.
        frame.OnIdleUpdateCmdUI();
        for (const UINT pane : {kPanePart, kPanePage, kPanePosition, kPaneSize}) ClickPane(frame, pane);  // all disabled

        ASSERT_NE(app.OpenDocumentFile(page), nullptr);
        // From here on commands should land in the second recorder. The first one must stay empty
        // to the end, which proves that the clicks without a document did nothing.
        image.Record(app);
        frame.OnIdleUpdateCmdUI();
        // Three clicks but two expected commands: the part pane has nothing to go to in an image
        // view.
        for (const UINT pane : {kPanePart, kPanePage, kPanePosition}) ClickPane(frame, pane);
        // No Page Setup for an image: its Image Information opens.
        test::QtTestApp::WhenModalShown([&](QWidget& modal) {
            imageInfoShown = dynamic_cast<CImageInfoDlg*>(&modal) != nullptr;
            static_cast<QDialog&>(modal).reject();
        });
        ClickPane(frame, kPaneSize);
        // The dialog may open only after the click has returned, so events are handled until it
        // has been seen, for three seconds at most.
        QElapsedTimer clock;
        clock.start();
        while (!imageInfoShown && clock.elapsed() < 3000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        ClickPane(frame, kPaneZoom);
        // The menu is found as the active popup while it is still open. It is closed again after
        // the look, so that it does not stay over the window when the frame closes.
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (QAction* action : menu->actions()) zoomMenuHas8 |= action->text() == "8%";
            menu->close();
        }
    });
    EXPECT_TRUE(noView.commands.empty());
    // An image view: no part pane; the page and position panes go to Go To
    // with their targets; the size pane finds no Page Setup and shows the
    // image's information.
    const std::vector<std::pair<UINT, std::uint32_t>> expected = {{viewcmd::kGoTo, kGoToPage}, {viewcmd::kGoTo, kGoToPosition}};
    EXPECT_EQ(image.commands, expected);
    EXPECT_TRUE(imageInfoShown);
    EXPECT_TRUE(zoomMenuHas8);
}

// Start-up with the program's message box, file dialog and About box
// replaced by recorders.
struct AboutRecorder : AppShellHooks {
    int about = 0;
    int aboutAtStartup = 0;
    void RunAboutBox(QWidget*, bool atStartup) override {
        ++about;
        aboutAtStartup += atStartup ? 1 : 0;
    }
};

// One start of the program with its messages and About box recorded. The object must outlive the
// run, since the program is given pointers to its members.
struct Startup {
    test::RecordingMessageSink messages;
    AboutRecorder shell;
    int result = -1;
    std::vector<std::string> texts() const {
        std::vector<std::string> all;
        for (const Message& message : messages.Messages()) all.push_back(message.text);
        return all;
    }
    // Looks for a part of a message's text, so a test need not repeat the whole wording.
    bool Showed(std::string_view part) const {
        for (const Message& message : messages.Messages()) {
            if (message.text.find(part) != std::string::npos) return true;
        }
        return false;
    }
    // The recorders are put in place from the starting hook, so that they already stand when
    // start-up has something to show. Without a body the program starts and closes at once.
    void Start(const std::function<void(CMainFrame&)>& body = [](CMainFrame&) {}) {
        result = RunProgram(body, {}, [this] {
            SetMessageSink(&messages);
            AppShellSlot().Set(&shell);
        });
    }
};

TEST(StartupTest, SettingsOfAnotherVersionAreDeletedBeforeAnythingIsLoaded) {
    struct Case {
        int version;
        bool kept;
    };
    // The program writes 93 itself, so settings with that number stay, and so do those marked 0. A
    // 5 belongs to another version, and the mark of 7 must then read as its default, 0.
    for (const Case& c : {Case{0, true}, Case{93, true}, Case{5, false}}) {
        test::ScopedXdgFolders folders;
        WriteProfileInt("Settings", "INIVersion", c.version);
        WriteProfileInt("Settings", "TestMark", 7);
        // The settings are written out before the start, so the program meets them as stored ones.
        FlushProfile();
        int mark = -1;
        Startup startup;
        startup.Start([&](CMainFrame&) { mark = GetProfileInt("Settings", "TestMark", 0); });
        EXPECT_EQ(mark, c.kept ? 7 : 0) << c.version;
        EXPECT_EQ(GetProfileInt("Settings", "INIVersion", 0), 93) << c.version;  // written at exit
    }
}

// The program's options give new MIDI documents their keep-linked-notes start value.
TEST(StartupTest, TheOptionsGiveNewMidiDocumentsTheirKeepLinkedNotesValue) {
    for (const bool keep : {true, false}) {
        test::ScopedXdgFolders folders;
        // A count of 5 is neither the first start nor next to the thousandth, so neither the About
        // box nor the congratulation comes into this test.
        StoreStartCount(5);
        // The option's bit is cleared first and then set only when wanted, which leaves the other
        // flags as they were.
        const std::uint32_t flags = ApplicationFlags() & ~appblock::kMidiDocumentOption;
        SetApplicationFlags(keep ? flags | appblock::kMidiDocumentOption : flags);
        SaveSettings();
        FlushProfile();
        // The default is set to the opposite value beforehand, so only the program's start can
        // turn it into the expected one.
        CMidDoc::SetDefaultKeepLinkedNotes(!keep);
        Startup startup;
        bool started = !keep;
        startup.Start([&](CMainFrame&) { started = CMidDoc::DefaultKeepLinkedNotes(); });
        EXPECT_EQ(started, keep);
    }
    // The default belongs to the class and lasts beyond this test, so it is put back to false for
    // the others.
    CMidDoc::SetDefaultKeepLinkedNotes(false);
}

TEST(StartupTest, TheFirstStartShowsTheAboutBoxAndEveryThousandthCongratulatesFirst) {
    struct Case {
        std::uint16_t previous;
        bool congratulated;
        int about;
    };
    // The number is the count before this start: 0 makes it the first, 998 the 999th, which shows
    // nothing, and 999 the thousandth.
    for (const Case& c : {Case{0, false, 1}, Case{998, false, 0}, Case{999, true, 1}}) {
        test::ScopedXdgFolders folders;
        StoreStartCount(c.previous);
        Startup startup;
        startup.Start();
        EXPECT_EQ(startup.Showed("1000!\nCongratulations!"), c.congratulated) << c.previous;
        EXPECT_EQ(startup.shell.about, c.about) << c.previous;
        EXPECT_EQ(startup.shell.aboutAtStartup, c.about) << c.previous;  // closing by itself
        std::uint16_t stored = 0;
        // The count lies inside a block of bytes, and copying it out works whatever its alignment.
        std::memcpy(&stored, ApplicationSettings().bytes.data() + appblock::kStartCount, sizeof stored);
        EXPECT_EQ(stored, c.previous + 1) << c.previous;
    }
}

TEST(StartupTest, MoreThanSixteenUndoFilesOfEarlierRunsAreReported) {
    // Both sides of the limit: 16 files are removed without a word, 17 are removed and reported.
    for (const int count : {16, 17}) {
        test::ScopedXdgFolders folders;
        StoreStartCount(5);
        const std::filesystem::path temp = PrivateTempFolder();
        // Left by a run that has ended (programs running now keep theirs).
        auto left = [&temp](int i) { return temp / ("QVU999999999-0-" + std::to_string(100000 + i) + ".TMP"); };
        // Opening for writing is enough to create an empty file, and the temporary object closes
        // it again at the end of the statement.
        for (int i = 0; i < count; ++i) QFile(left(i).c_str()).open(QIODevice::WriteOnly);
        Startup startup;
        startup.Start();
        EXPECT_EQ(startup.Showed("Previous session Undo Files has been detected and removed"), count == 17) << count;
        // Checked for both counts, because the limit governs the message and not the removal.
        for (int i = 0; i < count; ++i) EXPECT_FALSE(std::filesystem::exists(left(i))) << count;
    }
}

// A save killed in an earlier run left its temporary file beside the file
// it was replacing: the start removes it, and leaves the file itself.
TEST(StartupTest, WhatAKilledSaveLeftIsRemoved) {
    test::ScopedXdgFolders folders;
    StoreStartCount(5);
    const std::filesystem::path songs = std::filesystem::path(folders.Root()) / "songs";
    std::filesystem::create_directories(songs);
    const std::filesystem::path left = songs / ".song.mid.~4-1.tmp";
    QFile((songs / "song.mid").c_str()).open(QIODevice::WriteOnly);
    QFile(left.c_str()).open(QIODevice::WriteOnly);
    // The note of a save whose process has ended (no process starts at tick 1 with that id).
    const pid_t ended = ::fork();
    ASSERT_GE(ended, 0);
    // The child leaves at once through _exit, so it neither runs the rest of the test nor flushes
    // buffers it shares with the parent.
    if (ended == 0) ::_exit(0);
    // Waiting for the child also clears its entry in the process table. Until then its id would
    // still count as that of an existing process.
    ASSERT_EQ(::waitpid(ended, nullptr, 0), ended);
    std::filesystem::create_directories(UnfinishedSavesFolder());
    // The note is named after the ended process and holds the path of the leftover file, which is
    // how start-up can find a file lying outside the temporary folder.
    std::ofstream(UnfinishedSavesFolder() / (std::to_string(ended) + "-1-0")) << left.string();
    Startup startup;
    startup.Start();
    EXPECT_FALSE(std::filesystem::exists(left));
    EXPECT_TRUE(std::filesystem::exists(songs / "song.mid"));
    // The note has to go together with the file it names, or later starts would keep looking for
    // it.
    EXPECT_TRUE(std::filesystem::is_empty(UnfinishedSavesFolder()));
}

TEST(StartupTest, ARefusingTimerModuleEndsStartUp) {
    test::ScopedXdgFolders folders;
    struct Refusing : TimerModuleHooks {
        // A 0 from this call means that the timer could not be loaded. Start-up must then end
        // without ever calling the body, so shown stays false.
        int LoadTimerDll(bool) override { return 0; }
    } refusing;
    bool shown = false;
    lyr::RunProgram([&](CMainFrame&) { shown = true; }, {}, [&] { TimerModuleSlot().Set(&refusing); });
    EXPECT_FALSE(shown);
}

// The synthesizer's SoundFont loads in the background, and only once the
// main window is on the screen: start-up never waits for it.
TEST(StartupTest, TheSynthesizerStartsOpeningOnceTheMainWindowIsUp) {
    test::ScopedXdgFolders folders;
    struct Recording : TimerModuleHooks {
        int LoadTimerDll(bool) override {
            ++loads;
            // Anything but a refusal, so that start-up goes on to the main window.
            return 1;
        }
        void OpenOutputsInBackground() override {
            // Notes the state of the window at the moment of the call, since by the time the body
            // looks it would be up in any case. A missing frame or window handle counts as not up.
            ++opens;
            CWnd* frame = AfxGetMainWnd();
            const QWindow* window = frame != nullptr ? frame->GetWidget()->windowHandle() : nullptr;
            windowUp = window != nullptr && window->isExposed();
        }
        int loads = 0;
        int opens = 0;
        bool windowUp = false;
    } timer;
    // The opening comes through the event loop, so the body waits for it while handling events.
    // Closing straight away could end the program before it happened.
    lyr::RunProgram([&](CMainFrame&) { EXPECT_TRUE(QTest::qWaitFor([&] { return timer.opens > 0; })); }, {},
                    [&] { TimerModuleSlot().Set(&timer); });
    EXPECT_EQ(timer.loads, 1);
    EXPECT_EQ(timer.opens, 1);
    EXPECT_TRUE(timer.windowUp);
}

TEST(StartupTest, TheMusicFontIsFoundByVersionAndAnyOtherThan05IsWarnedAboutOnce) {
    test::QtTestApp qt;
    // The face is kept in one place for the whole process and is handed out by reference, so it is
    // saved here and restored after the cases.
    const std::string before = MusicFontFace();
    struct Case {
        std::set<std::string> system;
        std::string face;
        int warnings;
    };
    // Tries the current font, an earlier one, and no font at all. The last case still names a
    // face, Vireli01, and warns once, so later code has a name to work with.
    for (const Case& c : {Case{{"Vireli05"}, "Vireli05", 0}, Case{{"Vireli02"}, "Vireli02", 1}, Case{{}, "Vireli01", 1}}) {
        test::RecordingMessageSink messages;
        // The second function answers from the case's own set, which makes the result independent
        // of the fonts installed on the machine.
        const bool current = SetUpMusicFont({[](const std::string&) { return std::string(); },
                                             [&](const std::string& face) { return c.system.contains(face); }});
        EXPECT_EQ(current, c.warnings == 0);
        EXPECT_EQ(MusicFontFace(), c.face);
        EXPECT_EQ(static_cast<int>(messages.Messages().size()), c.warnings);
    }
    MusicFontFace() = before;
}

// The font database forgets the program's fonts with its application
// object: a second run in the same process (as in these tests) has the music
// font again, not a text face drawn in its place.
TEST(StartupTest, EveryRunOfTheProgramHasTheMusicFont) {
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        test::ScopedXdgFolders folders;
        // The arguments are writable arrays because the program takes them as main would, as plain
        // char pointers.
        char arg0[] = "lyrandelle";
        char* argv[] = {arg0, nullptr};
        RunApplication(1, argv, [&](CMainFrame& frame) {
            EXPECT_EQ(MusicFontFace(), "Vireli05");
            // The name alone would not be enough: it is kept from the first run, while the font
            // behind it has to be registered again in the second.
            EXPECT_TRUE(QFontDatabase::families().contains(QString::fromStdString(MusicFontFace())));
            frame.close();
        });
    }
}

TEST(StartupTest, ABackupOfAnAbnormalEndIsRetrievedToTheChosenPathOrDeleted) {
    for (const bool retrieve : {true, false}) {
        test::ScopedXdgFolders folders;
        StoreStartCount(5);
        const std::string chosen = folders.Root() + "/Retrieved.vov";
        // The backups go to this test's folder.
        const std::filesystem::path backupFolder = folders.TempFolder();
        // The backup folder is a setting of the whole process and a start changes it, so it is
        // remembered here and restored at the end of each pass.
        const std::filesystem::path folderBefore = AutoSaveConfig().folder;
        // A score to stand for the backup: made and saved by the program itself.
        {
            // The inner braces end this chooser and the first run before the second one is set up.
            ScopedFileChooser chooser([&](const FileDialogRequest&) { return FileDialogAnswer{true, {chosen}, 1}; });
            Startup maker;
            maker.Start([&](CMainFrame& frame) {
                AfxGetApp()->OnCmdMsg(ID_FILE_NEW, CmdCode::Command, nullptr);
                frame.CommandAction(ID_FILE_SAVE_AS)->trigger();
            });
        }
        ASSERT_TRUE(std::filesystem::exists(chosen));
        const std::filesystem::path backup = backupFolder / "AutoSave-1-1.VOV";
        // Moving the file leaves nothing under the chosen path, so a file found there later can
        // only have come from the retrieval.
        std::filesystem::rename(chosen, backup);
        // A stored name of a backup is what makes the next start take the last run for one that
        // ended abnormally. The name differs from the file's, but the folder is the same.
        WriteProfileString("Settings", "AutoSaveFile", (backupFolder / "AutoSave.VOV").string());
        FlushProfile();

        ScopedFileChooser chooser([&](const FileDialogRequest&) { return FileDialogAnswer{true, {chosen}, 1}; });
        Startup startup;
        // Set before the start, because the question comes during it.
        startup.messages.Answer(retrieve ? MsgAnswer::Yes : MsgAnswer::No);
        std::string opened;
        startup.Start([&](CMainFrame&) {
            // Lets the opening of the retrieved score finish if it was only posted.
            QCoreApplication::processEvents();
            for (CDocument* doc : AfxGetApp()->GetOpenDocuments(1)) opened = doc->GetPathName();
        });
        EXPECT_TRUE(startup.Showed("ended abnormally.\nWould you like to retrieve your latest job?")) << retrieve;
        // The backup goes either way: moved to the chosen path after Yes, deleted after No.
        EXPECT_FALSE(std::filesystem::exists(backup)) << retrieve;
        EXPECT_EQ(std::filesystem::exists(chosen), retrieve);
        EXPECT_EQ(opened, retrieve ? chosen : std::string()) << retrieve;
        AutoSaveConfig().folder = folderBefore;
    }
}

// Messages to standard error, answered by default: what a child process showed.
struct PrintingSink : MessageSink {
    // The parent test reads the child's standard error, so printing is how a message gets across.
    // The default answer lets the child go on with nobody there to click.
    MsgAnswer Show(const Message& message) override {
        std::fprintf(stderr, "message: %s\n", message.text.c_str());
        return DefaultAnswer(message.buttons);
    }
};

// The program with one modified and one unmodified score, until an error
// that nobody handles stops it.
[[noreturn]] void RunWithAnUnhandledError() {
    PrintingSink sink;
    char arg0[] = "lyrandelle";
    char* argv[] = {arg0, nullptr};
    const int code = RunApplication(
        1, argv,
        [](CMainFrame&) {
            CWinApp& app = *AfxGetApp();
            app.OnCmdMsg(ID_FILE_NEW, CmdCode::Command, nullptr);
            app.OnCmdMsg(ID_FILE_NEW, CmdCode::Command, nullptr);
            // Only the front one of the two new scores is marked, so that a count of backups can
            // tell modified scores from the others.
            app.GetOpenDocuments(1).front()->SetModifiedFlag(true);
            // Thrown from a timer, the error comes up in the event loop after the body has
            // returned, and not inside the body's own call.
            QTimer::singleShot(0, [] { throw std::runtime_error("nobody handles this"); });
        },
        [&] { SetMessageSink(&sink); });
    // Ends the child with the program's result and without running static destructors. It is
    // reached only when RunApplication returns, and this function itself must never return.
    std::_Exit(code);
}

TEST(EmergencyStopTest, AnErrorNobodyHandledBacksUpTheModifiedScoresAndEndsTheProgram) {
    test::ScopedXdgFolders folders;
    StoreStartCount(5);
    // The child starts this test again from the beginning (a fork of a process
    // with Qt's and the MIDI module's threads may hang): its own folders lie
    // inside this one's temporary folder.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child must both end with the emergency code and have printed the message, which the
    // sink's prefix makes easy to match.
    EXPECT_EXIT(RunWithAnUnhandledError(),
        ::testing::ExitedWithCode(kEmergencyExitCode), "message: A critical error has occurred");
    int backups = 0;
    // The search goes through all subfolders, because the child's own folders lie somewhere below.
    // One backup is expected for two open scores, as only one was modified.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folders.Root())) {
        backups += entry.path().filename().string().rfind("AutoSave-stop-", 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(backups, 1);
}

TEST(OpenDocumentTest, AMidiFileIsOpenedAloneAndOtherFilesCloseNothingButMidi) {
    test::ScopedXdgFolders folders;
    // As if the MIDI windows were built, so that a MIDI file is taken.
    struct ShownMidiViews : MidiDocumentSeams {
        bool HasViews() override { return true; }
    } views;
    ScopedMidiDocumentSeams viewsGuard(&views);
    StoreStartCount(5);
    const std::string page = WritePage(folders.TempFolder());
    Startup startup;
    std::vector<std::pair<int, int>> open;  // scores, images after each step
    std::vector<bool> asked;
    startup.Start([&](CMainFrame&) {
        CWinApp& app = *AfxGetApp();
        // Kind 1 counts the scores and kind 32 the images, so each step adds one pair to compare
        // at the end.
        const auto count = [&] { open.push_back({app.CountOpenDocuments(1), app.CountOpenDocuments(32)}); };
        const auto askedNow = [&] {
            asked.push_back(startup.Showed("MIDI document must be the only document open at a time."));
            // Cleared after each look, so a question from one step is not taken for one asked in
            // the next. The answer for a step is set after this.
            startup.messages.Clear();
        };
        app.OnCmdMsg(ID_FILE_NEW, CmdCode::Command, nullptr);
        app.OpenDocumentFile(page);
        askedNow();  // an image beside a score: nothing to ask
        count();
        // The MIDI documents cannot read files yet: the closing before the
        // open is driven directly.
        startup.messages.Answer(MsgAnswer::Cancel);
        OpenByExtension(app, folders.Root() + "/song.MID");
        askedNow();
        count();
        startup.messages.Answer(MsgAnswer::Ok);
        OpenByExtension(app, folders.Root() + "/song.mid");
        askedNow();
        count();
    });
    EXPECT_EQ(asked, (std::vector<bool>{false, true, true}));
    EXPECT_EQ(open, (std::vector<std::pair<int, int>>{{1, 1}, {1, 1}, {0, 0}}));
}

TEST(OpenDocumentTest, AnOpenScoreIsActivatedAndAModifiedOneIsReopenedOnlyWhenAskedTo) {
    test::ScopedXdgFolders folders;
    StoreStartCount(5);
    const std::string saved = folders.Root() + "/Sonata.vov";
    ScopedFileChooser chooser([&](const FileDialogRequest&) { return FileDialogAnswer{true, {saved}, 1}; });
    Startup startup;
    std::vector<bool> sameDocument;
    std::vector<bool> askedReload;
    int scoresAtEnd = -1;
    startup.Start([&](CMainFrame& frame) {
        CWinApp& app = *AfxGetApp();
        app.OnCmdMsg(ID_FILE_NEW, CmdCode::Command, nullptr);
        frame.CommandAction(ID_FILE_SAVE_AS)->trigger();
        CDocument* first = app.GetOpenDocuments(1).front();
        // Opens the saved path once more, with an answer ready if one is given, and notes whether
        // the same document came back and whether the question was asked.
        const auto open = [&](std::optional<MsgAnswer> answer) {
            startup.messages.Clear();
            if (answer) startup.messages.Answer(*answer);
            CDocument* again = app.OpenDocumentFile(saved);  // as typed differently
            sameDocument.push_back(again == first);
            askedReload.push_back(startup.Showed("has been modified since last saving.\nReload ?"));
            // A reload replaces the document, so the pointer must follow it, or a later step would
            // use one that has been closed.
            first = again;
        };
        open(std::nullopt);
        first->SetModifiedFlag(true);
        // No keeps the document with its changes, so it is still modified when the next line opens
        // it again and answers Yes.
        open(MsgAnswer::No);
        open(MsgAnswer::Yes);
        scoresAtEnd = app.CountOpenDocuments(1);
    });
    EXPECT_EQ(sameDocument, (std::vector<bool>{true, true, false}));
    EXPECT_EQ(askedReload, (std::vector<bool>{false, true, true}));
    // The reloaded score takes the place of the old one and does not open beside it.
    EXPECT_EQ(scoresAtEnd, 1);
}

TEST(OpenDocumentTest, ASecondStartsFilesOpenInTheRunningProgram) {
    test::ScopedXdgFolders folders;
    StoreStartCount(5);
    const std::string page = WritePage(folders.TempFolder());
    int images = 0;
    RunProgram([&](CMainFrame&) {
        // What a second start of the program sends.
        ASSERT_TRUE(HandToRunningInstance(InstanceSocketName(), FileArguments({"page one.tif"}, QString::fromStdString(folders.TempFolder()))));
        QElapsedTimer clock;
        clock.start();
        // Sender and receiver are the same process here, so the request is only taken up when
        // events are handled. The long limit matters only when something fails, since the loop
        // ends with the first image opened.
        while (AfxGetApp()->CountOpenDocuments(32) == 0 && clock.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        images = AfxGetApp()->CountOpenDocuments(32);
    });
    EXPECT_EQ(images, 1);
}

}  // namespace
}  // namespace lyr
