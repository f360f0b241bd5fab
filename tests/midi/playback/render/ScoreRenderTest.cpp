// A whole score rendered: every staff of every system, the initial tempo,
// the cursor rows put back, progress from 20 measures on, the staff above a
// staff with notes written across rendered again, and the playback options
// that render the score again only when they change.

#include <gtest/gtest.h>

#include <string>

#include "midi/playback/link/MidiLinkRendering.h"
#include "midi/playback/link/MidiLinkTable.h"
#include "midi/playback/PlaybackScoreMidi.h"
#include "midi/playback/render/RendererState.h"
#include "midi/playback/render/ScoreRender.h"
#include "midi/playback/render/StaffFromRender.h"
#include "platform/core/Progress.h"
#include "store/cursor/ScoreCursor.h"
#include "store/hooks/ScoreApiHooks.h"
#include "store/parts/VoiceChannels.h"
#include "store/parts/VoiceQueries.h"
#include "store/parts/VoiceSetters.h"
#include "tests/midi/playback/render/DriverFixture.h"

namespace lyr::test {
namespace {

// The measure count notation editing would give.
class MeasureCount : public ScoreApiHooks {
public:
    // Returns the same count whatever score it is asked about, so a test can claim 20 measures
    // while the fixture's score still holds two.
    int CountMeasures(ScoreData, int) override { return count; }
    int count = 2;
};

// Records the text, range and number of steps a render reports, so a test can tell afterwards
// whether progress was shown at all: untouched, the text stays empty and the steps stay 0.
class ShownProgress : public ProgressSink {
public:
    void Begin(std::string_view shown) override { text = shown; }
    void SetRange(int, int high) override { range = high; }
    void SetStep(int) override {}
    // The comma operator counts the step first and then yields true as the result.
    bool StepIt() override { return ++steps, true; }
    bool SetPos(int) override { return true; }
    void End() override {}
    std::string text;
    int range = 0;
    int steps = 0;
};

// Kept at file scope because CountedWork is a free function with no object to hold a count. It
// only ever grows, so it is set to 0 before each render that is measured.
int g_workAreas = 0;
std::unique_ptr<ScoreMidiWork> CountedWork() {
    ++g_workAreas;
    return std::make_unique<ScoreMidiWork>();
}

class ScoreRenderTest : public DriverFixture {
protected:
    void SetUp() override {
        // Chosen before the base set-up runs, since that is what prepares the score the staves
        // belong to.
        staves = 2;
        DriverFixture::SetUp();
        // A fatal assertion in the base SetUp only returns from that function; without this check
        // the notes below would be written into a half-built fixture.
        if (HasFatalFailure()) return;
        // Staff 1: E4 F4 | G4; staff 0: A4 | B4.
        ASSERT_TRUE(On(0, 0, 1));
        // The second argument is the written step, not the MIDI key: 128 sounds as key 64 (E4),
        // 129 as 65, 130 as 67, 131 as 69 and 132 as 71.
        Note(100, 128);
        Note(200, 129);
        Barline(300);
        Note(400, 130);
        ASSERT_TRUE(On(0, 0, 0));
        Note(100, 131);
        Note(400, 132);
        // Stored negative, yet the rebuild test expects a plain 100 quarters a minute: 60,000,000
        // / 100 = 600,000 microseconds a quarter.
        fld::SetI16(CursorRow(data, kEditRow).DataBytes(), layout::data::kTempo, -100);
    }
    int Rebuild() { return ScoreMidi_Rebuild(header, data, kEditRow); }

