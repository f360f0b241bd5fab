/*
 * Plays one ornamented note as a run of shorter notes. The ornament bits decide the neighbouring
 * pitches, how many notes are played and into how many parts the chord's duration is divided. A
 * loop then copies the caller's request for each note, changes pitch, time and ties, and adds it
 * to the song. Neighbour pitches go through the same accidental memory as written notes, so the
 * run depends on what the measure has altered so far.
 */
#include "midi/playback/render/OrnamentStep.h"

#include <algorithm>
#include <bit>

#include "midi/playback/render/NotePitch.h"

namespace lyr {
namespace {

constexpr int kOrnamentKinds = 0xE0;
// The accidental kind (bits 1-2 of the voice's ornament byte) of the
// auxiliary note, as the accidental code of a note record.
constexpr int kAccidentalKindMask = 0x06;

int AuxiliaryAccidental(int voiceByte) {
    switch (voiceByte & kAccidentalKindMask) {
    case 2: return 0x80;  // sharp
    case 4: return 0x20;  // flat
    case 6: return 0x08;  // natural
    default: return 0;
    }
}

// The tremolo's unit, a stroke's worth of the note: 24, 12, 6 or 3 ticks
// (rates 0..3) in renderer units.
std::int32_t TremoloUnit(int rate) { return (1536 >> (rate + 6)) * kRenderUnit; }

}  // namespace

int ScoreMidi_TrillCount(std::int32_t ticks, int rate) {
    // The bit width sorts lengths by powers of two: 480 gives e = 0, 240 gives 1 and 120 gives 2,
    // while 512 and up make e negative and reach the default cases.
    const int e = 9 - std::bit_width(static_cast<std::uint32_t>(std::max<std::int32_t>(ticks, 0)));
    rate &= 0xFF;
    if (rate < 64) {
        switch (e) {
        case 0: return 12;
        case 1: return 8;
        case 2: case 3: case 4: return 4;
        case 5: case 6: case 7: return 2;
        default: return 1;
        }
    }
    if (rate < 128) return std::max(rate & 0x3F, 1);
    if (rate < 192) {
        const int n = rate & 0x3F;
        // The count in the low six bits applies to e = 2 and follows the length: 6 becomes 24 at
        // 480 ticks, 12 at 240, 6 at 120 and 3 at 60.
        const int scaled = e == 0 ? 4 * n : e == 1 ? 2 * n : e >= 2 && e <= 7 ? n >> (e - 2) : n;
        return std::max(scaled, 1);
    }
    return 1;
}

int ScoreMidi_EmitOrnaments(const ScoreMidiContext& ctx, const ChordEmission& chord, int ornament,
                            const ScoreNote& note, const OrnamentSpelling& spelling) {
    const int voice = chord.voice & 3;
    const int voiceByte = chord.ornamentBytes ? (*chord.ornamentBytes)[static_cast<std::size_t>(voice)] : 0;
    const int rate = chord.trillRates ? (*chord.trillRates)[static_cast<std::size_t>(voice)] : 0;
    const int t = ornament & 0xE8;
    const bool trill = (t & kOrnamentTrill) != 0;
    const bool trillUp = trill && ctx.trillsUp;
    const int main = static_cast<int>(note.pitch & 0xFF);

    // The auxiliary notes a staff step below and above, altered by the
    // ornament's accidental or else as the measure's accidentals and key say.
    const int accidental = AuxiliaryAccidental(voiceByte);
    const AccidentalMemory memory(chord.memory, 128);
    const int kind = t & kOrnamentKinds;
    int lower = main;
    if (t != kOrnamentMordent && t != kOrnamentTremolo)
        lower = ScoreMidi_NotePitch(spelling.step - 1, spelling.clef, accidental, memory, spelling.key);
    int upper = lower;
    if (kind == kOrnamentTurn || kind == kOrnamentMordent || trillUp)
        upper = ScoreMidi_NotePitch(spelling.step + 1, spelling.clef, accidental, memory, spelling.key);
    // A trill alternates with the lower slot at its second note, so an upward trill needs the
    // upper pitch in both.
    if (trillUp) lower = upper;

    const std::int32_t duration = TimeValue(chord.duration);
    int count = 1;
    int divisions = 1;
    if (trill) {
        count = divisions = ScoreMidi_TrillCount(static_cast<std::int32_t>(note.duration), rate);
    } else if (kind == kOrnamentTurn) {
        count = divisions = 5;
    } else if ((t & kOrnamentMordent) && !(t & kOrnamentInvertedMordent)) {
        // Three notes reach only the lower slot, so the upper pitch is moved there.
        lower = upper;
        count = 3;
        divisions = 8;
    } else if ((t & kOrnamentInvertedMordent) && !(t & kOrnamentMordent)) {
        count = 3;
        divisions = 8;
    } else if (kind == kOrnamentTremolo) {
        // The rate is in the stem's flags; the code has it masked away.
        const std::int32_t unit = TremoloUnit((chord.ornament >> 1) & 3);
        // The quarter unit added lets a slightly short note keep its last stroke: at rate 0, 90
        // ticks give (90 + 6) / 24 = 4 strokes.
        count = divisions = std::max<std::int32_t>((duration + unit / 4) / unit, 1);
    }

    std::int32_t each = RenderTicks(chord.start + duration / divisions) - RenderTicks(chord.start);
    // Leaves a quarter of each stroke silent, so repeats of one pitch stay apart.
    if (t == kOrnamentTremolo) each = each * 3 / 4;
    const bool longLast = t == kOrnamentInvertedMordent || t == kOrnamentMordent;

    int added = 0;
    for (int i = 0; i < count; ++i) {
        ScoreNote played = note;
        // Even notes play the main pitch, so a turn runs main, lower, main, upper, main.
        played.pitch = (note.pitch & ~0xFFu) |
                       static_cast<std::uint32_t>(i % 2 == 0 ? main : (i & 2) == 0 ? lower : upper);
        // Computed from the whole duration each time, so rounding does not build up over a long
        // run.
        played.offset = RenderTicks(chord.start + static_cast<std::int32_t>(std::int64_t{i} * duration / divisions));
        // The three notes of a mordent last one, one and six eighths of the duration, which fills
        // it.
        played.duration = static_cast<std::uint32_t>(std::max(longLast && i == count - 1 ? 6 * each : each, 0));
        played.tieOut = i == 0 && note.tieOut;
        played.tieIn = i == count - 1 && note.tieIn;
        added += ScoreMidi_AddNote(ctx.header, ctx.data, chord.scorePart, chord.part, chord.opening, chord.closing,
                                   played);
    }
    return added;
}

}  // namespace lyr
