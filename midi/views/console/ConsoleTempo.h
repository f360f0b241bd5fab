#pragma once
// The playback console's tempo arithmetic: the tempo it shows is counted in
// beats of the time signature's denominator, and a score's 2/2 bars show
// twice the half-note tempo (the factor), so that a cut-time score reads in
// quarter notes like its notation's tempo mark.

#include <cstdint>

namespace lyr {

// Quarter notes per minute of a tempo in microseconds per quarter note,
// rounded to the nearest; 0 for 0.
int QuarterTempo(std::uint32_t micros);
// Microseconds per quarter note of a quarter-note tempo; 0 for 0.
std::uint32_t MicrosOfQuarterTempo(int quarterTempo);
// The tempo in beats of the denominator 2^power (2 quarter, 1 half, 3
// eighth): a fraction for half and whole notes.
double BeatTempo(std::uint32_t micros, int power);
// The same counted in whole beats (what the console opens with).
int WholeBeatTempo(std::uint32_t micros, int power);
// 2 for 2/2 of a linked score, else 1.
double TempoFactor(bool linked, int numerator, int power);
// The number shown: factor x tempo, rounded.
int ShownTempo(double factor, double tempo);
// The quarter-note tempo of a tempo in beats of 2^power, rounded.
int QuarterOfBeatTempo(double tempo, int power);

}  // namespace lyr
