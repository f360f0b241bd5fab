/*
 * Checks how written notes are moved between keys and respelled, and how pasted notes pass from
 * one clef to another. A transposing run needs two contexts: the target derives its interval from
 * the source, both accidental memories are reset to their keys, and Respell then reads a note
 * through the source and rewrites it in place for the target. Both memories change as notes pass,
 * so notes have to come in order and both sides have to be reset at a barline. Pasting instead
 * turns a note into a pitch in one context and spells that pitch in another.
 */
#include "tools/transpose/PitchContext.h"

#include <gtest/gtest.h>

#include "tools/transpose/KeySignatureStep.h"
#include "tools/transpose/PitchTables.h"

namespace lyr {
namespace {

using namespace pitch;

// Positions in the G clef.
constexpr int kE4 = 128, kF4 = 129, kA4 = 131, kB4 = 132, kC5 = 133, kE5 = 135, kF5 = 136, kG5 = 137;

// The two contexts travel together because Respell needs both, and each keeps its own memory of
// the accidentals in the measure.
struct Sides {
    PitchContext source, target;
};

// The two sides of a run from `fromKey` to `toKey` in `mode` (the job's set-up).
Sides Prepare(int mode, int fromKey, int toKey, int direction, int value) {
    Sides s;
    s.target.key = Wrap(value);
    s.target.fromKey = s.source.fromKey = fromKey;
    s.target.toKey = s.source.toKey = toKey;
    s.target.mode = s.source.mode = mode;
    // Has to run before the resets: it can replace a key past seven by its wrapped form, in both
    // contexts, and the target's memory must start from the key that results.
    s.target.DeriveInterval(s.source, direction, value);
    s.source.ResetMemory(s.source.fromKey);
    s.target.ResetMemory(s.target.toKey);
    return s;
}

TEST(PitchContextTest, IntervalsBetweenKeys) {
    struct Case {
        // Direction 1 is up, -1 down and 2 the closest way. C to G is 7 semitones up or 5 down, so
        // the closest is -5 semitones and -3 steps. C to C# is 1 semitone on the same step; going
        // up adds an octave, 13 and 7, and going down takes one off, -11 and -7.
        int fromKey, toKey, direction, semitones, steps;
        const char* what;
    } cases[] = {
        {0, 7, 1, 13, 7, "C to C# major up: an augmented octave"},
        {0, 7, -1, -11, -7, "down: a diminished octave"},
        {0, 7, 2, 1, 0, "closest: one semitone at the same place"},
        {0, 2, 2, 2, 1, "C to D closest: a tone up"},
        {0, 1, 2, -5, -3, "C to G closest: a fourth down"},
        {0, 1, 1, 7, 4, "C to G up: a fifth up"},
        {0, 0, 1, 12, 7, "the same key up: an octave"},
        {0, 0, 2, 0, 0, "the same key closest: nothing"},
    };
    for (const Case& c : cases) {
        const Sides s = Prepare(1, c.fromKey, c.toKey, c.direction, c.toKey - c.fromKey);
        EXPECT_EQ(s.target.semitoneShift, c.semitones) << c.what;
        EXPECT_EQ(s.target.stepShift, c.steps) << c.what;
    }
}

TEST(PitchContextTest, KeysPastSevenAreWrappedByTwelveFifths) {
    Sides s = Prepare(1, 6, 9, 2, 3);
    // Nine sharps become 9 - 12 = -3, three flats. The key difference is then taken again from the
    // wrapped key, -3 - 6 = -9, and replaces the 3 passed in.
    EXPECT_EQ(s.target.toKey, -3);
    EXPECT_EQ(s.source.toKey, -3);
    EXPECT_EQ(s.target.key, -9);
    EXPECT_EQ(Wrap(9), -3);
    EXPECT_EQ(Wrap(7), 7);
    EXPECT_EQ(Wrap(-9), -9);  // flats are never wrapped
}

TEST(PitchContextTest, RespellingTable) {
    // Mode 1 moves from key to key and mode 2 by a number of half steps. In the last case C to F
    // is 5 semitones and 3 steps up, so F sharp at 129 lands on 132, the B line; F major has B
    // flat, so the natural has to be written.
    struct Case {
        int mode, fromKey, toKey, direction, value, strategy;
        WrittenNote from, to;
        const char* what;
    } cases[] = {
        {1, 0, 7, 1, 7, 1, {kC5, 0}, {kC5 + 7, 0}, "C to C# up: the key gives the sharp an octave higher"},
        {1, 0, 7, -1, 7, 1, {kC5, 0}, {kC5 - 7, 0}, "down a diminished octave"},
        {1, 0, 7, 2, 7, 1, {kC5, 0}, {kC5, 0}, "closest: the same place with the key's sharp"},
        {1, 0, 2, 0, 2, 1, {kC5, 0}, {kC5, kNatural}, "no move: C stays, against D major with a natural"},
        {2, 0, 0, 0, 1, 1, {kC5, 0}, {kC5, kSharp}, "one half step: C sharp, not D flat"},
        {2, 0, 0, 0, 1, 0, {kE4, 0}, {kE4, kSharp}, "keep line and space: E sharp"},
        {2, 0, 0, 0, 1, 1, {kE4, 0}, {kF4, 0}, "linked to the key: E sharp becomes F"},
        {1, 0, -1, 2, -1, 1, {kC5, kSharp}, {kG5, kFlat}, "a sharp in a flat key: the flat of the next letter"},
        {1, 0, 1, 2, 1, 1, {kE5, kFlat}, {kA4, kSharp}, "a flat in a sharp key: the sharp of the letter below"},
        {1, 0, -1, 2, -1, 1, {kF4, kSharp}, {kB4, kNatural}, "F# to F major: B natural"},
    };
    for (const Case& c : cases) {
        // Both contexts are made anew for each case, because a respelled note leaves its
        // accidental in their memories.
        Sides s = Prepare(c.mode, c.fromKey, c.toKey, c.direction, c.value);
        WrittenNote note = c.from;
        ASSERT_TRUE(s.target.Respell(s.source, note, c.strategy)) << c.what;
        EXPECT_EQ(note, c.to) << c.what << ": got " << note.position << "/" << int(note.code);
    }
    static_cast<void>(kF5);
}

TEST(PitchContextTest, AnAccidentalHoldsWithinTheMeasureOfBothSides) {
    Sides s = Prepare(2, 0, 0, 0, 2);  // a tone up
    WrittenNote first{kF4, kSharp};
    ASSERT_TRUE(s.target.Respell(s.source, first, 1));
    // kA4 - 1 is G4, one step below A4.
    EXPECT_EQ(first, (WrittenNote{kA4 - 1, kSharp}));  // F# -> G#
    WrittenNote again{kF4, 0};  // still F# by the measure's memory
    ASSERT_TRUE(s.target.Respell(s.source, again, 1));
    EXPECT_EQ(again, (WrittenNote{kA4 - 1, 0}));  // G#, the sharp remembered on the target side too
    // Both sides forget together. If the target alone kept its G sharp, the plain G that follows
    // would need a natural sign.
    s.source.ResetMemory(0);
    s.target.ResetMemory(0);
    WrittenNote next{kF4, 0};  // a new measure: F natural -> G
    ASSERT_TRUE(s.target.Respell(s.source, next, 1));
    EXPECT_EQ(next, (WrittenNote{kA4 - 1, 0}));
    EXPECT_EQ(s.target.Pitch(kA4 - 1), 67);
}

TEST(PitchContextTest, PositionsBeyondTheTableAreLeftAlone) {
    // The table covers positions 91 to 170, so 90 and 171 are the first ones outside. A refused
    // note has to stay exactly as it was.
    for (const int position : {0, 1, 90, 171, 200, 255}) {
        Sides s = Prepare(1, 0, 2, 2, 2);
        WrittenNote note{position, kSharp};
        EXPECT_FALSE(s.target.Respell(s.source, note, 1)) << position;
        EXPECT_EQ(note, (WrittenNote{position, kSharp})) << position;
    }
    // A shift that would carry a note at the table's edge past it.
    Sides up = Prepare(1, 0, 0, 1, 0);
    // 170 is the last position in the table. The same key upwards is an octave, 7 steps, which
    // would reach 177.
    WrittenNote top{91 + 79, 0};
    EXPECT_FALSE(up.target.Respell(up.source, top, 1));
}

TEST(PitchContextTest, UnknownClefCodesCountAsTheGClef) {
    PitchContext g, odd;
    g.clef = 1;
    odd.clef = 200;
    EXPECT_EQ(odd.IndexOf(126), g.IndexOf(126));
    EXPECT_EQ(odd.NaturalPitch(126), 60);
    odd.clef = -3;
    EXPECT_EQ(odd.NaturalPitch(126), 60);
    EXPECT_EQ(ClefStepOffset(12), 0);
    // A position read in the F clef sounds 20 semitones lower than in the G clef: 126 is middle C,
    // 60, in one and E, 40, in the other.
    EXPECT_EQ(ClefSemitoneOffset(2), -20);
}

TEST(PitchContextTest, PastePitchAndSpelling) {
    PitchContext treble, bass;
    treble.SetClefKey(1, 0);
    bass.SetClefKey(2, 0);
    // Paste pitches are counted in semitones from middle C, without a clef, which lets one context
    // read them and another spell them.
    EXPECT_EQ(treble.PastePitch({126, 0}), 0);  // middle C
    EXPECT_EQ(bass.PasteSpell(0), (WrittenNote{138, 0}));
    EXPECT_EQ(treble.PastePitch({127, kFlat}), 1);   // D flat
    bass.key = -4;
    EXPECT_EQ(bass.PasteSpell(1), (WrittenNote{139, 0}));  // D, the key's flat
    bass.key = -3;
    EXPECT_EQ(bass.PasteSpell(1), (WrittenNote{139, kFlat}));  // not in the key: written
    bass.key = 0;
    // -1 has to round down to octave -1 with B as its letter, one step under middle C at 138.
    EXPECT_EQ(bass.PasteSpell(-1), (WrittenNote{137, 0}));  // B below, floor octave
    // Position 0 is 126 steps under middle C, which is 18 octaves, so -18 * 12 = -216.
    EXPECT_EQ(treble.PastePitch({0, 0}), -216);  // far below: floor division keeps letter C
    // Unlike Wrap, pasting cuts a key of 9 to 7 and records it in overflow.
    bass.key = 9;
    EXPECT_EQ(bass.PasteSpell(6), (WrittenNote{141, 0}));  // clamped to seven sharps: F
    EXPECT_TRUE(bass.overflow);
}

TEST(KeySignatureStepTest, StepsOfSharpsAndFlats) {
    // A positive n is the nth sharp of the signature and a negative one the nth flat. Clef codes 0
    // and 11, an n of 0 and an n beyond seven give 0, meaning no position.
    struct Case {
        int clef, n, step;
    } cases[] = {{1, 1, 136}, {2, -1, 130}, {5, 7, 133}, {10, 1, 136}, {3, -7, 133}, {4, 2, 132},
                 {11, 1, 0},  {0, 1, 0},    {1, 8, 0},   {1, -8, 0},  {1, 0, 0}};
    for (const Case& c : cases) EXPECT_EQ(KeySignatureStep(c.clef, c.n), c.step) << c.clef << "," << c.n;
}

}  // namespace
}  // namespace lyr
