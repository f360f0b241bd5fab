#pragma once
// The MIDI views' zoom mode, one for the whole program: while it is on,
// clicks in every MIDI view zoom instead of editing, and the views show the
// zoom cursor. It starts off and stays as set across views and documents.

namespace lyr {

bool MidiZoomMode();
// Flips the mode and gives every MIDI view its cursor for it.
void ToggleMidiZoomMode();

}  // namespace lyr
