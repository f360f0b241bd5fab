#pragma once
// The sounding key of a written note: its staff position read through the
// clef, altered by the accidentals met earlier in the measure or else by
// the key signature. A percussion staff takes its keys from the drum set.

#include <cstdint>
#include <span>

namespace lyr {

inline constexpr int kPercussionClef = 10;

// What a measure remembers of the accidentals written so far, one byte per
// natural key: 1 and 2 sharp and double sharp, -1 and -2 flat and double
// flat, 15 a natural, 0 nothing.
using AccidentalMemory = std::span<std::int8_t, 128>;
inline constexpr std::int8_t kRememberedNatural = 15;

// The alteration a key signature (sharps positive, flats negative, -7..7)
// gives the pitch class 0..11 of a natural note; keys beyond seven count as
// seven.
int KeySignatureAlteration(int key, int pitchClass);

// The MIDI key of a note at the staff position with the accidental code of
// its record (0x80 sharp, 0xC0 double sharp, 0x20 flat, 0x30 double flat,
// 0x08 natural, anything else none), which the memory then keeps for that
// natural key.
int ScoreMidi_NotePitch(int position, int clef, int accidental, AccidentalMemory memory, int key);

}  // namespace lyr
