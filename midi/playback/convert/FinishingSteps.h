#pragma once
// What a converted score takes from its MIDI song beyond the notes: the
// tempo changes as points of the score's tempo curve, each part's name,
// port, channel, program and mixer settings from the track (or channel) it
// came from, and every chord laid out again with the ties the staff writer
// marked made into real ties.

#include <cstdint>

namespace lyr {

class CEMFScore;

// A Set Tempo value (microseconds a quarter) as beats a minute, rounded.
int TempoBeatsPerMinute(std::uint32_t microseconds);

// The song's tempo changes as points of the score's tempo curve (measure
// from 1, offset in 96 a quarter). False when the song has no first track.
bool MidiToScore_CopyTempoGraph();

// The parts' names and voice MIDI settings from their tracks. The
// document's solo channel key (-1: none) marks its voices.
void MidiToScore_ApplyVoiceMidi(int soloKey);

// Every chord of the score laid out again, its marked ties made.
void MidiToScore_LayoutAllChords();
// The same for row 0's staff; the highest note offset that got a tie (-1: none).
int MidiToScore_LayoutStaffChords(CEMFScore& score);

}  // namespace lyr
