// Commands of the MIDI windows as the user meets them, in the program
// (offscreen) with a timer module on a virtual clock: Realtime > Mini
// Console in the piano roll and the karaoke view, the MIDI tool bar's
// "Record into a new track", the time and key under the mouse in the status
// bar, the drum roll's key names, and the Help menu's web pages on a
// computer with no program to open them.

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QMouseEvent>
#include <QToolBar>

#include <algorithm>
#include <string>
#include <vector>

#include "app/AppCommands.h"
#include "app/AppStrings.h"
#include "app/MainFrame.h"
#include "app/program/MainStatusBar.h"
#include "midi/document/MidDoc.h"
#include "midi/document/MidiCommandIds.h"
#include "midi/sequencer/MidiTimeText.h"
#include "midi/sequencer/items/KeyBoardKey.h"
#include "midi/views/console/MiniConsoleBar.h"
#include "midi/views/roll/MidView.h"
#include "midi/views/roll/RollCommandIds.h"
#include "platform/gfx/RecordingDC.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/MDIChildWnd.h"
#include "platform/ui/Menus.h"
#include "tests/app/AppTestFolders.h"
#include "tests/app/MenuStates.h"
#include "tests/app/PianoRollProbes.h"
#include "tests/app/ProgramTimerFakes.h"
#include "tests/midi/sequencer/SmfBytes.h"

