// Staff positions to keys: seven staff steps per octave, each clef with the
// semitones of its steps, the key signature's sharps and flats by pitch
// class, and the measure's memory of accidentals.

#include "midi/playback/render/NotePitch.h"

#include <algorithm>
#include <array>

#include "midi/playback/link/DrumSetKey.h"

namespace lyr {
namespace {

using StepRow = std::array<int, 7>;

// Semitones of the staff steps, step 0 at staff position 2, for clef codes
// 0 to 9 (treble, bass, mezzo-soprano, alto, tenor, treble 8va, treble 8vb, bass
// 8va, bass 8vb; code 0 is no clef).
constexpr std::array<StepRow, 10> kClefSteps = {{
    {1, 0, 1, 0, 1, 0, 1},
    {4, 5, 7, 9, 11, 12, 14},
    {-17, -15, -13, -12, -10, -8, -7},
    {-3, -1, 0, 2, 4, 5, 7},
    {-7, -5, -3, -1, 0, 2, 4},
    {-10, -8, -7, -5, -3, -1, 0},
    {16, 17, 19, 21, 23, 24, 26},
    {-8, -7, -5, -3, -1, 0, 2},
    {-5, -3, -1, 0, 2, 4, 5},
    {-29, -27, -25, -24, -22, -20, -19},
}};

// The pitch classes a key signature alters, in the order its accidentals
// are added.
constexpr std::array<int, 7> kSharpOrder = {5, 0, 7, 2, 9, 4, 11};
constexpr std::array<int, 7> kFlatOrder = {11, 4, 9, 2, 7, 0, 5};

int RememberedAlteration(int accidental) {
    switch (accidental) {
        case 0x80: return 1;
        case 0xC0: return 2;
        case 0x20: return -1;
        case 0x30: return -2;
        case 0x08: return kRememberedNatural;
        default: return 0;
    }
}

}  // namespace

int KeySignatureAlteration(int key, int pitchClass) {
    const int count = std::min(key < 0 ? -key : key, 7);
    const std::array<int, 7>& order = key < 0 ? kFlatOrder : kSharpOrder;
    const bool altered = std::find(order.begin(), order.begin() + count, pitchClass) != order.begin() + count;
    return altered ? (key < 0 ? -1 : 1) : 0;
}

int ScoreMidi_NotePitch(int position, int clef, int accidental, AccidentalMemory memory, int key) {
    const int clefCode = clef & 0x7F;
    if (clefCode == kPercussionClef) return MapDrumSetKey(position);

    // Steps below position 2 count back into the octave below (a plain
    // remainder would index before the step table).
    const int step = position - 2;
    int octave = step >= 0 ? step / 7 : -((6 - step) / 7);
    const int stepInOctave = step - 7 * octave;
    const StepRow& row = kClefSteps[clefCode < static_cast<int>(kClefSteps.size()) ? clefCode : 0];
    int semitone = row[static_cast<std::size_t>(stepInOctave)];
    while (semitone < 0) {
        --octave;
        semitone += 12;
    }
    while (semitone > 11) {
        ++octave;
        semitone -= 12;
    }

    const int natural = (semitone + 12 * octave - 156) & 0x7F;
    std::int8_t& remembered = memory[static_cast<std::size_t>(natural)];
    if (const int written = RememberedAlteration(accidental)) remembered = static_cast<std::int8_t>(written);

    int alteration = KeySignatureAlteration(key, semitone);
    if (remembered != 0) alteration = remembered == kRememberedNatural ? 0 : remembered;
    return (natural + alteration) & 0x7F;
}

}  // namespace lyr
