#pragma once
// The ornaments of a note (mordents, turns, tremolos and trills): the note
// the plain emission made, played as its ornament asks.

#include <cstdint>

#include "midi/playback/render/ChordEmission.h"
#include "midi/playback/render/ScoreNotes.h"

namespace lyr {

// Ornament code bits beyond the stem's flags: the note lies under a trill.
inline constexpr int kOrnamentTrill = 0x08;

// Where the note is written, to find its auxiliary notes a staff step
// above and below: its staff position with the clef and key it sounds in.
struct OrnamentSpelling {
    int step = 0;
    int clef = 0;
    int key = 0;
};

// The number of notes a trill of `ticks` plays at the trill's rate byte:
// 0..63 by the note's length (a whole note 12, a half 8, a quarter down to
// a sixteenth 4, an eighth of that down to a 64th 2), 64..127 the low six
// bits, 128..191 the low six bits per half note scaled by the length,
// 192..255 one note. Never below 1.
int ScoreMidi_TrillCount(std::int32_t ticks, int rate);

// Plays the note with the ornament code (the voice's ornament byte with the
// stem's ornament flags, masked to 0xE8): a trill, turn, mordent, inverted
// mordent or tremolo as its notes one after the other within the chord's
// time; `note` is the plain note, whose key, ties and velocity it keeps.
// The number of notes added.
int ScoreMidi_EmitOrnaments(const ScoreMidiContext& ctx, const ChordEmission& chord, int ornament,
                            const ScoreNote& note, const OrnamentSpelling& spelling);

}  // namespace lyr
