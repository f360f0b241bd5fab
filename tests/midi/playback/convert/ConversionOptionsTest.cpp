// The rules of the conversion's options: the opening state, the two quanta
// kept of one kind with the note-on quantum the finer, None, the modes, and
// the choices copied into a conversion.

#include <gtest/gtest.h>

#include "midi/playback/convert/ConversionOptions.h"
#include "midi/playback/convert/MidiToScoreState.h"

namespace lyr::test {
namespace {

// Positions in the quantum list, not divisors: QuantumDivisor turns 4 into 8 and 5 into 24. A
// higher index is finer only within one kind. Across kinds the order breaks: with a whole note of
// 384, index 5 gives 16 ticks but index 6 gives 24.
constexpr int k1_8 = 4, k1_8T = 5, k1_16 = 6, k1_16T = 7, k1_32 = 8, k1_32T = 9;

// Init gets a voice count of 3, while maximumVoices holds it zero-based, hence the expected 2. The
// model writes through to the choices it was built on, so the tests read results straight from
// `choices`.
TEST(ConversionOptionsTest, OpensOnSixteenthsNoteOffJustifyAndAuto) {
    for (bool single : {false, true}) {
        ConversionChoices choices;
        choices.singleTrack = single;
        ConversionOptionsModel model(choices);
        model.Init(3);
        EXPECT_EQ(choices.noteOnQuantum, k1_16);
        EXPECT_EQ(choices.noteDurationQuantum, k1_16);
        EXPECT_EQ(choices.noteOffMode, 0);
        EXPECT_STREQ(model.DurationLabel(), "NoteOff");
        EXPECT_EQ(choices.durationAdjust, 2);
        // The duration adjustment already holds a value here, but it can only be changed once the
        // note-off mode is 1.
        EXPECT_FALSE(model.AdjustEnabled());
        EXPECT_EQ(choices.interpretTuplets, 0);
        EXPECT_EQ(choices.none, 0);
        EXPECT_EQ(choices.maximumVoices, 2);
        EXPECT_EQ(choices.measuresPerSystem, 0);
        EXPECT_EQ(choices.systemsPerPage, 0);
        // By MIDI Channel: on and offered for one track only.
        EXPECT_EQ(choices.byMidiChannel, single ? 1 : 0);
        EXPECT_EQ(model.ByMidiChannelEnabled(), single);
    }
}

TEST(ConversionOptionsTest, TheQuantaStayOfOneKindAndTheNoteOnFiner) {
    // When the kinds differ, the quantum the user did not touch moves to the chosen kind. Going
    // from triplet to plain it drops one index: 7 becomes 6 in the second case, and 9 becomes 8 in
    // the sixth. After that the note-on index must not be below the duration index, so a duration
    // of 8 against a note-on of 6 lifts the note-on to 8. Index 0 stands outside this ordering and
    // sets both quanta to 0.
    const struct {
        const char* name;
        bool noteOn;  // which combo the user changes
        int from[2];  // note-on, duration before
        int chosen;
        int to[2];
        int tuplets;
        int none;
    } cases[] = {
        {"1/8 triplet for the note-on", true, {k1_16, k1_16}, k1_8T, {k1_8T, k1_8T}, 1, 0},
        {"a plain note-on after triplets", true, {k1_16T, k1_16T}, k1_32, {k1_32, k1_16}, 0, 0},
        {"a coarser note-on takes the duration along", true, {k1_16, k1_16}, k1_8, {k1_8, k1_8}, 0, 0},
        {"a finer note-on leaves the duration", true, {k1_16, k1_16}, k1_32, {k1_32, k1_16}, 0, 0},
        {"a triplet duration", false, {k1_16, k1_16}, k1_32T, {k1_32T, k1_32T}, 1, 0},
        {"a plain duration after triplets", false, {k1_32T, k1_32T}, k1_8, {k1_32, k1_8}, 0, 0},
        {"a finer duration takes the note-on along", false, {k1_16, k1_16}, k1_32, {k1_32, k1_32}, 0, 0},
        {"1/128 note-on is None", true, {k1_16, k1_16}, 0, {0, 0}, 0, 1},
        {"1/128 duration is None", false, {k1_16, k1_8}, 0, {0, 0}, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ConversionChoices choices;
        ConversionOptionsModel model(choices);
        model.Init(2);
        // The starting pair is written directly, so no handler adjusts it, and only after Init,
        // which would put both back to sixteenths.
        choices.noteOnQuantum = c.from[0];
        choices.noteDurationQuantum = c.from[1];
        if (c.noteOn) model.SetNoteOnQuantum(c.chosen);
        else model.SetNoteDurationQuantum(c.chosen);
        EXPECT_EQ(choices.noteOnQuantum, c.to[0]);
        EXPECT_EQ(choices.noteDurationQuantum, c.to[1]);
        EXPECT_EQ(choices.interpretTuplets, c.tuplets);
        EXPECT_EQ(choices.none, c.none);
        EXPECT_EQ(model.QuantaEnabled(), c.none == 0);
    }
}

// (A triplet note-on over a duration of 1/4 or coarser, which has no
// triplet, ends plain: the handlers settle on the kind of the duration.)
TEST(ConversionOptionsTest, EveryChoiceEndsWithQuantaOfOneKindTheNoteOnNotCoarser) {
    // Starts at 1 because index 0 is None and has no place in the ordering. The loops keep only
    // starting pairs that already obey the rule: 21 plain and 6 triplet ones, each tried with nine
    // choices on both combos.
    for (int onset = 1; onset < 10; ++onset) {
        for (int duration = 1; duration <= onset; ++duration) {
            if (ConversionOptionsModel::IsTripletQuantum(onset) != ConversionOptionsModel::IsTripletQuantum(duration)) {
                continue;
            }
            for (int chosen = 1; chosen < 10; ++chosen) {
                for (bool noteOn : {true, false}) {
                    ConversionChoices choices;
                    ConversionOptionsModel model(choices);
                    model.Init(2);
                    choices.noteOnQuantum = onset;
                    choices.noteDurationQuantum = duration;
                    if (noteOn) model.SetNoteOnQuantum(chosen);
                    else model.SetNoteDurationQuantum(chosen);
                    SCOPED_TRACE(testing::Message() << onset << ' ' << duration << (noteOn ? " on " : " duration ") << chosen);
                    EXPECT_EQ(ConversionOptionsModel::IsTripletQuantum(choices.noteOnQuantum),
                              ConversionOptionsModel::IsTripletQuantum(choices.noteDurationQuantum));
                    // Comparing indices is meaningful here because both quanta are expected to be
                    // of one kind.
                    EXPECT_GE(choices.noteOnQuantum, choices.noteDurationQuantum);
                }
            }
        }
    }
}

// None overrides the mode without changing it: the adjustment is disabled while None is on,
// although the note-off mode is still 1, and comes back when None is cleared.
TEST(ConversionOptionsTest, NoneAndTheModes) {
    ConversionChoices choices;
    ConversionOptionsModel model(choices);
    model.Init(2);
    model.SetNoteOffMode(1);
    EXPECT_TRUE(model.AdjustEnabled());
    EXPECT_STREQ(model.DurationLabel(), "NoteDuration");
    model.SetDurationAdjust(0);
    EXPECT_EQ(choices.durationAdjust, 0);
    model.SetNone(true);
    EXPECT_EQ(choices.noteOnQuantum, 0);
    EXPECT_EQ(choices.noteDurationQuantum, 0);
    EXPECT_FALSE(model.QuantaEnabled());
    EXPECT_FALSE(model.AdjustEnabled());
    model.SetNone(false);
    // Clearing None has to give both quanta a nonzero index again, since 0 is what marks None.
    EXPECT_EQ(choices.noteOnQuantum, k1_16);
    EXPECT_EQ(choices.noteDurationQuantum, k1_16);
    EXPECT_TRUE(model.AdjustEnabled());  // the mode is kept
}

// Each triplet divisor is three times the plain one just before it, such as 48 after 16, so
// divisibility by 3 identifies the triplets. An index outside 0 to 9 falls back to 16.
TEST(ConversionOptionsTest, QuantumDivisors) {
    const int expected[] = {128, 1, 2, 4, 8, 24, 16, 48, 32, 96};
    for (int index = 0; index < 10; ++index) EXPECT_EQ(QuantumDivisor(index), expected[index]) << index;
    EXPECT_EQ(QuantumDivisor(-1), 16);
    EXPECT_EQ(QuantumDivisor(10), 16);
    for (int index = 0; index < 10; ++index) {
        EXPECT_EQ(ConversionOptionsModel::IsTripletQuantum(index), expected[index] % 3 == 0) << index;
    }
}

TEST(ConversionOptionsTest, AcceptedChoicesSetTheConversion) {
    MidiToScoreState state(4);
    // The grids are worked out from the whole note, so it must be set before the choices are
    // applied.
    state.wholeNote = 384;
    ConversionChoices choices;
    ConversionOptionsModel model(choices);
    model.Init(2);
    model.SetNoteOnQuantum(k1_8T);
    model.SetNoteOffMode(1);
    model.SetDurationAdjust(1);
    // Zero-based, so 0 asks for one voice and also turns on singleVoice.
    choices.maximumVoices = 0;
    choices.measuresPerSystem = 4;
    choices.smoothVoices = 1;
    ApplyConversionChoices(choices, state);
    EXPECT_EQ(state.onsetDivisor, 24);
    EXPECT_EQ(state.onsetGrid, 16);
    // Only the note-on quantum was chosen. The duration grid is 16 as well, 384 / 24, because the
    // triplet note-on took the duration with it.
    EXPECT_EQ(state.durationGrid, 16);
    EXPECT_EQ(state.interpretTuplets, 1);
    EXPECT_EQ(state.quantisationMode, MidiToScoreState::kNoteOnDuration);
    EXPECT_EQ(state.durationAdjust, 1);
    EXPECT_EQ(state.voicesPerStaff, 1);
    EXPECT_EQ(state.singleVoice, 1);
    EXPECT_EQ(state.measuresPerSystem, 4);
    EXPECT_EQ(state.systemsPerPage, 0);
    EXPECT_EQ(state.smoothVoices, 1);
    // The voices are remembered; out of range they read as 2.
    EXPECT_EQ(GetVoicesPerStaff(), 1);
    // The remembered count lives outside the conversion state and outlasts this test. Ending on an
    // out-of-range value makes later reads give 2 until another count is set.
    SetVoicesPerStaff(9);
    EXPECT_EQ(GetVoicesPerStaff(), 2);
}

// The argument is a bit mask with one bit per channel, and bit 9 is the drum channel. 0x203 has
// bits 0, 1 and 9 set, so two remain. 0x1FFFF also sets bit 16, which is not counted: 16 channels
// less the drums give 15.
TEST(ConversionOptionsTest, MelodicChannelsLeaveTheDrumsOut) {
    EXPECT_EQ(CountMelodicChannels(0), 0);
    EXPECT_EQ(CountMelodicChannels(0x200), 0);
    EXPECT_EQ(CountMelodicChannels(0x203), 2);
    EXPECT_EQ(CountMelodicChannels(0x1FFFF), 15);
}

// An empty slot still hands out an object that can be called; its Run answers as Cancel does and
// leaves the choices untouched. This relies on no other test leaving its dialog installed.
TEST(ConversionOptionsTest, WithoutAnInstalledDialogTheOptionsAreCancelled) {
    ConversionChoices choices;
    choices.smoothVoices = 1;
    EXPECT_FALSE(ConversionOptionsSlot().IsInstalled());
    EXPECT_FALSE(ConversionOptionsSlot().Get()->Run(choices));
    EXPECT_EQ(choices.smoothVoices, 1);
}

}  // namespace
}  // namespace lyr::test
