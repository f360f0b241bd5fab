#pragma once
// The voice of the symbol under the mouse: a stem's, a tie's with the stems
// at both its ends, a spanner's or a spanner group's.

namespace lyr {

class CEMFScore;

// No voice: spanner records store -1, stems are left as they are.
inline constexpr int kVoiceNone = 4;

// Gives the symbol under the page point of row 0's staff voice 0..3 (or
// kVoiceNone). 1 when a voice was set (a stem under the point with kVoiceNone
// also answers 1 and changes nothing), 0 for any other symbol or none. A
// stem goes through score playback's voice groups (ScoreMidiHooks::
// SetGroupVoice): the stem of its chord in that voice swaps with it.
// Row 0 is put back.
int SetVoiceAtPoint(CEMFScore& score, int x, int y, int voice);
// The stem under the page point of row 0's staff gets voice 1..4 (stored as
// 0..3 with the explicit-voice bit, the staff's voice counters kept); true
// when a stem was there.
bool SetStemVoiceAtPoint(CEMFScore& score, int x, int y, int voice);

}  // namespace lyr
