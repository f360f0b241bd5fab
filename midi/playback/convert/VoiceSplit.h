#pragma once
// The voice split of a staff's notes: notes that start and end together
// form one chord in one voice, notes that start together but end apart go
// to different voices, and a voice takes a new chord only once its last
// note has ended. Smoothing then reorders the voices measure by measure so
// that the higher line is in the lower voice index.

#include "midi/playback/convert/TrackReading.h"

namespace lyr {

// Copies every note of `sorted` (start order, highest key first within a
// start) into the voice chains; the voice count becomes the highest voice
// index used (-1 when none). Notes that find no free voice are left out and
// counted in the conversion's dropped notes. Always 1.
int MidiToScore_SplitVoices(const MidiToScoreChain& sorted, VoiceChains& voices, int& voiceCount);

// Measure by measure, exchanges between neighbouring voices the runs of a
// voice lying wholly at or below the next one, and chords that cross the
// next voice's chord of the same span; then, when voice 1 has notes in the
// measure, hands the lower part of a chord to the next voice where that
// voice is silent. Always 1.
int MidiToScore_SmoothVoices(VoiceChains& voices, int& voiceCount);

}  // namespace lyr
