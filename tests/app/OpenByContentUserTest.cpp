// Files known by what they hold, in the program (offscreen): a karaoke file
// (".kar", a Standard MIDI File) and a RIFF MIDI file of another name open as
// MIDI documents, from File > Open and from the command line alike; a file
// that is neither an image nor a MIDI file gets one message in both paths
// and opens nothing.

#include <gtest/gtest.h>

#include <QTest>

#include <functional>
#include <string>

#include "app/Application.h"
#include "app/MainFrame.h"
#include "app/program/OpenByExtension.h"
#include "midi/document/MidDoc.h"
#include "platform/core/MessageSink.h"
#include "platform/midi/TimerEntries.h"
#include "platform/ui/WinApp.h"
#include "tests/app/AppTestFolders.h"
#include "tests/app/ProgramTimerFakes.h"
#include "tests/midi/sequencer/SmfBytes.h"

namespace lyr::test {
namespace {

Bytes KaraokeSong() { return Join({Header(1, 2, 96), ConductorTrack(), RisingQuarterNotes(4)}); }

// The program started with the file on its command line; `body` runs once
// the window is up and the file was given its chance to open.
void RunWithFileArgument(const std::string& path, ShownMessages& messages,
                         const std::function<void(CMainFrame&)>& body) {
    VirtualTimerModule timer;
    char arg0[] = "lyrandelle";
    std::string file = path;
    char* argv[] = {arg0, file.data(), nullptr};
    RunApplication(
        2, argv,
        [&](CMainFrame& frame) {
            InstallTimerModule(&timer.module);
            // The command line's files open right after the window is shown.
            QTest::qWait(50);
            body(frame);
            AfxGetApp()->CloseAllDocuments(false);
            InstallTimerModule(nullptr);
            frame.close();
        },
        [&messages] { SetMessageSink(&messages); });
}

struct FileOfContent {
    const char* name;
    Bytes bytes;
    bool midi;  // opens as a MIDI document; otherwise refused with a message
};

TEST(OpenByContentUserTest, MidiFilesOfAnyNameOpenAndOtherFilesAreRefusedAloud) {
    const FileOfContent cases[] = {
        {"song.kar", KaraokeSong(), true},
        {"SONG.KAR", Rmid(KaraokeSong()), true},
        {"notes.kar", {'n', 'o', 't', ' ', 'M', 'I', 'D', 'I', '\n'}, false},
        {"notes.txt", {'n', 'o', 't', ' ', 'M', 'I', 'D', 'I', '\n'}, false},
    };
    for (const FileOfContent& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedXdgFolders folders;
        const std::string path = folders.TempFolder() + "/" + c.name;
        WriteSongFile(path, c.bytes);
        const std::string refusal = NeitherMidiNorImageText(path);

        // File > Open.
        ShownMessages fromMenu;
        VirtualTimerModule timer;
        RunProgramOnVirtualTimer(timer, fromMenu, [&](CMainFrame& frame) {
            CMidDoc* doc = OpenSongFromFileMenu(frame, path);
            EXPECT_EQ(doc != nullptr, c.midi);
            EXPECT_EQ(AfxGetApp()->CountOpenDocuments(kMaskAll), c.midi ? 1 : 0);
            AfxGetApp()->CloseAllDocuments(false);
        });
        // The command line.
        ShownMessages fromCommandLine;
        int midiDocuments = -1;
        int documents = -1;
        RunWithFileArgument(path, fromCommandLine, [&](CMainFrame&) {
            midiDocuments = AfxGetApp()->CountOpenDocuments(kMaskMidi);
            documents = AfxGetApp()->CountOpenDocuments(kMaskAll);
        });
        EXPECT_EQ(midiDocuments, c.midi ? 1 : 0);
        EXPECT_EQ(documents, c.midi ? 1 : 0);

        for (const ShownMessages* shown : {&fromMenu, &fromCommandLine}) {
            if (c.midi) {
                EXPECT_TRUE(shown->shown.empty()) << shown->shown.front().text;
            } else {
                ASSERT_EQ(shown->shown.size(), 1u);
                EXPECT_EQ(shown->shown.front().text, refusal);
            }
        }
    }
}

}  // namespace
}  // namespace lyr::test
