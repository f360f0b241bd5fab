// Every command of the MIDI windows' menus, chosen as a user chooses it
// (the menus shown, their items updated) in each kind of MIDI window: the
// piano roll, the controllers lane below it, the overview, the event list
// and the karaoke view. An enabled command acts visibly, shows its state,
// opens its dialog or says why it cannot.

#include <gtest/gtest.h>

#include <QPointer>

#include <algorithm>
#include <string>
#include <vector>

#include "app/AppDesktop.h"
#include "app/MainFrame.h"
#include "midi/document/MidDoc.h"
#include "midi/document/MidiCommandIds.h"
#include "midi/views/controllers/panes/ControllersView.h"
#include "midi/views/roll/MidView.h"
#include "midi/views/roll/RollCommandIds.h"
#include "platform/midi/TimerModule.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/MDIChildWnd.h"
#include "platform/ui/WinApp.h"
#include "tests/app/AppTestFolders.h"
#include "tests/app/MenuWalk.h"
#include "tests/app/ProgramRun.h"
#include "tests/app/ProgramTimerFakes.h"
#include "tests/midi/document/VirtualTimerModule.h"
#include "tests/midi/sequencer/SmfBytes.h"

namespace lyr::test {
namespace {

// 96 ticks a quarter at 120 a minute, 4/4: a conductor track and three
// tracks of notes, the first with a syllable on each note.
Bytes WalkedSong() {
    const std::vector<std::string> syllables = {"Twin", "kle", "twin", "kle", "lit", "tle", "star"};
    Bytes sung;
    for (std::size_t i = 0; i < syllables.size(); ++i) {
        const std::string& text = syllables[i];
        const Bytes lyric = {0x00, 0xFF, 0x05, static_cast<std::uint8_t>(text.size())};
        sung.insert(sung.end(), lyric.begin(), lyric.end());
        sung.insert(sung.end(), text.begin(), text.end());
        const auto key = static_cast<std::uint8_t>(60 + i);
        const Bytes note = {0x00, 0x90, key, 0x50, 0x60, 0x80, key, 0x40};
        sung.insert(sung.end(), note.begin(), note.end());
    }
    sung.insert(sung.end(), kEndOfTrackRecord.begin(), kEndOfTrackRecord.end());
    const Bytes low = {0x00, 0x91, 0x30, 0x40, 0x83, 0x00, 0x81, 0x30, 0x40, 0x00, 0xFF, 0x2F, 0x00};
    return Join({Header(1, 4, 96), ConductorTrack(), Track(sung), RisingQuarterNotes(8), Track(low)});
}

// Not chosen by the walk: they end the program, close the window's
// document, or make a document of their own, whose windows take the place of
// the walked one (each is tested where it is built; New VOV is walked in
// tests/app/ScoreMenuWalkTest).
// Edit > Delete Track closes the walked window with its track
// (tests/app/PianoRollCommandsUserTest).
bool LeavesTheWalk(UINT id) {
    return id == ID_APP_EXIT || id == ID_FILE_CLOSE || id == ID_FILE_NEW || id == ID_FILE_NEW_MIDI ||
           id == kDeleteTrackCommand;
}

CGrCtView* ControllersBelow(CMDIChildWnd& frame) {
    for (CView* view : frame.GetActiveDocument()->GetViews()) {
        auto* controllers = dynamic_cast<CGrCtView*>(view);
        if (controllers != nullptr && controllers->GetParentFrame() == &frame) return controllers;
    }
    return nullptr;
}

// The window of a kind the walk is made in: 1 piano roll, 2 event list,
// 3 overview, 4 karaoke view, 5 the controllers lane below a piano roll.
// Opened again on the song's first track with notes when a command closed
// it, in front and with its view active.
class WalkedWindow {
public:
    WalkedWindow(CMainFrame& frame, CMidDoc& doc, int kind) : m_frame(frame), m_doc(doc), m_kind(kind) {}

