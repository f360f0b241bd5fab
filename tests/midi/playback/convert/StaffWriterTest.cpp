// Where the staff writer puts a MIDI key on the staff and which accidental
// it writes, in the key and clef in force, measure by measure.

#include <gtest/gtest.h>

#include "midi/playback/convert/StaffWriter.h"
#include "tests/midi/playback/convert/ConversionFixture.h"

namespace lyr::test {
namespace {

class StaffWriterTest : public ConversionTest {};

TEST_F(StaffWriterTest, KeysLieOnTheStaffInHalfSpacesBelowTheTopLineWithTheirAccidentals) {
    struct Case {
        const char* name;
        int clef;
        int key;  // sharps positive
        std::vector<int> keys;
        // Diatonic steps down from the top line, negative above it. On a treble staff the top line
        // is key 77, so middle C (60) lies ten steps lower; 123, written as D sharp, gives -26,
        // where E flat would give -27.
        std::vector<int> halfSpaces;
        // 128 writes a sharp, 32 a flat, 8 a natural; 0 writes nothing because the key signature
        // or an earlier note in the measure already covers it.
        std::vector<int> accidentals;
    };
    const Case cases[] = {
        {"middle C and D on a treble staff", MidiToScoreState::kTreble, 0, {60, 62}, {10, 9}, {0, 0}},
        {"C major: the black keys as sharps, once a measure", MidiToScoreState::kTreble, 0, {61, 61, 60}, {10, 10, 10},
         {128, 0, 8}},
        {"G major: F sharp, F, F sharp", MidiToScoreState::kTreble, 1, {66, 65, 66}, {7, 7, 7}, {0, 8, 128}},
        {"F major: B flat in the key, G flat", MidiToScoreState::kTreble, -1, {70, 66}, {4, 6}, {0, 32}},
        {"bass clef: C below middle C", MidiToScoreState::kBass, 0, {48, 43}, {5, 8}, {0, 0}},
        {"the top keys are spelled as in C major", MidiToScoreState::kTreble, -2, {123}, {-26}, {128}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        state.clef = c.clef;
        state.keyInForce = c.key;
        // Accidentals are remembered from call to call, which is why the second 61 yields 0 and
        // the 60 after it a natural. Each case therefore starts like a new measure.
        MidiToScore_ResetAccidentals(c.key);
        std::vector<int> halfSpaces;
        std::vector<int> accidentals;
        for (const int key : c.keys) {
            // -1 matches no expected code, so a call that leaves the accidental unset fails the
            // comparison.
            int accidental = -1;
            halfSpaces.push_back(MidiToScore_PitchToStaff(accidental, key) / state.halfSpace);
            accidentals.push_back(accidental);
        }
        EXPECT_EQ(halfSpaces, c.halfSpaces);
        EXPECT_EQ(accidentals, c.accidentals);
    }
}

TEST_F(StaffWriterTest, AnUpbeatCompletedByTheLastMeasureTakesTheMeterOfTheMeasuresBetween) {
    // 1/4, 3/4, 3/4, 2/4 at 96 a quarter.
    table.RemoveAll(false);
    // Start and length come first, the meter last, its denominator as a power of two: 2 means 4.
    table.SetAt(CMeasureEvent(0, 96, 192, 1, 2));
    table.SetAt(CMeasureEvent(96, 288, 192, 3, 2));
    table.SetAt(CMeasureEvent(384, 288, 192, 3, 2));
    table.SetAt(CMeasureEvent(672, 192, 192, 2, 2));
    state.measureCount = 4;
    // The outer measures last 96 + 192 = 288 ticks together, one full 3/4 measure, so they report
    // 3/4 too.
    for (const int m : {0, 1, 2, 3}) {
        const WrittenMeter meter = MidiToScore_MeterOfMeasure(m);
        EXPECT_EQ(meter.numerator, 3) << m;
        EXPECT_EQ(meter.denominator, 4) << m;
    }
    // A last measure of one beat does not complete an upbeat of one.
    table.SetAt(CMeasureEvent(672, 96, 192, 1, 2), 3);
    // Now 96 + 96 = 192 falls short of 288, and both outer measures keep their own 1/4.
    EXPECT_EQ(MidiToScore_MeterOfMeasure(0).numerator, 1);
    EXPECT_EQ(MidiToScore_MeterOfMeasure(3).numerator, 1);
}

}  // namespace
}  // namespace lyr::test
