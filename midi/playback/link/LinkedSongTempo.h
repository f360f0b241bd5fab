#pragma once
// A linked document's song tempo in beats per minute.

namespace lyr {

class LinkedMidiDoc;

// Microseconds per quarter note of a tempo in beats per minute (its
// absolute value), rounded; 0 for 0.
int MicrosecondsPerQuarter(int bpm);
// The tempo at tick 0 of the song's first track; 0 for 0 bpm or without a
// first track, else 1.
int SetLinkedSongTempo(LinkedMidiDoc& doc, int bpm);

}  // namespace lyr
