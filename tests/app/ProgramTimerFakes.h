#pragma once
// What the program tests that play MIDI put in front of the program: a
// message sink that keeps what the program shows, a timer module on a
// virtual clock with a recording output, and a song written to a file and
// opened through File > Open.

#include <fstream>
#include <string>
#include <vector>

#include "app/MainFrame.h"
#include "app/program/OpenByExtension.h"
#include "midi/document/MidDoc.h"
#include "platform/core/MessageSink.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/WinApp.h"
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

}  // namespace lyr::test
