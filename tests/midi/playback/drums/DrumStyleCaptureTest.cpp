/*
 * Checks how drum notes in a region of measures become the hits of a pattern. The fixture makes
 * two tracks in a linked document, Note inserts single notes with their lengths, and Capture
 * rebuilds the measure table before it reads the region, so notes go in first. Positions are in
 * ticks, 96 to a beat and 384 to a measure, while hits carry a measure, a beat and thousandths of
 * a beat.
 */
#include <gtest/gtest.h>

#include <vector>

#include "midi/playback/drums/DrumStyleCapture.h"
#include "midi/playback/render/ScoreMidiTracks.h"
#include "midi/sequencer/MidiNoteEvent.h"
#include "midi/sequencer/MidiSequencerHooks.h"
#include "midi/sequencer/MidiSong.h"
#include "midi/sequencer/MidiTrack.h"
#include "tests/midi/playback/LinkedDocFixture.h"

namespace lyr::test {
namespace {

class DrumStyleCaptureTest : public ::testing::Test {
protected:
    DrumStyleCaptureTest() {
        EXPECT_EQ(ScoreMidi_EnsureTrack(link.header, link.data, 0, 0), 1);
        EXPECT_EQ(ScoreMidi_EnsureTrack(link.header, link.data, 0, 1), 1);
    }
    CMidiSong& Song() const { return link.Linked().Song(); }
    void Note(int track, int slot, std::int32_t time, int key, std::int32_t length, int velocity = 80) {
        CNoteEvent note(CNoteEvent::kOn, CNoteEvent::kNoVoice);
        note.m_byChannel = static_cast<std::uint8_t>(slot);
        note.m_byPitch = static_cast<std::uint8_t>(key);
        note.SetVelocity(static_cast<std::uint8_t>(velocity));
        note.SetAbsTime(time);
        ASSERT_NE(note.InsertNote(*Song().GetTrack(track), false, false, kNoNode, length, false, false), kNoNode);
    }
    CDrumData Capture(int track, int beginning, int length) {
        // Inserted notes may have moved the song's end, so the table is rebuilt before the region
        // is looked up in it.
        link.Linked().RebuildMeasureTable();
        const CMeasureTable& table = *link.Linked().Sequencer().MeasureTable();
        return CaptureDrumPattern(Song(), table, MidiCalls().GetSongLength(), {track, beginning, length, 5});
    }

    LinkedDocFixture link;
};

TEST_F(DrumStyleCaptureTest, TheDrumNotesOfTheRegionBecomeHits) {
    Note(1, 9, 0, 35, 48);      // before the region
    Note(1, 9, 384, 36, 48);    // measure 2, beat 0
    Note(2, 9, 600, 38, 24);    // measure 2, beat 2 and a quarter, another track
    Note(1, 0, 400, 60, 96);    // not a drum channel
    Note(1, 9, 1200, 42, 96);   // measure 4: past the region
    const CDrumData all = Capture(kAllTracks, 2, 2);
    ASSERT_EQ(all.hits.size(), 2u);
    // Measures count from the region's start, so tick 384 gives measure 0, beat 0, and 48 of 96
    // ticks give a duration of 500. Tick 600 lies 216 into the measure: two beats of 96 and 24
    // left over, which is fraction 250.
    EXPECT_EQ(all.hits[0], (DrumHit{0, 0, 0, 36, 500, 80}));
    EXPECT_EQ(all.hits[1], (DrumHit{0, 2, 250, 38, 250, 80}));
    EXPECT_EQ(all.style, 5);
    EXPECT_EQ(all.beatsPerMeasure, 4);

    const CDrumData one = Capture(1, 2, 2);
    ASSERT_EQ(one.hits.size(), 1u);
    EXPECT_EQ(one.hits[0].key, 36);
    EXPECT_FALSE(Capture(1, 3, 1).HasHits()) << "no drums in measure 3";
}

TEST_F(DrumStyleCaptureTest, ARegionReachingTheLastMeasureEndsAtTheSongsEnd) {
    Note(1, 9, 768, 36, 48);
    Note(1, 9, 1000, 38, 48);  // the song ends at 1048, in its third measure
    const CMeasureTable& table = *link.Linked().Sequencer().MeasureTable();
    link.Linked().RebuildMeasureTable();
    EXPECT_EQ(CountRegionMeasures(table, MidiCalls().GetSongLength()), 3);
    EXPECT_EQ(CountRegionMeasures(table, 0), 0);
    const CDrumData last = Capture(kAllTracks, 3, 1);
    ASSERT_EQ(last.hits.size(), 2u);
    EXPECT_EQ(last.hits[1].measure, 0);
    // 1000 - 768 = 232 ticks into the measure, which is two whole beats and 40 ticks.
    EXPECT_EQ(last.hits[1].beat, 2);
}

}  // namespace
}  // namespace lyr::test
