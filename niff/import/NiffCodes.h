#pragma once
// The codes a NIFF file's staff chunks carry, and what the score store keeps
// for them: note values from notehead, beams and flags; barline kinds;
// accidentals, clefs, keys, times, dynamics, repeat signs; voices, dots and
// guitar-grid frets. Pure data, so the staff walk only looks things up; the
// text-keyed ones (endings, tempo words, chord names) are in NiffWords.h.

#include <array>
#include <cstdint>
#include <optional>

namespace lyr {

// Value, stem flags and beam byte of a chord made from a stem's first note.
struct NiffNoteShape {
    int value = 4;               // 1..9
    std::uint8_t stemFlags = 0;  // 8 up, 4 down, 2 beamed, 1 flagged
    std::uint8_t beam = 0;       // parts to the left << 4 | parts to the right
    friend constexpr bool operator==(const NiffNoteShape&, const NiffNoteShape&) = default;
};

// The notehead shape (data byte 0 of "note"; outside 1..4 counts as 4), the
// stem's beam parts (both 0 without a beam chunk) and its flag count.
constexpr NiffNoteShape NiffNoteValue(int head, int partsLeft, int partsRight, int flags, bool stemUp) {
    NiffNoteShape shape;
    shape.value = head >= 1 && head <= 4 ? head : 4;
    if (partsLeft != 0 || partsRight != 0) {
        shape.value += partsLeft > partsRight ? partsLeft : partsRight;
        shape.stemFlags = stemUp ? 10 : 6;
        shape.beam = static_cast<std::uint8_t>(((partsLeft & 0x0F) << 4) | (partsRight & 0x0F));
    } else {
        shape.value += flags;
        if (shape.value > 2) shape.stemFlags = stemUp ? 9 : 5;
    }
    if (shape.value > 9) shape.value = 9;
    if (shape.value < 1) shape.value = 1;  // a negative flag or beam count from a damaged file
    return shape;
}

// Voice from tag 47: its value modulo 4, never negative (-1 is voice 3).
constexpr int NiffVoice(int tagValue) { return ((tagValue % 4) + 4) % 4; }

// One more augmentation dot; the stem keeps at most 15 in its nibble.
constexpr int NiffAddDot(int dots) { return dots >= 15 ? 15 : dots + 1; }

// What one "barl" chunk adds to its node's code, by its order in the node
// (0 first) and its type byte (2 thick, else thin).
constexpr int NiffBarlineValue(int order, int type) {
    const bool thick = type == 2;
    switch (order) {
        case 0: return thick ? 4 : 2;
        case 1: return thick ? 16 : 8;
        case 2: return thick ? 64 : 32;
        default: return 0;
    }
}
// Added for a shape-10 repeat sign before the node's first barline chunk, and after it.
inline constexpr int kNiffRepeatBefore = 1;
inline constexpr int kNiffRepeatAfter = 128;

struct NiffCodePair {
    int from, to;
};
inline constexpr std::array<NiffCodePair, 17> kNiffBarlineKinds{{
    {2, 0x81},   {4, 0x82},   {10, 0x83},  {11, 0x87},  {12, 0x85},  {133, 0x8A},
    {18, 0x84},  {19, 0x89},  {20, 0x8E},  {21, 0x90},  {42, 0x92},  {179, 0x8C},
    {138, 0x86}, {139, 0x8B}, {140, 0x88}, {148, 0x8F}, {149, 0x91},
}};

constexpr int NiffLookup(const auto& table, int code, int missing) {
    for (const NiffCodePair& pair : table)
        if (pair.from == code) return pair.to;
    return missing;
}

// The store's barline kind for a node's code; bits above the low byte pass through.
constexpr int NiffBarlineKind(int code) {
    return NiffLookup(kNiffBarlineKinds, code & 0xFF, 0x81) | (code & ~0xFF);
}

// Ending flags of an "altg" type (1 start, 2 end, 3 both).
constexpr std::uint8_t NiffEndingFlags(int type) {
    return type == 1 ? 0x01 : type == 2 ? 0x10 : type == 3 ? 0x11 : 0;
}

// Accidental code for a note's byte 12 (bits 2..7) from the "acdl" shape.
constexpr std::uint8_t NiffAccidental(int shape) {
    switch (shape) {
        case 1: return 0x30;  // double flat
        case 2: return 0x20;  // flat
        case 3: return 0x08;  // natural
        case 4: return 0x80;  // sharp
        case 5: return 0xC0;  // double sharp
        default: return 0;
    }
}

// The store's clef code from a "clef" chunk's shape, staff step and octave;
// none for a shape we have no clef for.
constexpr std::optional<int> NiffClef(int shape, int step, int octave) {
    switch (shape) {
        case 1: return octave == 1 ? 6 : octave == 2 ? 7 : 1;
        case 2: return octave == 1 ? 8 : octave == 2 ? 9 : 2;
        case 3: return step == 2 ? 3 : step == 4 ? 4 : 5;
        case 4: return 10;
        default: return std::nullopt;
    }
}

// A key signature for the store: kind 1 flats or 16 sharps, and the count.
struct NiffKey {
    int kind = 16, count = 0;
    friend constexpr bool operator==(const NiffKey&, const NiffKey&) = default;
};
inline constexpr int kNiffFlats = 1, kNiffSharps = 16;

// Codes 0..7 are that many sharps, 8..14 (code - 7) flats; others none.
constexpr std::optional<NiffKey> NiffKeySignature(int code) {
    if (code < 0 || code > 14) return std::nullopt;
    if (code > 7) return NiffKey{kNiffFlats, code - 7};
    return NiffKey{kNiffSharps, code};
}

struct NiffTime {
    int numerator = 4, denominator = 4;
    friend constexpr bool operator==(const NiffTime&, const NiffTime&) = default;
};

// Numerator 255 is the common-time sign (0, 4), 254 alla breve (0, 2). A
// denominator that is no power of two up to 64 gives none: the measure
// lengths would come out wrong.
constexpr std::optional<NiffTime> NiffTimeSignature(int numerator, int denominator) {
    if (numerator == 255) return NiffTime{0, 4};
    if (numerator == 254) return NiffTime{0, 2};
    if (denominator < 1 || denominator > 64 || (denominator & (denominator - 1)) != 0) return std::nullopt;
    return NiffTime{numerator, denominator};
}

inline constexpr std::array<NiffCodePair, 17> kNiffDynamics{{
    {1, 13}, {2, 3},   {3, 4},   {4, 5},   {5, 6},  {6, 7},  {7, 8},  {8, 9},  {9, 10},
    {10, 14}, {12, 11}, {13, 12}, {15, 15}, {16, 1}, {17, 1}, {18, 2}, {19, 2},
}};
// The store's dynamic code for a "dynm" shape; 0 creates nothing.
constexpr int NiffDynamic(int shape) { return NiffLookup(kNiffDynamics, shape, 0); }

inline constexpr std::array<NiffCodePair, 10> kNiffRepeatSigns{{
    {1, 6}, {2, 8}, {7, 10}, {12, 3}, {13, 4}, {16, 7}, {17, 5}, {19, 9}, {20, 1}, {21, 2},
}};
// The store's repeat-sign code for a "rept" shape; 0 creates nothing.
constexpr int NiffRepeatSign(int shape) { return NiffLookup(kNiffRepeatSigns, shape, 0); }

// The fret word of one string of a guitar grid from its character, as our
// export writes them: '0' open (0), '1'..'9' and 'A'..'F' the fret row (hex)
// within the diagram's `frets`; row 9 is stored as 16 alone. Any other
// character, or a row outside the diagram, leaves the string empty.
constexpr std::uint16_t NiffFretWord(char c, int frets) {
    int row = -1;
    if (c >= '0' && c <= '9') row = c - '0';
    else if (c >= 'A' && c <= 'F') row = c - 'A' + 10;
    else if (c >= 'a' && c <= 'f') row = c - 'a' + 10;
    if (row <= 0 || row > frets) return 0;
    return static_cast<std::uint16_t>(row == 9 ? 16 : 16 | row);
}

// Metronome beat units: 4 quarter, 3 half, 5 eighth, 260 dotted quarter; 0 none.
constexpr int NiffBeatUnit(int numerator, int denominator) {
    if (numerator == 1 && denominator == 4) return 4;
    if (numerator == 1 && denominator == 2) return 3;
    if (numerator == 1 && denominator == 8) return 5;
    if (numerator == 3 && denominator == 8) return 260;
    return 0;
}

// Beats per minute of `unit` as quarters per minute; 0 outside 30..200 or for no unit.
constexpr int NiffQuarterTempo(int beatsPerMinute, int unit) {
    if (beatsPerMinute < 30 || beatsPerMinute > 200) return 0;
    int eighths = 0;  // the unit's length
    switch (unit) {
        case 3: eighths = 4; break;
        case 4: eighths = 2; break;
        case 5: eighths = 1; break;
        case 260: eighths = 3; break;
        default: return 0;
    }
    return beatsPerMinute * eighths / 2;
}

}  // namespace lyr
