#pragma once
// The song length and timing base of the current MIDI document.

#include <cstdint>

#include "midi/sequencer/MidiHint.h"

namespace lyr {

std::int32_t GetMidiSongLength();
// Stores a new song length; with `updateMeasures` the measure table grows to
// it (or is rebuilt when the song got shorter), with `notify` the views are
// told (naming `source`), and the transport hears of it unless the document
// suspends notifications. The current length changes nothing.
void SetMidiSongLength(std::int32_t length, bool updateMeasures, bool notify, MidiView* source);
// Store the document's ticks per whole note (per second) and tell the timer
// module.
void SetWholeNoteTicks(std::uint16_t ticks);
void SetTicksPerSecond(std::uint16_t ticks);
// Tells the timer module the document's ticks per whole note as they are.
// One module plays every document, each with a division of its own: the
// one that starts playing hands it over.
void SendWholeNoteTicks();

}  // namespace lyr
