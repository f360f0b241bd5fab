// The voice split: end-groups to free voices, a group without a free voice
// dropped and counted, wide chords cut at their widest gap, one voice, and
// smoothing that exchanges crossing runs inside one measure only.

#include <gtest/gtest.h>

#include "midi/playback/convert/MeasureItems.h"
#include "midi/playback/convert/VoiceSplit.h"
#include "tests/midi/playback/convert/ConversionFixture.h"

namespace lyr::test {
namespace {

using VoiceSplitTest = ConversionTest;

TEST_F(VoiceSplitTest, EndGroupsGoToFreeVoices) {
    struct Case {
        const char* name;
        int voices;
        bool overlapping;
        std::vector<NoteSpec> sorted;  // start order, highest first within a start
        std::string voice0, voice1;
        int count;
        int dropped;
    } cases[] = {
        {"a high whole and a low quarter; the next quarter to the voice free again", 2, false,
         {{0, 384, 72}, {0, 96, 60}, {96, 192, 62}}, "0-384:72", "0-96:60 96-192:62", 1, 0},
        {"a third end-group finds no voice", 2, false,
         {{0, 384, 72}, {0, 192, 67}, {0, 96, 60}}, "0-384:72", "0-192:67", 1, 1},
        {"no free voice: the notes of that start are dropped", 2, false,
         {{0, 384, 72}, {0, 192, 60}, {96, 192, 64}}, "0-384:72", "0-192:60", 1, 1},
        {"a wide chord is cut at its widest gap", 2, true,
         {{0, 96, 72}, {0, 96, 64}, {0, 96, 60}}, "0-96:72", "0-96:64 0-96:60", 1, 0},
        {"a chord of one key is cut after its first note", 2, true,
         {{0, 96, 60}, {0, 96, 60}}, "0-96:60", "0-96:60", 1, 0},
        {"without overlapping notes a chord stays whole", 2, false,
         {{0, 96, 72}, {0, 96, 64}, {0, 96, 60}}, "0-96:72 0-96:64 0-96:60", "", 0, 0},
        {"one voice takes every note it can", 1, true,
         {{0, 192, 72}, {0, 192, 60}, {96, 192, 62}, {192, 288, 64}}, "0-192:72 0-192:60 192-288:64", "", 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        state.voicesPerStaff = c.voices;
        state.singleVoice = c.voices == 1 ? 1 : 0;
        state.overlappingNotes = c.overlapping ? 1 : 0;
        state.droppedNotes = 0;
        ResetVoiceChains(voices);
        MidiToScoreChain sorted;
        Fill(sorted, c.sorted);
        int count = 7;
        EXPECT_EQ(MidiToScore_SplitVoices(sorted, voices, count), 1);
        EXPECT_EQ(Draw(voices[0]), c.voice0);
        EXPECT_EQ(Draw(voices[1]), c.voice1);
        EXPECT_EQ(Draw(voices[2]), "");
        EXPECT_EQ(count, c.count);
        EXPECT_EQ(state.droppedNotes, c.dropped);
    }
}

TEST_F(VoiceSplitTest, NothingToSplitLeavesNoVoiceUsed) {
    MidiToScoreChain sorted;
    int count = 3;
    EXPECT_EQ(MidiToScore_SplitVoices(sorted, voices, count), 1);
    EXPECT_EQ(count, -1);
    EXPECT_EQ(MidiToScore_AddMeasureItems(voices, count), 0);
}

TEST_F(VoiceSplitTest, SmoothingExchangesCrossingRunsWithinTheirMeasureOnly) {
    // Measure 0: voice 0 holds a low whole note, voice 1 a higher quarter
    // entering later; measure 1 is in order.
    MidiToScoreChain sorted;
    Fill(sorted, {{0, 384, 60}, {96, 192, 72}, {384, 768, 72}, {384, 480, 60}});
    SetMeasures(2);
    int count = 0;
    MidiToScore_SplitVoices(sorted, voices, count);
    ASSERT_EQ(Draw(voices[0]), "0-384:60 384-768:72");
    ASSERT_EQ(Draw(voices[1]), "96-192:72 384-480:60");

    state.smoothVoices = 1;
    ASSERT_EQ(MidiToScore_AddMeasureItems(voices, count), 1);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(Draw(voices[0]), "|0 96-192:72 |1 384-768:72 |2");
    EXPECT_EQ(Draw(voices[1]), "|0 0-384:60 |1 384-480:60 |2");
    // Every item took its new voice.
    for (int v = 0; v < 2; ++v) {
        for (const MidiToScoreItem* item = voices[static_cast<std::size_t>(v)].GetHead(); item; item = item->next) {
            EXPECT_EQ(item->voice, v);
        }
    }
}

TEST_F(VoiceSplitTest, ChordsOfOneSpanThatCrossChangeVoices) {
    // In one measure the voices are in order overall, but their second
    // chords cross: those two change voices, the first ones stay.
    SetMeasures(1);
    Fill(voices[0], {{0, 96, 76}, {96, 192, 62}});
    Fill(voices[1], {{0, 96, 55}, {96, 192, 64}});
    int count = 1;
    state.smoothVoices = 1;
    ASSERT_EQ(MidiToScore_AddMeasureItems(voices, count), 1);
    EXPECT_EQ(Draw(voices[0]), "|0 0-96:76 96-192:64 |1");
    EXPECT_EQ(Draw(voices[1]), "|0 0-96:55 96-192:62 |1");
}

TEST_F(VoiceSplitTest, AChordHandsItsLowerPartToASilentVoice) {
    SetMeasures(2);
    state.smoothVoices = 1;
    // Measure 0: voice 1 sings later on, so the chord's part below its
    // widest gap moves down; measure 1: voice 1 is silent all through, the
    // chord stays whole.
    Fill(voices[0], {{0, 96, 72}, {0, 96, 67}, {0, 96, 60}, {384, 480, 72}, {384, 480, 60}});
    Fill(voices[1], {{192, 288, 55}});
    int count = 1;
    ASSERT_EQ(MidiToScore_AddMeasureItems(voices, count), 1);
    EXPECT_EQ(Draw(voices[0]), "|0 0-96:72 0-96:67 |1 384-480:72 384-480:60 |2");
    EXPECT_EQ(Draw(voices[1]), "|0 0-96:60 192-288:55 |1 |2");
}

TEST_F(VoiceSplitTest, ARunOfShortNotesCrossingALongOneChangesVoices) {
    // Voice 0's first two notes lie below voice 1's long note: the two
    // notes together are one run against it and change voices with it; the
    // rest of the measure is in order and stays.
    SetMeasures(1);
    state.smoothVoices = 1;
    Fill(voices[0], {{0, 96, 60}, {96, 192, 62}, {192, 384, 79}});
    Fill(voices[1], {{0, 192, 72}, {192, 384, 50}});
    int count = 1;
    ASSERT_EQ(MidiToScore_AddMeasureItems(voices, count), 1);
    EXPECT_EQ(Draw(voices[0]), "|0 0-192:72 192-384:79 |1");
    EXPECT_EQ(Draw(voices[1]), "|0 0-96:60 96-192:62 192-384:50 |1");
}

}  // namespace
}  // namespace lyr::test
