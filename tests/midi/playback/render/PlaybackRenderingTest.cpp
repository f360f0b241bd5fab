// The program's score-playback calls render what the store's edits touch:
// a note put in sounds at once, synchronisation switches through them, the
// rebuild scopes, the articulation-free rendering of MIDI saves, the
// playback options, and the relayout-marks switch.

#include <gtest/gtest.h>

#include "midi/playback/PlaybackScoreMidi.h"
#include "midi/playback/link/MidiLinkRendering.h"
#include "midi/playback/link/MidiLinkTable.h"
#include "midi/playback/render/RendererState.h"
#include "tests/midi/playback/render/DriverFixture.h"

namespace lyr::test {
namespace {

// Drives the playback calls that ScoreMidiCalls() hands out and judges them by the notes found in
// the linked song. Scores are edited through the fixture's Barline and Note; what an edit alone
// doesn't render is brought in by Rebuild. Several tests empty the song with MidiLink_ResetSong
// first, so that notes found later must come from the call under test. Switches changed on the way
// are put back before a test ends.
class PlaybackRenderingTest : public ProgramDriverFixture {
protected:
    std::vector<int> Keys() const {
        std::vector<int> keys;
        for (const Sounding& note : Notes()) keys.push_back(note.key);
        return keys;
    }
};

TEST_F(PlaybackRenderingTest, ANoteInsertedThroughTheStoreSoundsAtOnce) {
    Barline(300);
    Note(100, 131);
    EXPECT_EQ(Notes(), (std::vector<Sounding>{{69, 0, 96}}));
    Note(200, 128);
    // The second note starts where the first ends, at 0 + 96, and runs to 192.
    EXPECT_EQ(Notes(), (std::vector<Sounding>{{69, 0, 96}, {64, 96, 192}}));
}

TEST_F(PlaybackRenderingTest, SynchronisationSwitchesThroughTheCalls) {
    Barline(300);
    // The answer is the setting before the call: 1 here as synchronisation was on, 0 at the next
    // call as it was off.
    EXPECT_EQ(ScoreMidiCalls().EnableSync(0), 1);
    Note(100, 131);
    EXPECT_EQ(ScoreMidiCalls().EnableSync(1), 0);
    EXPECT_TRUE(Notes().empty()) << "edited while off";
    ScoreMidiCalls().Rebuild(data, 0, 256);
    EXPECT_EQ(Keys(), (std::vector<int>{69}));
}

TEST_F(PlaybackRenderingTest, EveryRebuildScopeRendersTheRowsPlace) {
    Note(100, 131);
    Barline(300);
    Note(400, 128);
    struct Case {
        int row;
        int scope;
    };
    for (const Case c : {Case{0, 0}, Case{0, 16}, Case{0, 32}, Case{0, 64}, Case{0, 128}, Case{0, 256},
                         Case{1, 256}}) {
        // Without the reset, notes left by the edits or by the case before would satisfy the
        // check.
        MidiLink_ResetSong(header, data);
        ASSERT_TRUE(Notes().empty());
        ScoreMidiCalls().Rebuild(data, c.row, c.scope);
        EXPECT_EQ(Keys(), (std::vector<int>{69, 64})) << "row " << c.row << " scope " << c.scope;
        EXPECT_EQ(EmfCurStaff(data, kEditRow), 0);
    }
}

TEST_F(PlaybackRenderingTest, NoArticulationsLeavesTheStaccatoUnshortenedUntilSwitchedBack) {
    Barline(300);
    Note(100, 131);
    const std::span<std::uint8_t> stem = Record(StemRecord(0));
    SetField(stem, rec::stem::kArticulations, GetField(stem, rec::stem::kArticulations) | rec::stem::kStaccato);
    // With 50 here the quarter's 96 ticks become 48 once articulations count again.
    SetField(stem, rec::stem::kStaccatoPlayback, 50);

    ScoreMidiCalls().SetNoArticulations(true);
    EXPECT_TRUE(ScoreMidiCalls().GetNoArticulations());
    ScoreMidiCalls().Rebuild(data, 0, 256);
    EXPECT_EQ(Notes(), (std::vector<Sounding>{{69, 0, 96}}));
    ScoreMidiCalls().SetNoArticulations(false);
    EXPECT_FALSE(ScoreMidiCalls().GetNoArticulations());
    ScoreMidiCalls().Rebuild(data, 0, 256);
    EXPECT_EQ(Notes(), (std::vector<Sounding>{{69, 0, 48}}));
}

TEST_F(PlaybackRenderingTest, PlaybackOptionsAnswerAndSetTheRenderersOwn) {
    Barline(300);
    Note(100, 131);
    using Hooks = ScoreMidiHooks;
    for (const int kind : {Hooks::kLockToTimeSignature, Hooks::kSwingPlayback, Hooks::kGraceNotesBeforeBeat,
                           Hooks::kTrillsUpward}) {
        // The second argument is the stored copy. 7 is neither 0 nor 1, so an answer taken from it
        // would be noticed; the later calls pass the opposite of the expected value for the same
        // reason.
        const int initial = ScoreMidiCalls().PlaybackOption(kind, 7);
        EXPECT_TRUE(initial == 0 || initial == 1) << "the renderer's value, not the stored copy";
        // Start-up: no score, stored only.
        ScoreMidiCalls().SetPlaybackOption(ScoreData{}, kind, !initial);
        EXPECT_EQ(ScoreMidiCalls().PlaybackOption(kind, initial), initial ? 0 : 1) << kind;
        EXPECT_EQ(Notes().size(), 1u);
        // With the score: it renders again (the song emptied first shows it).
        MidiLink_ResetSong(header, data);
        // This also puts the option back to its initial value before the next kind is tried.
        ScoreMidiCalls().SetPlaybackOption(data, kind, initial);
        EXPECT_EQ(ScoreMidiCalls().PlaybackOption(kind, !initial), initial) << kind;
        EXPECT_EQ(Notes().size(), 1u) << kind;
    }
}

TEST_F(PlaybackRenderingTest, RenderingEnabledSwitchesTheRelayoutMarksOnly) {
    Barline(300);
    ScoreMidiCalls().SetRenderingEnabled(false);
    EXPECT_FALSE(ScoreMidi_State().relayoutMarks);
    Note(100, 131);
    EXPECT_EQ(Notes().size(), 1u) << "rendering goes on";
    // ScoreMidi_State() is reached without a score, so the switch is turned on again here.
    ScoreMidiCalls().SetRenderingEnabled(true);
    EXPECT_TRUE(ScoreMidi_State().relayoutMarks);
}

}  // namespace
}  // namespace lyr::test
