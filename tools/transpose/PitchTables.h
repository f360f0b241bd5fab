#pragma once
// The pitch model the transposition and the paste adaptation share: clef
// offsets, the major scale, the keys' alterations, tonics and names, the
// spelling of each pitch class in each key, and the accidental codes of a
// note record (byte 12 without its two low bits). All compile-time data.
//
// Staff positions are diatonic steps: 128 the bottom line of a five-line
// staff, 136 the top line. Clef codes 1..9 are those of "clef" records;
// every other code behaves like 1 (the G clef).

#include <array>
#include <cstdint>
#include <string_view>

namespace lyr::pitch {

// Division and remainder rounding toward minus infinity: far positions
// below the table must not fold back into it.
constexpr int FloorDiv(int a, int b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }
constexpr int FloorMod(int a, int b) { return a - b * FloorDiv(a, b); }

// A clef code as an index of the clef tables: 1 for anything but 1..9.
constexpr int ClefIndex(int clef) { return clef >= 1 && clef <= 9 ? clef : 1; }

// How many staff positions a written note of the clef stands above the same
// sounding note in the G clef, and the semitones it sounds lower.
inline constexpr std::array<int, 10> kClefStepOffset{0, 0, 12, 4, 6, 8, -7, 7, 5, 19};
inline constexpr std::array<int, 10> kClefSemitoneOffset{0, 0, -20, -7, -10, -13, 12, -12, -8, -32};
constexpr int ClefStepOffset(int clef) { return kClefStepOffset[static_cast<std::size_t>(ClefIndex(clef))]; }
constexpr int ClefSemitoneOffset(int clef) { return kClefSemitoneOffset[static_cast<std::size_t>(ClefIndex(clef))]; }

// G clefs, F clefs and C clefs; a paste between families keeps its pitches.
constexpr int ClefFamily(int clef) {
    switch (clef) {
        case 2: case 8: case 9: return 1;
        case 3: case 4: case 5: return 2;
        default: return 0;
    }
}

// Semitones of the letters C D E F G A B (letter 0 = C).
inline constexpr std::array<int, 7> kMajorScale{0, 2, 4, 5, 7, 9, 11};
constexpr int MajorScale(int letter) { return kMajorScale[static_cast<std::size_t>(FloorMod(letter, 7))]; }

// The alteration key `key` (-7..7, flats negative) gives the letter: sharps
// come in the order F C G D A E B, flats in the order B E A D G C F.
constexpr int KeyAlteration(int key, int letter) {
    constexpr std::array<int, 7> sharpOrder{1, 3, 5, 0, 2, 4, 6};  // letter -> place among the sharps
    constexpr std::array<int, 7> flatOrder{5, 3, 1, 6, 4, 2, 0};   // letter -> place among the flats
    const auto at = static_cast<std::size_t>(FloorMod(letter, 7));
    if (key > 0) return sharpOrder[at] < key ? 1 : 0;
    if (key < 0) return flatOrder[at] < -key ? -1 : 0;
    return 0;
}

static_assert(KeyAlteration(1, 3) == 1 && KeyAlteration(1, 0) == 0 && KeyAlteration(2, 0) == 1);
static_assert(KeyAlteration(-1, 6) == -1 && KeyAlteration(-1, 2) == 0 && KeyAlteration(-2, 2) == -1);

// The tonic of a key: semitone and letter; flat keys count downward.
inline constexpr std::array<int, 8> kTonicSemitone{0, 7, 2, 9, 4, 11, 6, 1};
inline constexpr std::array<int, 8> kTonicLetter{0, 4, 1, 5, 2, 6, 3, 0};
constexpr int TonicSemitone(int key) {
    const int k = key < -7 ? -7 : key > 7 ? 7 : key;
    return k >= 0 ? kTonicSemitone[static_cast<std::size_t>(k)] : -kTonicSemitone[static_cast<std::size_t>(-k)];
}
constexpr int TonicLetter(int key) {
    const int k = key < -7 ? -7 : key > 7 ? 7 : key;
    return k >= 0 ? kTonicLetter[static_cast<std::size_t>(k)] : -kTonicLetter[static_cast<std::size_t>(-k)];
}

// A key brought back by twelve fifths once past seven sharps.
constexpr int Wrap(int key) { return key + 7 > 14 ? FloorMod(key + 7, 12) - 7 : key; }

// Staff positions moved for 0..12 half steps (1 an augmented unison, 3 a
// minor third, 6 an augmented fourth, 8 a minor sixth, 10 a minor seventh).
inline constexpr std::array<int, 13> kPitchSteps{0, 0, 1, 2, 2, 3, 3, 4, 5, 5, 6, 6, 7};
inline constexpr int kMaxHalfSteps = 12;
inline constexpr int kMaxOctaves = 2;

// Accidental codes of a note record.
inline constexpr std::uint8_t kNoAccidental = 0;
inline constexpr std::uint8_t kNatural = 0x08;
inline constexpr std::uint8_t kFlat = 0x20;
inline constexpr std::uint8_t kDoubleFlat = 0x30;
inline constexpr std::uint8_t kSharp = 0x80;
inline constexpr std::uint8_t kDoubleSharp = 0xC0;
inline constexpr std::uint8_t kMarked = 0x04;     // never written; such a note counts as unaltered
inline constexpr std::uint8_t kOtherUses = 0x03;  // bits of byte 12 that are always kept

constexpr int AlterationOf(int code) {
    switch (code) {
        case kDoubleFlat: return -2;
        case kFlat: return -1;
        case kSharp: return 1;
        case kDoubleSharp: return 2;
        default: return 0;
    }
}
constexpr std::uint8_t CodeOf(int alteration) {
    switch (alteration) {
        case -2: return kDoubleFlat;
        case -1: return kFlat;
        case 1: return kSharp;
        case 2: return kDoubleSharp;
        default: return kNatural;
    }
}

// Names of the keys -7..7.
inline constexpr std::array<std::string_view, 15> kMajorKeyNames{"Cb", "Gb", "Db", "Ab", "Eb", "Bb", "F", "C",
                                                                  "G",  "D",  "A",  "E",  "B",  "F#", "C#"};
inline constexpr std::array<std::string_view, 15> kMinorKeyNames{"Ab", "Eb", "Bb", "F", "C",  "G",  "D", "A",
                                                                  "E",  "B",  "F#", "C#", "G#", "D#", "A#"};
constexpr std::string_view MajorKeyName(int key) {
    return key >= -7 && key <= 7 ? kMajorKeyNames[static_cast<std::size_t>(key + 7)] : std::string_view{};
}
constexpr std::string_view MinorKeyName(int key) {
    return key >= -7 && key <= 7 ? kMinorKeyNames[static_cast<std::size_t>(key + 7)] : std::string_view{};
}

// How a pitch class is written in a key: a letter (0 = C) and the sign
// written before it (none: the key gives its alteration).
struct Spelling {
    std::uint8_t letter;
    std::uint8_t sign;
};
namespace spell {
inline constexpr Spelling C{0, 0}, D{1, 0}, E{2, 0}, F{3, 0}, G{4, 0}, A{5, 0}, B{6, 0};
inline constexpr Spelling Cn{0, kNatural}, Dn{1, kNatural}, En{2, kNatural}, Fn{3, kNatural}, Gn{4, kNatural},
    An{5, kNatural}, Bn{6, kNatural};
inline constexpr Spelling Db{1, kFlat}, Eb{2, kFlat}, Gb{4, kFlat}, Ab{5, kFlat};
inline constexpr Spelling Cs{0, kSharp}, Ds{1, kSharp}, Fs{3, kSharp}, Gs{4, kSharp}, As{5, kSharp};
}  // namespace spell

// Rows: keys -7..7; columns: pitch classes 0..11.
inline constexpr std::array<std::array<Spelling, 12>, 15> kKeySpelling = [] {
    using namespace spell;
    return std::array<std::array<Spelling, 12>, 15>{{
        {Cn, D, Dn, E, En, Fn, G, Gn, A, An, B, Bn},     // -7
        {Cn, D, Dn, E, En, F, G, Gn, A, An, B, Bn},      // -6
        {C, D, Dn, E, En, F, G, Gn, A, An, B, Bn},       // -5
        {C, D, Dn, E, En, F, Gb, G, A, An, B, Bn},       // -4
        {C, Db, D, E, En, F, Gb, G, A, An, B, Bn},       // -3
        {C, Db, D, E, En, F, Gb, G, Ab, A, B, Bn},       // -2
        {C, Db, D, Eb, E, F, Gb, G, Ab, A, B, Bn},       // -1
        {C, Cs, D, Ds, E, F, Fs, G, Gs, A, As, B},       // 0
        {C, Cs, D, Ds, E, Fn, F, G, Gs, A, As, B},       // 1
        {Cn, C, D, Ds, E, Fn, F, G, Gs, A, As, B},       // 2
        {Cn, C, D, Ds, E, Fn, F, Gn, G, A, As, B},       // 3
        {Cn, C, Dn, D, E, Fn, F, Gn, G, A, As, B},       // 4
        {Cn, C, Dn, D, E, Fn, F, Gn, G, An, A, B},       // 5
        {Cn, C, Dn, D, En, Fn, F, Gn, G, An, A, B},      // 6
        {Cn, C, Dn, D, En, Fn, F, Gn, G, An, A, Bn},     // 7
    }};
}();
constexpr Spelling KeySpelling(int key, int pitchClass) {
    return kKeySpelling[static_cast<std::size_t>(key + 7)][static_cast<std::size_t>(FloorMod(pitchClass, 12))];
}

}  // namespace lyr::pitch
