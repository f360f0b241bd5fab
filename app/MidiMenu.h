#pragma once
// The menu bar of the MIDI windows and their keys: File (open, close, save),
// the application's Realtime menu, Window and Help; Space plays or pauses
// the document and ',' goes back to the start.

#include "platform/ui/Accelerators.h"
#include "platform/ui/Menus.h"

namespace lyr {

MenuBarDef MidiMenu();
AccelTable MidiAccelerators();

}  // namespace lyr
