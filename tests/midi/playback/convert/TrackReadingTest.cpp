// Reading a track into work items: notes ordered by start and pitch however
// many start together, a note on key 0 read like any other, quantising in
// every mode, zero-length notes dropped, lyrics, and the clef.

#include <gtest/gtest.h>

#include <algorithm>

#include "midi/playback/convert/TrackReading.h"
#include "tests/midi/playback/convert/ConversionFixture.h"

namespace lyr::test {
namespace {

using TrackReadingTest = ConversionTest;

TEST_F(TrackReadingTest, NotesStartingTogetherAreOrderedHighestFirstAndNoneIsLost) {
    ReadSong("reading.mid");
    int count = 0;
    ASSERT_EQ(MidiToScore_ReadTrack(*song.GetTrack(1), kAllChannels, voices, count), 1);
    // Read 60, 67, 64: one chord, highest first.
    EXPECT_EQ(Draw(voices[0]), "|0 0-96:67 0-96:64 0-96:60 |1 |2 |3 |4");
    EXPECT_EQ(count, 1);

    // Ninety notes at one tick all stay, from the highest down.
    song.Clear();
    ReadSong("ninety.mid");
    ResetVoiceChains(voices);
    ASSERT_EQ(MidiToScore_ReadTrack(*song.GetTrack(1), kAllChannels, voices, count), 1);
    std::vector<int> keys;
    for (const MidiToScoreItem* item = voices[0].GetHead(); item; item = item->next) {
        if (item->IsNote()) keys.push_back(item->Pitch());
    }
    ASSERT_EQ(keys.size(), 90u);
    EXPECT_EQ(keys.front(), 109);
    EXPECT_EQ(keys.back(), 20);
    EXPECT_TRUE(std::is_sorted(keys.rbegin(), keys.rend()));
}

TEST_F(TrackReadingTest, MoveSortedGroupsKeepsEveryGroupWhole) {
    MidiToScoreChain raw;
    std::vector<NoteSpec> notes;
    for (int key = 20; key < 110; ++key) notes.push_back({0, 96, key});
    notes.push_back({96, 192, 40});
    notes.push_back({96, 192, 50});
    Fill(raw, notes);
    MidiToScoreChain sorted;
    MidiToScore_MoveSortedGroups(raw, sorted);
    EXPECT_EQ(raw.GetHead(), nullptr);
    int count = 0;
    int previous = 128;
    const MidiToScoreItem* item = sorted.GetHead();
    for (; item && item->StartTime() == 0; item = item->next, ++count) {
        EXPECT_LT(item->Pitch(), previous);
        previous = item->Pitch();
    }
    EXPECT_EQ(count, 90);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Pitch(), 50);
}

TEST_F(TrackReadingTest, AKeyZeroNoteIsReadAndTheTrackGoesOn) {
    ReadSong("reading.mid");
    int count = 0;
    ASSERT_EQ(MidiToScore_ReadTrack(*song.GetTrack(2), kAllChannels, voices, count), 1);
    // Key 0 from 0; 62 read at 23 lands on the 16th line at 24 (in voice 1:
    // voice 0 still sounds).
    EXPECT_EQ(Draw(voices[0]), "|0 0-96:0 |1 |2 |3 |4");
    EXPECT_EQ(Draw(voices[1]), "|0 24-96:62 |1 |2 |3 |4");
}

TEST_F(TrackReadingTest, QuantisingFollowsModeAdjustAndTuplets) {
    // A note read from 10 to 86; whole note 384, 16th grids (tuplets: 1/8
    // triplets, grids of 16 doubled to 32).
    struct Case {
        int mode;
        int adjust;
        bool tuplets;
        std::int32_t start, end;
    } cases[] = {
        {1, 0, false, 0, 96}, {1, 1, false, 0, 96}, {1, 2, false, 0, 96},  // nearest 16th, adjust unused
        {1, 0, true, 0, 96},  {1, 1, true, 0, 96},  {1, 2, true, 0, 96},   // length rounded up to 32
        {2, 0, false, 0, 72}, {2, 1, false, 0, 96}, {2, 2, false, 0, 96},  // 86 from the new start
        {2, 0, true, 0, 64},  {2, 1, true, 0, 96},  {2, 2, true, 0, 96},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " adjust " << c.adjust << " tuplets " << c.tuplets);
        state.quantisationMode = c.mode;
        state.durationAdjust = c.adjust;
        state.interpretTuplets = c.tuplets ? 1 : 0;
        state.onsetGrid = state.durationGrid = c.tuplets ? 16 : 24;
        MidiToScoreChain chain;
        Fill(chain, {{10, 86, 60}, {200, 300, 62}});
        MidiToScore_Quantize(chain);
        ASSERT_NE(chain.GetHead(), nullptr);
        EXPECT_EQ(chain.GetHead()->StartTime(), c.start);
        EXPECT_EQ(chain.GetHead()->EndTime(), c.end);
    }
}

