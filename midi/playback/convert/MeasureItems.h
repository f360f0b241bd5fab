#pragma once
// The cut of a staff's voice chains into measures and writable values: a
// measure item at every measure start, notes split and tied at barlines
// (and, with Divide by Beats, at beat lines), rests in the gaps, and every
// note and rest given its note value, dots and triplet mark.

#include "midi/playback/convert/TrackReading.h"

namespace lyr {

// Puts the measure items into every used voice (and a closing one after
// the song's measures), ties notes over the barlines (and beat lines with
// Divide by Beats) and smooths the voices when asked. The voice count goes
// from the highest voice index to the number of voices; 0 when no voice
// was used, else 1.
int MidiToScore_AddMeasureItems(VoiceChains& voices, int& voiceCount);

// Splits the note at the tick into a tied pair; the second half (velocity
// 85, measure + 1) goes in start order after the note. 1, 0 when the tick
// does not lie inside the note.
int MidiToScore_SplitNoteAt(MidiToScoreChain& voice, MidiToScoreItem& note, int voiceIndex, int measure,
                            std::int32_t tick);

// Fills the gaps of every measure with rests, classifies every note and
// rest (chord members marked by a negated value), splits off what a value
// cannot express when it is half a grid step or more, and divides rests at
// beats when asked. 1.
int MidiToScore_FillRests(VoiceChains& voices, int& voiceCount);
int MidiToScore_DivideByBeats(VoiceChains& voices, int& voiceCount);

// Sets the item's note value, dots and triplet mark from its length and
// answers the part of the length they do not express (at least 0).
int MidiToScore_ClassifyDuration(MidiToScoreItem& item);

// Whether a length is a triplet length of the whole note: it divides the
// whole note into a multiple of 3.
bool IsTripletLength(std::int32_t wholeNote, std::int32_t length);

}  // namespace lyr
