#pragma once
// What the program tests that play MIDI put in front of the program: a
// message sink that keeps what the program shows, a timer module on a
// virtual clock with a recording output, a song written to a file and
// opened through File > Open, and the program run over both.

#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/MainFrame.h"
#include "app/program/OpenByExtension.h"
#include "midi/document/MidDoc.h"
#include "midi/views/roll/MidView.h"
#include "platform/core/MessageSink.h"
#include "platform/midi/TimerEntries.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/Menus.h"
#include "platform/ui/WinApp.h"
#include "tests/app/AppTestFolders.h"
#include "tests/app/MenuStates.h"
#include "tests/midi/document/VirtualTimerModule.h"
#include "tests/midi/sequencer/SmfBytes.h"

namespace lyr::test {

// Records the messages the program shows; answers each box's default.
struct ShownMessages : MessageSink {
    std::vector<Message> shown;
    MsgAnswer Show(const Message& message) override {
        shown.push_back(message);
        return DefaultAnswer(message.buttons);
    }
};

inline void WriteSongFile(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The song most program tests play and edit: a conductor track and a track
// of four rising quarter notes, 96 ticks a quarter.
inline void WriteScaleSong(const std::string& path) {
    WriteSongFile(path, Join({Header(1, 2, 96), ConductorTrack(), RisingQuarterNotes(4)}));
}

// File > Open of the song, the file chooser answering with its path; the
// MIDI document it made, or null.
inline CMidDoc* OpenSongFromFileMenu(CMainFrame& frame, const std::string& path) {
    {
        ScopedFileChooser chooser([&](const FileDialogRequest&) { return FileDialogAnswer{true, {path}, 1}; });
        frame.CommandAction(ID_FILE_OPEN)->trigger();
    }
    CWinApp& app = *AfxGetApp();
    if (app.CountOpenDocuments(kMaskMidi) != 1) return nullptr;
    return dynamic_cast<CMidDoc*>(app.GetOpenDocuments(kMaskMidi).front());
}

// File > Open of the song (it opens in its overview) and the piano roll of
// its first track with notes after the conductor track, opened as its
// header opens it; the idle handling done; null when there is none.
inline CMidView* OpenSongInPianoRoll(CMainFrame& frame, const std::string& path, CMidDoc*& document) {
    document = OpenSongFromFileMenu(frame, path);
    if (!document || document->GetViews().empty()) return nullptr;
    const int track = document->NextTrackWithNotes(document->m_Song.m_header.m_wFormat == 1 ? 1 : 0);
    if (!document->OpenTrackView(track)) return nullptr;
    AfxGetApp()->RunIdle();
    return dynamic_cast<CMidView*>(document->FindView(1, track));
}

// Runs the program with the virtual timer module in place of the real one
// and the messages it shows kept; `body` drives it once the main frame is
// shown. However `body` ends (an assertion returns early), the module is
// taken out again and the frame closed, so the event loop ends.
inline void RunProgramOnVirtualTimer(VirtualTimerModule& timer, ShownMessages& messages,
                                     const std::function<void(CMainFrame&)>& body) {
    char arg0[] = "lyrandelle";
    char* argv[] = {arg0, nullptr};
    RunApplication(
        1, argv,
        [&](CMainFrame& frame) {
            InstallTimerModule(&timer.module);
            body(frame);
            InstallTimerModule(nullptr);
            frame.close();
        },
        [&messages] { SetMessageSink(&messages); });
}

// What most tests of the MIDI windows start from: scratch folders, the
// messages shown, the virtual timer module, a song written to the temporary
// folder and the program run over them with the song's piano roll open.
// A suite takes it as its fixture (`using SuiteName = SongProgramTest;`);
// `doc` and `view` are the song's document and piano roll while the body runs.
class SongProgramTest : public ::testing::Test {
protected:
    // Writes the song to the temporary folder; its path.
    std::string SongFile(const std::string& name, const Bytes& bytes) {
        const std::string path = folders.TempFolder() + "/" + name;
        WriteSongFile(path, bytes);
        return path;
    }
    std::string ScaleSong(const std::string& name = "four.mid") {
        const std::string path = folders.TempFolder() + "/" + name;
        WriteScaleSong(path);
        return path;
    }
    // Runs the program, opens the song in its piano roll and runs `body`
    // (not when the song does not open: that fails the test).
    void RunInPianoRoll(const std::string& song, const std::function<void(CMainFrame&)>& body) {
        RunProgramOnVirtualTimer(timer, messages, [&](CMainFrame& frame) {
            view = OpenSongInPianoRoll(frame, song, doc);
            ASSERT_NE(view, nullptr) << song << " opens in its piano roll";
            body(frame);
        });
    }

    ScopedXdgFolders folders;
    ShownMessages messages;
    VirtualTimerModule timer;
    CMidDoc* doc = nullptr;
    CMidView* view = nullptr;
};

}  // namespace lyr::test
