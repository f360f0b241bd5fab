#pragma once
// The program's keyboard hook, which the windows of their own (the console's
// controls, the message windows) call before they handle a key themselves.

namespace lyr {

struct KeyMsg;

// Hands the message, in this order, to the current MIDI document's drum key
// map when it is active; to the main frame's accelerators; to step
// recording's target window (the keypad, Enter, Left, Right and Delete, and
// the step keyboard's commands 310 to 327); to the current MIDI document's
// transport (',' rewinds, the space bar plays or pauses); and any other
// key-down to the active score view. True when one of them took it.
bool AppPreTranslateMessage(const KeyMsg& msg);

// While the current MIDI document's virtual drum kit is on, it takes every
// key press and release (its pads); true when it took the message.
bool CurrentDrumKitTakesKey(const KeyMsg& msg);

}  // namespace lyr