    CMDIChildWnd* operator()() {
        // A command that closed the song ends the walk.
        const std::vector<CDocument*> open = AfxGetApp()->GetOpenDocuments(kMaskMidi);
        if (std::find(open.begin(), open.end(), &m_doc) == open.end()) {
            ADD_FAILURE() << "the song was closed";
            return nullptr;
        }
        if (m_window.isNull()) Open();
        CMDIChildWnd* window = m_window.data();
        if (window == nullptr) {
            ADD_FAILURE() << "the window of kind " << m_kind << " did not open again";
            return nullptr;
        }
        if (m_frame.MDIGetActive() != window) m_frame.MDIActivate(window);
        if (m_kind == 5) {
            CGrCtView* lane = ControllersBelow(*window);
            if (lane == nullptr) return nullptr;
            window->SetActiveView(lane);
            lane->setFocus();
        }
        QCoreApplication::processEvents();
        return window;
    }

private:
    void Open() {
        // The overview the song opened in.
        if (CView* overview = m_kind == 3 ? m_doc.FindView(3, 127) : nullptr) {
            m_window = dynamic_cast<CMDIChildWnd*>(overview->GetParentFrame());
            return;
        }
        const int kind = m_kind == 5 ? 1 : m_kind;
        const int track = kind == 1 || kind == 2 ? m_doc.NextTrackWithNotes(1) : 0;
        if (!m_doc.OpenView(kind, track)) return;
        AfxGetApp()->RunIdle();
        CView* view = m_doc.FindView(kind, kind == 1 || kind == 2 ? track : 127);
        if (view != nullptr) m_window = dynamic_cast<CMDIChildWnd*>(view->GetParentFrame());
    }

    CMainFrame& m_frame;
    CMidDoc& m_doc;
    int m_kind;
    QPointer<CMDIChildWnd> m_window;
};

TEST(MidiMenuWalkTest, NoEnabledCommandOfAMidiWindowChangesNothingOnScreen) {
    ScopedXdgFolders folders;
    RecordingMessageSink messages;
    int shown = 0;
    WatchedDesktop desktop(shown);
    ScopedAppDesktop desktopGuard(&desktop);
    const std::string song = folders.TempFolder() + "/walked.mid";
    WriteSongFile(song, WalkedSong());
    bool opening = true;
    ScopedFileChooser chooser([&](const FileDialogRequest&) {
        if (opening) return FileDialogAnswer{true, {song}, 1};
        ++shown;
        return FileDialogAnswer{};
    });
    VirtualTimerModule timer;

    const char* const names[] = {"", "piano roll", "event list", "overview", "karaoke view", "controllers lane"};
    std::vector<std::string> silent[6];
    RunProgram(
        [&](CWinApp& app, CMainFrame& frame) {
            InstallTimerModule(&timer.module);
            CountingModalCloser closer(shown);
            SilentWalk walk{frame, messages, shown};
            // The time and velocity formats are the program's, not a
            // document's: the walk chooses every one of them, so each window
            // kind starts from, and the walk leaves, the formats it found.
            int timeFormat = -1;
            int velocityFormat = -1;
            for (int kind : {1, 5, 3, 2, 4}) {
                opening = true;
                frame.CommandAction(ID_FILE_OPEN)->trigger();
                opening = false;
                QCoreApplication::processEvents();
                ASSERT_EQ(app.CountOpenDocuments(kMaskMidi), 1);
                auto* doc = dynamic_cast<CMidDoc*>(app.GetOpenDocuments(kMaskMidi).front());
                ASSERT_NE(doc, nullptr);
                if (timeFormat < 0) {
                    timeFormat = doc->TimeFormat();
                    velocityFormat = doc->VelocityFormat();
                }
                WalkedWindow window(frame, *doc, kind);
                silent[kind] = walk.Walk(window, LeavesTheWalk);
                doc->SetTimeFormat(timeFormat);
                doc->SetVelocityFormat(velocityFormat);
                for (CDocument* open : app.GetOpenDocuments(kMaskMidi)) open->SetModifiedFlag(false);
                app.CloseAllDocuments(false);
                QCoreApplication::processEvents();
            }
            InstallTimerModule(nullptr);
        },
        [&messages] { SetMessageSink(&messages); });
    for (int kind : {1, 5, 3, 2, 4}) {
        EXPECT_TRUE(silent[kind].empty()) << "enabled in the " << names[kind]
                                          << ", changing nothing a user sees:" << Listed(silent[kind]);
    }
}

}  // namespace
}  // namespace lyr::test
