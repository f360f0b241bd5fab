// Measures, rests and note values: notes tied over barlines and beat
// lines, rests only where a voice has notes, chord members, remainders
// split off or dropped, and the classification of lengths.

#include <gtest/gtest.h>

#include "midi/playback/convert/MeasureItems.h"
#include "tests/midi/playback/convert/ConversionFixture.h"

namespace lyr::test {
namespace {

using MeasureItemsTest = ConversionTest;

// Puts the notes into voice 0 (and `second` into voice 1), cuts them into
// measures and fills the rests.
void Convert(VoiceChains& voices, const std::vector<NoteSpec>& first, const std::vector<NoteSpec>& second = {}) {
    Fill(voices[0], first);
    Fill(voices[1], second);
    int count = second.empty() ? 0 : 1;
    ASSERT_EQ(MidiToScore_AddMeasureItems(voices, count), 1);
    ASSERT_EQ(MidiToScore_FillRests(voices, count), 1);
}

TEST_F(MeasureItemsTest, NotesAreTiedOverBarlinesAndRestsFillOnlyVoicesWithNotes) {
    SetMeasures(3);
    // A half note on beat 4; voice 1 has nothing in measure 0 and its first
    // note of measure 1 on beat 2.
    Convert(voices, {{288, 480, 72}}, {{480, 576, 60}});
    EXPECT_EQ(Draw(voices[0], true), "|0 r0-288/3.1 288-384:72/4.0~ |1 384-480:72/4.0 r480-768/3.1 |2 |3");
    EXPECT_EQ(Draw(voices[1], true), "|0 |1 r384-480/4.0 480-576:60/4.0 r576-768/3.0 |2 |3");
    // The continuation lies in the next measure.
    const MidiToScoreItem* second = voices[0].GetHead()->next->next->next->next;
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->measure, 1);
    EXPECT_EQ(second->voice, 0);
    // Stems: up in voice 0, down in voice 1; a rest has none.
    EXPECT_EQ(second->pairFlags, MidiToScoreItem::kStemUp);
    EXPECT_EQ(voices[1].GetHead()->next->next->next->pairFlags, MidiToScoreItem::kStemDown);
    EXPECT_EQ(voices[0].GetHead()->next->pairFlags, 0u);
}

TEST_F(MeasureItemsTest, DivideByBeatsSplitsOffBeatNotesAndRestsButNeverTriplets) {
    state.divideByBeats = 1;
    state.interpretTuplets = 1;
    SetMeasures(1);
    // A half note from the second eighth; an eighth-triplet note across beat
    // 3. (The closing rest is a dotted eighth, 8 ticks left unwritten.)
    // Voice 1: a rest from the second eighth is cut at beat 2.
    Convert(voices, {{48, 240, 72}, {272, 304, 74}}, {{0, 48, 60}, {240, 288, 62}});
    EXPECT_EQ(Draw(voices[0], true),
              "|0 r0-48/5.0 48-96:72/5.0~ 96-240:72/4.1 r240-272/5.03 272-304:74/5.03 r304-384/5.1 |1");
    EXPECT_EQ(Draw(voices[1], true), "|0 0-48:60/5.0 r48-96/5.0 r96-240/4.1 240-288:62/5.0 r288-384/4.0 |1");
}

TEST_F(MeasureItemsTest, ChordMembersAndRemainders) {
    SetMeasures(1);
    // A chord of five 16ths: each note a quarter tied to a 16th, the further
    // notes marked by a negated value; then a quarter and a few ticks, the
    // ticks left unwritten (below half a grid step): the rest after it
    // starts at its written end.
    Convert(voices, {{0, 120, 72}, {0, 120, 67}, {192, 293, 60}});
    EXPECT_EQ(Draw(voices[0], true),
              "|0 0-96:72/4.0~ 0-96:67/-4.0~ 96-120:72/6.0 96-120:67/-6.0 r120-192/5.1 192-293:60/4.0 r288-384/4.0 |1");
}

TEST_F(MeasureItemsTest, ClassifyingLengths) {
    struct Case {
        const char* name;
        std::int32_t length;
        bool tuplets;
        int value, dots, remainder;
        bool triplet;
    } cases[] = {
        {"dotted quarter", 144, false, 4, 1, 0, false},
        {"double-dotted half", 336, false, 3, 2, 0, false},
        {"five 16ths: a quarter and a 16th over", 120, false, 4, 0, 24, false},
        {"a quarter and a few ticks", 101, false, 4, 0, 5, false},
        {"an eighth triplet", 32, true, 5, 0, 0, true},
        {"a quarter triplet", 64, true, 4, 0, 0, true},
        {"three wholes are no triplet", 1152, true, 2, 2, 480, false},
        {"a quarter grid step short of a 32nd", 6, false, 7, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        state.interpretTuplets = c.tuplets ? 1 : 0;
        MidiToScoreNoteItem note(nullptr, 0, c.length, 0, 60);
        EXPECT_EQ(MidiToScore_ClassifyDuration(note), c.remainder);
        EXPECT_EQ(note.durationClass, c.value);
        EXPECT_EQ(note.dots, c.dots);
        EXPECT_EQ(note.IsTriplet(), c.triplet);
    }
}

TEST_F(MeasureItemsTest, SplittingANoteKeepsStartAndKeyOrder) {
    MidiToScoreChain chain;
    // The split half of 64 goes after the note of 67 that starts where it does.
    Fill(chain, {{0, 192, 64}, {96, 192, 67}, {96, 192, 60}});
    MidiToScoreItem& first = *chain.GetHead();
    EXPECT_EQ(MidiToScore_SplitNoteAt(chain, first, 0, 0, 96), 1);
    EXPECT_EQ(Draw(chain), "0-96:64~ 96-192:67 96-192:64 96-192:60");
    EXPECT_EQ(first.next->next->measure, 1);
    EXPECT_EQ(first.next->next->velocity, 85);
    // A tick outside the note splits nothing.
    EXPECT_EQ(MidiToScore_SplitNoteAt(chain, first, 0, 0, 96), 0);
    EXPECT_EQ(MidiToScore_SplitNoteAt(chain, first, 0, 0, 0), 0);
}

TEST_F(MeasureItemsTest, TracksReadFromAFileEndAsWrittenValues) {
    ReadSong("reading.mid");
    SetMeasures(1);
    const struct {
        int track;
        const char* voice0;
    } cases[] = {
        {1, "|0 0-96:67/4.0 0-96:64/-4.0 0-96:60/-4.0 r96-384/3.1 |1"},
        {3, "|0 0-96:60/4.0 96-192:62/4.0 192-288:64/4.0 r288-384/4.0 |1"},
    };
    for (const auto& c : cases) {
        ResetVoiceChains(voices);
        int count = 0;
        ASSERT_EQ(MidiToScore_ReadTrack(*song.GetTrack(c.track), kAllChannels, voices, count), 1);
        ASSERT_EQ(MidiToScore_FillRests(voices, count), 1);
        EXPECT_EQ(Draw(voices[0], true), c.voice0) << c.track;
        EXPECT_EQ(count, 1);
    }
}

}  // namespace
}  // namespace lyr::test
