#pragma once
// Writing one staff of a converted score: the track's notes (or one
// channel's) are read into voice chains and cut into measures, then the
// measures are written system by system into the empty score: barlines,
// clefs, key and time signatures at each system start and wherever they
// change, and each measure's notes and rests spread between its barlines.
// Signatures and barlines stand on every staff of a system, so they are
// written while the first staff is converted; each staff sets its own clef.

#include <cstdint>

#include "midi/playback/convert/TrackReading.h"
#include "store/records/RecordLayouts.h"

namespace lyr {

class CMidiTrack;

// Key signature kinds of the store: sharps, and flats (also for no key).
inline constexpr int kSharpKeyKind = 16;
inline constexpr int kFlatKeyKind = 1;
// Barline kinds: between measures and after the last.
inline constexpr int kMeasureBarline = rec::barl::kSingle;
inline constexpr int kFinalBarline = rec::barl::kFinal;
// The tie marks the writer leaves on a note tied on (with its stem's bit
// 8) for the chord layout to turn into ties.
inline constexpr int kTieMarkStem = 192;
inline constexpr int kTieMarkNote = 128;

// Converts the track (every channel, or the one of the filter) into the
// current conversion's staff on cursor row 0, from page 0, system 0. False
// when the staff ran out of systems before the song's end.
bool MidiToScore_ConvertStaff(CMidiTrack& track, std::uint32_t channelFilter);

// The staff offset of a MIDI key below the top line, in page units, in the
// current clef and key; the accidental to write (0 none, 128 sharp, 32
// flat, 8 natural). The accidental state of the measure is updated.
int MidiToScore_PitchToStaff(int& accidental, int key);

// Clears the accidental state and enters the key in force (sharps
// positive, flats negative) for octaves 0 to 9.
void MidiToScore_ResetAccidentals(int key);

// The meter written for a measure: an upbeat and a last measure that
// together make a whole measure of measure 1's meter are both written in
// that meter.
struct WrittenMeter {
    int numerator = 4;
    int denominator = 4;
};
WrittenMeter MidiToScore_MeterOfMeasure(int measure);

// The key of a track at a tick (sharps positive); 0 without a track.
int MidiToScore_KeyAt(const CMidiTrack* track, std::int32_t tick);

}  // namespace lyr
