#pragma once
// The menu bar of the MIDI windows and their keys: File (open, close, save),
// Edit, View, Options (devices, file settings, snap grid, formats), the
// application's Realtime menu, Window and Help; Space plays or pauses the
// document, ',' goes back to the start, Del, Ctrl+C/X/V/Z/Y edit and Ctrl+I
// opens a new MIDI view.

#include "platform/ui/Accelerators.h"
#include "platform/ui/Menus.h"

namespace lyr {

MenuBarDef MidiMenu();
// The overview's: the MIDI windows' menu with View > Show Track 0.
MenuBarDef OverviewMenu();
// The karaoke window's: File, its Options (text size, ball frequency,
// dashes and underlines), the transport of the Realtime menu, Window and Help.
MenuBarDef KaraokeMenu();
AccelTable MidiAccelerators();

}  // namespace lyr
