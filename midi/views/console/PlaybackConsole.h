#pragma once
// The one playback console of the process and what the program's MIDI
// document seams call on it: show or close it, its rows of a channel key,
// its position and tempo, and the transport's notifications. Each does
// nothing while no console exists.

#include "platform/core/HookSlot.h"

namespace lyr {

class CMidDoc;
class CPlaybackConsoleDlg;

// The console; null while none exists.
CPlaybackConsoleDlg* PlaybackConsole();
// Shows the console for the current MIDI document (made first when there
// is none), or closes it; closing with `convert` turns a song that renders
// no score into one.
void ShowPlaybackConsole(bool show, bool convert);
// The console's Close and Escape: the document stops showing it at Play,
// and with `convert` a song without score is turned into one.
void ClosePlaybackConsole(bool convert);
void NotifyPlaybackConsole(int code, int value);
void RefreshPlaybackConsolePosition();
void RefreshPlaybackConsoleTempo();

// What turns a song into a score when its console closes (the program's
// Convert MIDI to VOV); by default nothing.
using ConsoleConversion = void(CMidDoc& document);
HookSlot<ConsoleConversion>& ConsoleConversionSlot();

// Where the console opens: x in the low 16 bits, y in the high 16 bits.
int& RememberedConsolePosition();
// Position updates still to skip after a drag of the position thumb.
int& ConsolePositionSkips();

}  // namespace lyr
