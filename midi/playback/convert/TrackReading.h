#pragma once
// Reading one track of a song into the voice chains of a staff: its notes
// (with their lyrics) are read, ordered by start and pitch, quantised, made
// into uniform chords and handed to the voice split, which is followed by
// the cut into measures.

#include <array>
#include <cstdint>

#include "midi/playback/convert/MidiToScoreItem.h"

namespace lyr {

class CMidiTrack;

using VoiceChains = std::array<MidiToScoreChain, 4>;

// The channel filter that takes every channel (else the filter is one channel, 0 to 15).
inline constexpr std::uint32_t kAllChannels = 0x10000000;
// The filter that takes every channel but the drums' (channel 10).
inline constexpr std::uint32_t kMelodicChannels = 0x20000000;
inline constexpr std::uint8_t kDrumChannel = 9;

// MidiToScore_ReadNote's answers besides a key (0 to 127).
inline constexpr int kReadNoteOff = -1;
inline constexpr int kReadSkip = -2;
inline constexpr int kReadEnd = -3;

// Empties the staff's four voice chains and gives each its index.
void ResetVoiceChains(VoiceChains& voices);

// Reads, cleans and splits the track's notes into the voice chains (the
// voice count becomes the number of voices used); 1 when done, 0 when the
// track has no note.
int MidiToScore_ReadTrack(CMidiTrack& track, std::uint32_t channelFilter, VoiceChains& voices, int& voiceCount);

// The note at the conversion's current event: its key, with its ticks,
// velocity and channel; kReadEnd past the end of the track, kReadNoteOff for
// a note-off (both ticks set to its time), kReadSkip for anything else.
int MidiToScore_ReadNote(std::uint32_t channelFilter, std::int32_t& start, std::int32_t& end,
                         std::uint8_t& velocity, std::uint8_t& channel);

// The lyric of the note item read from the note-on: a Lyric event right
// after the note-on in the track, at its tick, gives its whole text and the
// syllable flags (a trailing blank ends a word, "_" or nothing extends).
void MidiToScore_AttachLyric(MidiToScoreItem& item, const CMidiTrack& track);

// Moves every item of `from` to the end of `to`, each group of items that
// start together ordered by pitch from high to low; notes left without
// length are dropped on the way (the last item excepted).
void MidiToScore_MoveSortedGroups(MidiToScoreChain& from, MidiToScoreChain& to);

// Moves the notes' ticks to the conversion's grids (quantisation mode,
// duration adjust, tuplets); notes left without length are dropped as the
// walk passes them, the last item excepted.
void MidiToScore_Quantize(MidiToScoreChain& chain);

// 1 treble, 2 bass: the clef nearer the notes' average key (bass on a tie);
// treble without notes.
int MidiToScore_ChooseClef(const MidiToScoreChain& chain);

// Syllable flags of a lyric.
inline constexpr int kSyllableBase = 13;
inline constexpr int kSyllableBaseWide = 29;  // with the text option bit 0x20

}  // namespace lyr
