// Written notes to keys: clefs, key signatures, the measure's memory of
// accidentals and the drum set of a percussion staff.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "midi/playback/render/NotePitch.h"

namespace lyr::test {
namespace {

// Feeds staff positions to ScoreMidi_NotePitch and compares the MIDI keys it returns, with middle
// C as 60. The fixture hands one accidental memory to its calls, so a written accidental changes
// what later calls in the same test return; filling the memory with zeros plays the part of a new
// measure. Clefs 0 to 9 go by steps and clef 10 by drum slots, and key signatures count sharps as
// positive and flats as negative.
struct PitchCase {
    const char* name;
    int position;
    int clef;
    int key;
    int expected;
};

class NotePitchTest : public ::testing::Test {
protected:
    int Pitch(int position, int clef, int accidental = 0, int key = 0) {
        return ScoreMidi_NotePitch(position, clef, accidental, memory, key);
    }
    // GoogleTest makes a fresh fixture for each test, so this starts as zeros, which mean that no
    // accidental was written yet.
    std::array<std::int8_t, 128> memory{};
};

TEST_F(NotePitchTest, ClefsAndKeySignaturesGiveTheWrittenKey) {
    // Position 128 is the bottom line of a five-line staff, 136 its top line.
    const PitchCase cases[] = {
        {"treble bottom line E4", 128, 1, 0, 64},
        {"treble first space F4", 129, 1, 0, 65},
        {"treble an octave up E5", 135, 1, 0, 76},
        {"bass bottom line G2", 128, 2, 0, 43},
        {"mezzo-soprano bottom line A3", 128, 3, 0, 57},
        {"alto bottom line F3", 128, 4, 0, 53},
        {"tenor bottom line D3", 128, 5, 0, 50},
        {"treble 8va bottom line E5", 128, 6, 0, 76},
        {"treble 8vb bottom line E3", 128, 7, 0, 52},
        {"bass 8va bottom line G3", 128, 8, 0, 55},
        {"bass 8vb bottom line G1", 128, 9, 0, 31},
        {"clef with its high bit", 128, 0x81, 0, 64},
        {"G major sharpens F5", 136, 1, 1, 78},
        {"G major leaves E5", 135, 1, 1, 76},
        {"F major flattens B4", 132, 1, -1, 70},
        {"two flats flatten E5", 135, 1, -2, 75},
        {"six flats leave F4", 129, 1, -6, 65},
        {"seven flats flatten F4", 129, 1, -7, 64},
        {"seven sharps sharpen E4", 128, 1, 7, 65},
        {"a key beyond seven counts as seven", 128, 1, 9, 65},
    };
    for (const PitchCase& c : cases) {
        memory.fill(0);
        // F major shows the sum: position 132 is B4, key 71, and the one flat makes it 70.
        EXPECT_EQ(Pitch(c.position, c.clef, 0, c.key), c.expected) << c.name;
    }
}

TEST_F(NotePitchTest, WrittenAccidentalsLastForTheirKeyInTheMeasure) {
    constexpr int kF5 = 136;
    constexpr int kF4 = 129;
    EXPECT_EQ(Pitch(kF5, 1, 0x80), 78) << "F sharp";
    EXPECT_EQ(Pitch(kF5, 1), 78) << "a later F of that octave stays sharp";
    EXPECT_EQ(Pitch(kF4, 1), 65) << "the F an octave down does not";
    EXPECT_EQ(Pitch(kF5, 1, 0x08), 77) << "natural";
    EXPECT_EQ(Pitch(kF5, 1), 77) << "a later F stays natural";
    EXPECT_EQ(Pitch(kF5, 1, 0x04), 77) << "a code that is no accidental changes nothing";

    memory.fill(0);
    EXPECT_EQ(Pitch(kF5, 1, 0x08, 1), 77) << "a natural cancels the key signature";
    // The key signature alone would give 78, so a natural has to be remembered as something other
    // than an untouched entry.
    EXPECT_EQ(Pitch(kF5, 1, 0, 1), 77) << "for the rest of the measure";

    memory.fill(0);
    // Each new accidental replaces the one before it instead of adding to it: 77 + 2, then 77 - 2,
    // then 77 - 1.
    EXPECT_EQ(Pitch(kF5, 1, 0xC0), 79) << "double sharp";
    EXPECT_EQ(Pitch(kF5, 1, 0x30), 75) << "double flat";
    EXPECT_EQ(Pitch(kF5, 1, 0x20), 76) << "flat";
    EXPECT_EQ(Pitch(kF5, 1, 0, 1), 76) << "the memory wins over the key signature";
}

TEST_F(NotePitchTest, EveryPositionIsAnOctaveBelowTheOneSevenStepsUp) {
    // Also below staff position 2, where the steps count back into the
    // octave below: no position reads outside the clef's steps.
    for (int clef = 0; clef <= 9; ++clef) {
        for (int position = 0; position + 7 < 256; ++position) {
            memory.fill(0);
            const int low = Pitch(position, clef);
            const int high = Pitch(position + 7, clef);
            // Taken modulo 128, so a high key that wrapped around still counts: 4 - 120 = -116,
            // whose low seven bits are 12.
            ASSERT_EQ((high - low) & 0x7F, 12) << "clef " << clef << " position " << position;
        }
    }
}

TEST_F(NotePitchTest, PercussionStaffTakesTheDrumSetKey) {
    EXPECT_EQ(Pitch(120, 10), 36) << "the first drum slot's default note";
    EXPECT_EQ(Pitch(144, 10), 81) << "the last";
    // Drum keys do not follow from counting steps: eight positions above the slot of key 36 would
    // be 44, yet this one holds 46.
    EXPECT_EQ(Pitch(128, 10), 46);
    EXPECT_EQ(Pitch(64, 10), 0) << "a position outside the drum slots";
}

}  // namespace
}  // namespace lyr::test