namespace lyr::test {
namespace {

using MidiWindowCommandsUserTest = SongProgramTest;

inline constexpr UINT kMiniConsoleItem = 32935;

// Realtime > Mini Console in a piano roll and in the karaoke view shows and
// hides the Mini Console, its item checked while it shows.
TEST_F(MidiWindowCommandsUserTest, RealtimeMiniConsoleSwitchesTheMiniConsoleInTheMidiWindows) {
    const std::string song = ScaleSong();
    RunInPianoRoll(song, [&](CMainFrame& frame) {
        for (const char* window : {"piano roll", "karaoke view"}) {
            SCOPED_TRACE(window);
            if (std::string(window) == "karaoke view") {
                FindMenuAction(frame.menuBar(), kWindowKaraokeCommand)->trigger();
                QCoreApplication::processEvents();
                ASSERT_NE(doc->FindView(4, 127), nullptr);
            }
            QAction* item = FindMenuAction(frame.menuBar(), kMiniConsoleItem);
            ASSERT_NE(item, nullptr) << "no Mini Console item";
            bool inRealtime = false;
            for (QObject* object : item->associatedObjects()) {
                if (auto* menu = qobject_cast<QMenu*>(object))
                    inRealtime = inRealtime || menu->title().remove('&') == "Realtime";
            }
            EXPECT_TRUE(inRealtime);
            const bool shown = frame.MiniConsole().isVisible();
            EXPECT_EQ(MenuState(frame, kMiniConsoleItem).checked, shown);
            item->trigger();
            EXPECT_EQ(frame.MiniConsole().isVisible(), !shown);
            EXPECT_EQ(MenuState(frame, kMiniConsoleItem).checked, !shown);
            item->trigger();
            EXPECT_EQ(frame.MiniConsole().isVisible(), shown);
        }
        EXPECT_TRUE(messages.shown.empty());
    });
}

// The MIDI tool bar offers "Record into a new track": it opens a piano roll
// on a new track and arms recording.
TEST_F(MidiWindowCommandsUserTest, TheMidiToolBarRecordsIntoANewTrack) {
    const std::string song = ScaleSong();
    RunInPianoRoll(song, [&](CMainFrame& frame) {
        QAction* button = nullptr;
        for (QToolBar* bar : frame.findChildren<QToolBar*>()) {
            if (!bar->isVisible()) continue;
            for (QAction* action : bar->actions()) {
                if (action->text() == "Record into a new track") button = action;
            }
        }
        ASSERT_NE(button, nullptr) << "no shown tool bar has the button";
        frame.OnIdleUpdateCmdUI();
        ASSERT_TRUE(button->isEnabled());
        const int tracks = doc->m_Song.CountTracks();
        button->trigger();
        QCoreApplication::processEvents();
        EXPECT_EQ(doc->m_Song.CountTracks(), tracks + 1);
        EXPECT_NE(doc->FindView(1, doc->m_Song.GetLastTrack()), nullptr);
        EXPECT_TRUE(doc->Transport().IsRecordArmed());
        doc->Transport().OnRealtimeStop();
        doc->SetModifiedFlag(false);
    });
}

void MoveMouse(CMidView& view, QPoint point) {
    QMouseEvent move(QEvent::MouseMove, point, view.viewport()->mapToGlobal(point), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(view.viewport(), &move);
}

// The mouse over the piano roll: the status bar tells the time under it in
// the chosen time format and the key's name; over the keyboard column only
// the key.
TEST_F(MidiWindowCommandsUserTest, TheStatusBarTellsTheTimeAndKeyUnderTheMouse) {
    const std::string song = ScaleSong();
    RunInPianoRoll(song, [&](CMainFrame& frame) {
        const std::string key = CKeyBoardKey(64).GetNameText(0);
        ASSERT_FALSE(key.empty());
        const QPoint over = PianoRollPoint(*view, 384 + 48, 64);
        ASSERT_GT(over.x(), view->KeybWidth);

        FindMenuAction(frame.menuBar(), kTimeMeasureCommand)->trigger();
        MoveMouse(*view, over);
        std::string shown = frame.StatusBar().GetPaneText(0);
        EXPECT_NE(shown.find("2:1:"), std::string::npos) << shown << ": measure 2, beat 1";
        EXPECT_NE(shown.find(key), std::string::npos) << shown;

        // Options > Time Format > Tick Number: the tick itself.
        FindMenuAction(frame.menuBar(), kTimeTicksCommand)->trigger();
        MoveMouse(*view, over);
        shown = frame.StatusBar().GetPaneText(0);
        const std::size_t digits = shown.find_first_of("0123456789");
        ASSERT_NE(digits, std::string::npos) << shown;
        const int tick = std::stoi(shown.substr(digits));
        EXPECT_NEAR(tick, 384 + 48, 16) << shown;

        MoveMouse(*view, QPoint(view->KeybWidth / 2, over.y()));
        shown = frame.StatusBar().GetPaneText(0);
        EXPECT_EQ(shown, "  " + key) << "over the keyboard column, the key alone";
        FindMenuAction(frame.menuBar(), kTimeMeasureCommand)->trigger();
    });
}

// Help > Online Help, Manual > Online, Check for Updates and Download
// Utilities from a piano roll, on a computer whose desktop opener finds no
// browser (it fails) and on one with no opener at all: each says so in a
// message that names the page.
TEST_F(MidiWindowCommandsUserTest, HelpPagesWithoutABrowserSaySoInAMessage) {
    const std::string song = ScaleSong();
    const QString bin = QString::fromStdString(folders.Root()) + "/bin";
    QDir().mkpath(bin);
    const QByteArray path = qgetenv("PATH");
    const QByteArray browser = qgetenv("BROWSER");
    qunsetenv("BROWSER");
    qunsetenv("DEFAULT_BROWSER");

    RunInPianoRoll(song, [&](CMainFrame& frame) {
        struct Page {
            UINT command;
            UINT address;
        };
        const std::vector<Page> pages = {{ID_HELP_ONLINE, ids::kOnlineHelpAddress},
                                         {ID_HELP_MANUAL_ONLINE, ids::kOnlineManualAddress},
                                         {ID_HELP_CHECK_UPDATES, ids::kUpdatesAddress},
                                         {ID_HELP_DOWNLOAD_UTILITIES, ids::kDownloadsAddress}};
        for (const bool withOpener : {true, false}) {
            QFile opener(bin + "/xdg-open");
            if (withOpener) {
                // The desktop's opener ends as it does when it finds no browser.
                ASSERT_TRUE(opener.open(QIODevice::WriteOnly | QIODevice::Truncate));
                opener.write("#!/bin/sh\necho 'xdg-open: no method available for opening' \"$1\" >&2\nexit 3\n");
                opener.close();
                opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            } else {
                opener.remove();
            }
            qputenv("PATH", bin.toLocal8Bit());
            for (const Page& page : pages) {
                SCOPED_TRACE(std::string(withOpener ? "a failing opener, " : "no opener, ") +
                             std::to_string(page.command));
                messages.shown.clear();
                AfxGetApp()->RunIdle();
                QAction* item = FindMenuAction(frame.menuBar(), page.command);
                ASSERT_NE(item, nullptr);
                ASSERT_TRUE(MenuState(frame, page.command).enabled);
                item->trigger();
                for (int i = 0; i < 300 && messages.shown.empty(); ++i) QTest::qWait(10);
                ASSERT_EQ(messages.shown.size(), 1u);
                EXPECT_NE(messages.shown[0].text.find(AppStringOrEmpty(page.address)), std::string::npos)
                    << messages.shown[0].text;
            }
            qputenv("PATH", path);
        }
        messages.shown.clear();
    });
    qputenv("PATH", path);
    if (!browser.isEmpty()) qputenv("BROWSER", browser);
}

// Edit > Delete Track in the event list of a track: its window goes, the
// next track keeps its number, and that track's event list then opens as a
// window of its own that the document finds; twice over.
TEST_F(MidiWindowCommandsUserTest, TheNextTracksEventListOpensAfterDeleteTrackInAnEventList) {
    const std::string song = SongFile("three.mid", Join({Header(1, 4, 96), ConductorTrack(), RisingQuarterNotes(4), RisingQuarterNotes(3),
                                RisingQuarterNotes(2)}));
    RunProgramOnVirtualTimer(timer, messages, [&](CMainFrame& frame) {
        CMidDoc* doc = OpenSongFromFileMenu(frame, song);
        ASSERT_NE(doc, nullptr);
        for (int deleted = 1; deleted <= 2; ++deleted) {
            SCOPED_TRACE(deleted);
            const int next = deleted + 1;
            const std::size_t nextNotes = TrackNotes(*doc, next).size();
            ASSERT_GT(nextNotes, 0u);
            ASSERT_TRUE(doc->OpenView(2, deleted));
            CView* list = doc->FindView(2, deleted);
            ASSERT_NE(list, nullptr);
            auto* child = dynamic_cast<CMDIChildWnd*>(list->GetParentFrame());
            ASSERT_NE(child, nullptr);
            child->MDIActivate();
            QCoreApplication::processEvents();
            AfxGetApp()->RunIdle();
            ASSERT_TRUE(MenuState(frame, kDeleteTrackCommand).enabled);
            FindMenuAction(frame.menuBar(), kDeleteTrackCommand)->trigger();
            QCoreApplication::processEvents();
            ASSERT_EQ(doc->m_Song.GetTrack(deleted), nullptr);
            EXPECT_EQ(TrackNotes(*doc, next).size(), nextNotes);
            EXPECT_EQ(doc->FindView(2, deleted), nullptr) << "the deleted track's list is gone";

            ASSERT_TRUE(doc->OpenView(2, next));
            QCoreApplication::processEvents();
            CView* opened = doc->FindView(2, next);
            ASSERT_NE(opened, nullptr) << "the next track's event list";
            ASSERT_NE(opened->GetParentFrame(), nullptr);
            EXPECT_TRUE(opened->GetParentFrame()->GetWidget()->isVisible());
            EXPECT_NE(opened->GetParentFrame()->GetWidget()->windowTitle().toStdString().find("EVENT LIST"),
                      std::string::npos);
            opened->GetParentFrame()->DestroyWindow();
            QCoreApplication::processEvents();
        }
        doc->SetModifiedFlag(false);
        EXPECT_TRUE(messages.shown.empty());
    });
}

}  // namespace
}  // namespace lyr::test
