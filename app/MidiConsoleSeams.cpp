// The program's playback console (midi/views/console) as the MIDI document
// reaches it: shown and closed, the transport's notifications, the play
// position and tempo, the rows of a channel key or of a track's slot; and
// the conversion of a song whose console closes.

#include <QAction>

#include "app/MainFrame.h"
#include "app/MidiViewSeams.h"
#include "app/program/DocumentCommands.h"
#include "midi/views/console/ConsoleTrackRow.h"
#include "midi/views/console/PlaybackConsole.h"

namespace lyr {

void ConvertClosedConsoleSong(CMidDoc& /*document*/) {
    CMainFrame* frame = MainFrameWindow();
    QAction* convert = frame ? frame->CommandAction(ID_CONVERT_MIDI_TO_VOV) : nullptr;
    if (convert && convert->isEnabled()) convert->trigger();
}

void ShowConsoleWindow(bool show, bool convert) { ShowPlaybackConsole(show, convert); }

void ProgramMidiSeams::RefreshConsolePosition() { RefreshPlaybackConsolePosition(); }

void ProgramMidiSeams::RefreshConsoleTempo() { RefreshPlaybackConsoleTempo(); }

void ProgramMidiSeams::ConsoleUpdateRows(int key, int firstColumn, int lastColumn) {
    lyr::ConsoleUpdateRows(key, firstColumn, lastColumn);
}

void ProgramMidiSeams::ConsoleRefreshRows(int kind, int track, int slot) { ConsoleNotifyRows(kind, track, slot); }

}  // namespace lyr
