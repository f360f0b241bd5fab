/*
 * Checks the track that GenerateDrumTrack adds to a song from a plan of drum segments. A test
 * saves its style, sets the meter and the song's end with SongOf, fills the plan and calls
 * Generate; then it compares the notes of the new track tick by tick. The song's end has to be set
 * first, because it decides how many measures are filled. Plans that yield no hits must leave the
 * number of tracks as it was.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "midi/playback/drums/DrumTrackGenerator.h"
#include "midi/playback/render/ScoreMidiTracks.h"
#include "midi/sequencer/MidiSong.h"
#include "midi/sequencer/MidiTrack.h"
#include "model/vov/DrumPlan.h"
#include "tests/midi/playback/LinkedDocFixture.h"
#include "tests/midi/playback/drums/DrumNotes.h"
#include "tests/midi/playback/drums/StyleFolderFixture.h"

namespace lyr::test {
namespace {

class DrumTrackGeneratorTest : public StyleFolderTest {
protected:
    DrumTrackGeneratorTest() { EXPECT_EQ(ScoreMidi_EnsureTrack(link.header, link.data, 0, 0), 1); }

    CMidiSong& Song() const { return link.Linked().Song(); }
    // The song's meter from tick 0 and its last object at the start of the measure.
    void SongOf(int beats, int endMeasure) {
        Song().SetTimeSignatureAt(static_cast<std::uint8_t>(beats), 2, 24, 8, 0);
        // A volume change makes no sound but gives the song its length. With 4 beats and end
        // measure 10 it stands at tick 3840.
        Song().GetTrack(1)->InsertControlChange(0, endMeasure * beats * 96, 7, 100);
        link.Linked().RebuildMeasureTable();
    }
    int Generate(const DrumSegmentList& plan) {
        const MidiBusyScope busy(link.Linked());
        return GenerateDrumTrack(link.Linked(), plan);
    }
    std::vector<DrumNote> Notes(int number) const { return DrumNotesOf(*Song().GetTrack(number)); }

    LinkedDocFixture link;
};

TEST_F(DrumTrackGeneratorTest, ATwoMeasurePatternAlternatesFromItsFirstMeasure) {
    SaveStyle("Two", {Hit(0, 0, 0, 36), Hit(1, 0, 0, 38)});
    SongOf(4, 10);
    DrumSegmentList plan;
    // After DeleteAll the plan is silence, so the measures before the inserted style stay without
    // notes.
    plan.DeleteAll();
    plan.InsertFrom("Two", 4);  // the fifth measure on
    const int tracks = Song().CountTracks();
    const int number = Generate(plan);
    // The new track goes to the end, so its number equals the count taken before.
    ASSERT_EQ(number, tracks);
    std::string name;
    Song().GetTrack(number)->FormatTrackName(name, 64, CMidiTrack::kLabelName);
    EXPECT_EQ(name, "Drums");
    EXPECT_EQ(Song().GetTrack(number)->GetControllerAt(9, 10, 0), 64) << "centred";
    // Measures 4 to 9; measure 10 holds the song's last object.
    const std::vector<DrumNote> expected = {{1536, 36, 9}, {1920, 38, 9}, {2304, 36, 9},
                                            {2688, 38, 9}, {3072, 36, 9}, {3456, 38, 9}};
    // Measure 4 starts at 4 * 384 = 1536 and takes the pattern's first measure, the next one its
    // second. A duration of 100 thousandths of 96 ticks is 9.6, cut to 9.
    EXPECT_EQ(Notes(number), expected);
}

TEST_F(DrumTrackGeneratorTest, BeatsPastTheMeterAndNotesAtTheBarline) {
    // Beat 3 is dropped in 3/4; a long hit ends a tick before the barline; a
    // hit on the measure's last tick makes no note.
    SaveStyle("Four", {Hit(0, 0, 0, 36), Hit(0, 1, 0, 40, 5000), Hit(0, 2, 999, 42), Hit(0, 3, 0, 38)});
    SongOf(3, 2);
    DrumSegmentList plan;
    plan.DeleteAll();
    plan.InsertFrom("Four", 0);
    const int number = Generate(plan);
    ASSERT_GE(number, 0);
    // A 3/4 measure has 288 ticks. The long hit starts at 96 and would last 480 ticks, so it is
    // cut to end at 287, which leaves 191. Beat 2 with fraction 999 falls on 192 + 95 = 287, where
    // no length remains.
    const std::vector<DrumNote> expected = {{0, 36, 9}, {96, 40, 191}, {288, 36, 9}, {384, 40, 191}};
    EXPECT_EQ(Notes(number), expected);
}

TEST_F(DrumTrackGeneratorTest, NoTrackWithoutHits) {
    SongOf(4, 4);
    struct Case {
        const char* what;
        void (*make)(DrumSegmentList&);
    };
    const Case cases[] = {
        {"an empty plan", [](DrumSegmentList&) {}},
        {"only silence", [](DrumSegmentList& p) { p.DeleteAll(); }},
        {"a missing style", [](DrumSegmentList& p) { p.InsertFrom("Gone", 0); }},
    };
    const int tracks = Song().CountTracks();
    for (const Case& c : cases) {
        DrumSegmentList plan;
        c.make(plan);
        // The track count is compared as well, since a track made and then found empty must not
        // stay in the song.
        EXPECT_EQ(Generate(plan), -1) << c.what;
        EXPECT_EQ(Song().CountTracks(), tracks) << c.what;
    }
}

}  // namespace
}  // namespace lyr::test