TEST_F(TrackReadingTest, ANoteQuantisedToNoLengthIsDroppedUnlessItIsTheLast) {
    MidiToScoreChain chain;
    Fill(chain, {{0, 5, 60}, {96, 192, 62}, {300, 305, 64}});
    MidiToScore_Quantize(chain);
    EXPECT_EQ(Draw(chain), "96-192:62 312-312:64");
}

TEST_F(TrackReadingTest, AZeroGridLeavesTheNotesAsTheyWere) {
    for (const bool tuplets : {false, true}) {
        SCOPED_TRACE(tuplets ? "tuplets" : "no tuplets");
        state.quantisationMode = 2;
        state.durationAdjust = 1;
        state.interpretTuplets = tuplets ? 1 : 0;
        state.onsetGrid = state.durationGrid = 0;
        MidiToScoreChain chain;
        Fill(chain, {{35, 36, 60}, {60, 70, 62}});
        MidiToScore_Quantize(chain);
        EXPECT_EQ(Draw(chain), "35-36:60 60-70:62");
    }
}

TEST_F(TrackReadingTest, LyricsKeepTheirWholeTextAndSyllableKind) {
    ReadSong("reading.mid");
    state.voicesPerStaff = 1;
    int count = 0;
    ASSERT_EQ(MidiToScore_ReadTrack(*song.GetTrack(3), kAllChannels, voices, count), 1);
    std::vector<std::pair<std::string, int>> lyrics;
    for (const MidiToScoreItem* item = voices[0].GetHead(); item; item = item->next) {
        if (item->IsNote()) lyrics.emplace_back(item->lyric, item->syllableFlags);
    }
    const std::vector<std::pair<std::string, int>> expected = {
        {"la", 13},     // a word's end: (13 & ~2) | 0x0D
        {"_", 15},      // an extender
        {"hello", 14},  // a hyphen follows: the whole text, not its first four letters
    };
    EXPECT_EQ(lyrics, expected);
}

TEST_F(TrackReadingTest, TheClefIsTheOneNearerTheAverageKey) {
    struct Case {
        std::vector<NoteSpec> notes;
        int clef;
    } cases[] = {
        {{}, MidiToScoreState::kTreble},
        {{{0, 96, 60}}, MidiToScoreState::kBass},  // as near to both: bass
        {{{0, 96, 59}, {96, 192, 63}}, MidiToScoreState::kTreble},  // average 61
        {{{0, 96, 55}, {96, 192, 66}}, MidiToScoreState::kBass},    // average 60 (integer)
    };
    for (const Case& c : cases) {
        MidiToScoreChain chain;
        Fill(chain, c.notes);
        EXPECT_EQ(MidiToScore_ChooseClef(chain), c.clef) << c.notes.size();
    }
}

}  // namespace
}  // namespace lyr::test