    MeasureCount measures;
    // Declared after measures on purpose: members are destroyed in reverse order, so the hook goes
    // before the object it points to.
    ScopedHook<ScoreApiHooks> count{ScoreApiSlot(), &measures};
};

TEST_F(ScoreRenderTest, RebuildRendersEveryStaffWithTheInitialTempoAndKeepsTheRows) {
    // SetUp left the row on staff 0; moving it to staff 1 makes the comparison of saved cursors
    // start from a place other than the first staff.
    ASSERT_TRUE(On(0, 0, 1));
    SavedCursor before{};
    EmfSaveCursor(data, kEditRow, before);

    ASSERT_EQ(Rebuild(), 1);
    // A quarter is 96 ticks. The first measure holds only one quarter here, but B4 starts at 4 *
    // 96 = 384, because with the lock to the time signature on a measure lasts its full 4/4.
    EXPECT_EQ(Notes(0), (std::vector<Sounding>{{69, 0, 96}, {71, 384, 480}}));
    EXPECT_EQ(Notes(1), (std::vector<Sounding>{{64, 0, 96}, {65, 96, 192}, {67, 384, 480}}));
    ASSERT_FALSE(Tempi().empty());
    EXPECT_EQ(Tempi().front().tick, 0);
    EXPECT_EQ(Tempi().front().value, 600000u);
    SavedCursor after{};
    EmfSaveCursor(data, kEditRow, after);
    EXPECT_EQ(after, before);

    // Again: the same song, nothing twice.
    ASSERT_EQ(Rebuild(), 1);
    EXPECT_EQ(Notes(1).size(), 3u);
    EXPECT_EQ(Tempi().size(), 1u);
}

TEST_F(ScoreRenderTest, SynchronisationOffRebuildsNothing) {
    ScoreMidi_EnableSync(0);
    EXPECT_EQ(Rebuild(), 0);
    EXPECT_EQ(ScoreMidi_RenderPart(header, data, kEditRow, 0), 0);
    EXPECT_EQ(ScoreMidi_RenderPage(header, data, kEditRow, 0, 0), 0);
    EXPECT_EQ(ScoreMidi_RenderSystem(header, data, kEditRow, 0, 0, 0), 0);
    // Must come before the page 4 check below, otherwise its 0 could come from the switch instead
    // of from the page that does not exist.
    ScoreMidi_EnableSync(1);
    EXPECT_TRUE(Notes(0).empty());
    EXPECT_TRUE(Notes(1).empty());
    EXPECT_EQ(ScoreMidi_RenderPage(header, data, kEditRow, 4, 0), 0) << "no page 4";
}

TEST_F(ScoreRenderTest, ProgressShowsFromTwentyMeasures) {
    // One count on each side of the threshold: 19 must stay silent and 20 must show.
    for (const int count : {19, 20}) {
        ShownProgress shown;
        const ScopedHook<ProgressSink> sink(ProgressSinkSlot(), &shown);
        measures.count = count;
        ASSERT_EQ(Rebuild(), 1);
        if (count < kProgressMeasures) {
            EXPECT_TRUE(shown.text.empty()) << count;
            EXPECT_EQ(shown.steps, 0) << count;
        } else {
            EXPECT_EQ(shown.text, "MIDI creation, please wait...");
            EXPECT_EQ(shown.range, count);
            // The range follows the claimed 20 measures, while the steps follow the staves really
            // rendered: one system of two staves gives 2.
            EXPECT_EQ(shown.steps, 2) << "a step per staff";
        }
    }
}

TEST_F(ScoreRenderTest, AStaffWithNotesWrittenAcrossRendersTheStaffAboveAgain) {
    // The setter hands back the previous allocator, which is kept to be put back once the counting
    // is done.
    const ScoreMidiWorkAllocator heap = ScoreMidi_SetWorkAllocator(&CountedWork);
    g_workAreas = 0;
    ASSERT_EQ(ScoreMidi_RenderSystem(header, data, kEditRow, 0, 0, 0), 1);
    const int plain = g_workAreas;
    EXPECT_EQ(plain, 4) << "two measures a staff";

    ASSERT_TRUE(On(0, 0, 1));
    // Block() refers to the staff the cursor is on, so the move to staff 1 has to come first.
    fld::SetU16(Block(), layout::staff::kNotesFromAbove, 1);
    g_workAreas = 0;
    ASSERT_EQ(ScoreMidi_RenderSystem(header, data, kEditRow, 0, 0, 0), 1);
    // Staff 0 and staff 1 take two work areas each, and staff 0 two more for its second pass: 4 +
    // 2 = 6. The notes checked below must still appear once.
    EXPECT_EQ(g_workAreas, plain + 2) << "staff 0 twice";
    ScoreMidi_SetWorkAllocator(heap);
    EXPECT_EQ(Notes(0), (std::vector<Sounding>{{69, 0, 96}, {71, 384, 480}}));
}

// Each option goes through three calls: its own value (no render), the opposite value without a
// score (stored only), then the initial value with the score. The last one is a change again, so
// it renders and also leaves the option as it was found.
TEST_F(ScoreRenderTest, AnOptionRendersTheScoreAgainOnlyWhenItChanges) {
    using Setter = int (*)(int, ScoreHeader, ScoreData, int);
    using Getter = int (*)();
    struct Case {
        Setter set;
        Getter get;
        int initial;
    };
    for (const Case c : {Case{&ScoreMidi_SetLockToTimeSignature, &ScoreMidi_GetLockToTimeSignature, 1},
                         Case{&ScoreMidi_SetGraceNotePlayback, &ScoreMidi_GetGraceNotePlayback, 1},
                         Case{&ScoreMidi_SetSwingPlayback, &ScoreMidi_GetSwingPlayback, 0},
                         Case{&ScoreMidi_SetTrillPlayback, &ScoreMidi_GetTrillPlayback, 1}}) {
        EXPECT_EQ(c.get(), c.initial);
        EXPECT_EQ(c.set(c.initial, header, data, kEditRow), 0) << "unchanged: no rendering";
        EXPECT_TRUE(Notes(0).empty());
        EXPECT_EQ(c.set(!c.initial, {}, {}, 0), 0) << "no score: stored only";
        EXPECT_EQ(c.get(), c.initial ? 0 : 1);
        EXPECT_TRUE(Notes(0).empty());
        EXPECT_EQ(c.set(c.initial, header, data, kEditRow), 1) << "changed: the score renders again";
        EXPECT_EQ(Notes(0).size(), 2u);
        // Empties the song again, so that the next option's checks for no notes start from
        // nothing.
        MidiLink_ResetSong(header, data);
    }
}

// As start-up hands the settings' option bits to the program's calls: without
// a score the options are stored only.
void HandOptions(int trillsUp, int lock, int graceBefore, int swing) {
    ProgramScoreMidi().SetPlaybackOption(ScoreData{}, ScoreMidiHooks::kTrillsUpward, trillsUp);
    ProgramScoreMidi().SetPlaybackOption(ScoreData{}, ScoreMidiHooks::kLockToTimeSignature, lock);
    ProgramScoreMidi().SetPlaybackOption(ScoreData{}, ScoreMidiHooks::kGraceNotesBeforeBeat, graceBefore);
    ProgramScoreMidi().SetPlaybackOption(ScoreData{}, ScoreMidiHooks::kSwingPlayback, swing);
}

TEST_F(ScoreRenderTest, OptionsHandedWithoutAScoreAreStoredOnly) {
    HandOptions(1, 1, 0, 0);  // the built-in byte: trills up, lock on, grace on the beat
    EXPECT_EQ(ScoreMidi_GetTrillPlayback(), 1);
    EXPECT_EQ(ScoreMidi_GetLockToTimeSignature(), 1);
    EXPECT_EQ(ScoreMidi_GetGraceNotePlayback(), 0);
    EXPECT_EQ(ScoreMidi_GetSwingPlayback(), 0);
    // Every value is the opposite of the first call's, so a getter stuck at one value would fail
    // in one of the two rounds.
    HandOptions(0, 0, 1, 1);
    EXPECT_EQ(ScoreMidi_GetTrillPlayback(), 0);
    EXPECT_EQ(ScoreMidi_GetLockToTimeSignature(), 0);
    EXPECT_EQ(ScoreMidi_GetGraceNotePlayback(), 1);
    EXPECT_EQ(ScoreMidi_GetSwingPlayback(), 1);
    EXPECT_TRUE(Notes(0).empty()) << "store only";
}

TEST_F(ScoreRenderTest, ResettingTheVoicesGivesChannelsRestoresTheirSettingsAndRendersAgain) {
    ASSERT_EQ(EmfSeekPart(data, kScratchRow, 0), layout::kDepthPart);
    // Any value other than the 100 expected after the reset would do; 50 shows that the reset
    // really puts the setting back.
    ASSERT_EQ(EmfSetVoiceMidiByte6(data, kScratchRow, 0, 0, 50), 1);
    ASSERT_EQ(EmfSetVoiceChannel(data, kScratchRow, 1, 0, 255, 255, 1), 1);
    // Clears the notes, so those found at the end can only come from the reset's own rendering.
    MidiLink_ResetSong(header, data);
    ASSERT_TRUE(Notes(1).empty());
    int port = 0;
    int channel = 0;
    EmfGetVoiceChannel(data, kScratchRow, 1, 0, &port, &channel);
    ASSERT_EQ(channel, 255);

    ASSERT_EQ(ScoreMidi_ResetVoiceSettings(header, data), 1);
    // Seeks the part again, so the reads below do not depend on where the reset left this row.
    ASSERT_EQ(EmfSeekPart(data, kScratchRow, 0), layout::kDepthPart);
    VoicePlayback playback;
    EmfGetVoicePlayback(data, kScratchRow, 0, 0, &playback);
    EXPECT_EQ(playback.volume, 100);
    EmfGetVoiceChannel(data, kScratchRow, 1, 0, &port, &channel);
    EXPECT_NE(channel, 255) << "the voice with notes has a channel again";
    EXPECT_EQ(Notes(1).size(), 3u) << "rendered again";
    EXPECT_EQ(Notes(0).size(), 2u);
}

}  // namespace
}  // namespace lyr::test
