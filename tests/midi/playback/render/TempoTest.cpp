// Tempo in beats per minute into the conductor track: at the start, or at a
// measure's copy, where it moves with the measure.

#include <gtest/gtest.h>

#include "midi/playback/render/AnchorEdits.h"
#include "midi/playback/link/MidiLinkRendering.h"
#include "midi/playback/render/SignaturesAndTempo.h"
#include "midi/sequencer/MeasureTable.h"
#include "tests/midi/playback/render/RenderFixture.h"

namespace lyr::test {
namespace {

class TempoTest : public RenderTest {
protected:
    void SetUp() override { MakeParts(1); }
    std::uint32_t TempoAt(std::int32_t tick) const {
        std::uint32_t tempo = 0;
        Song().GetTempoAt(tempo, tick);
        return tempo;
    }
};

TEST_F(TempoTest, BeatsPerMinuteBecomeMicrosecondsPerQuarterAtTheStart) {
    struct Case {
        int bpm;
        int result;
        std::uint32_t tempo;  // at tick 0 afterwards
    };
    // Set to 90 bpm first: a tempo of 0 leaves it.
    const Case cases[] = {{0, 0, 666667}, {-120, 1, 500000}, {7, 1, 8571429}, {60, 1, 1000000}, {61, 1, 983607}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bpm);
        ASSERT_EQ(ScoreMidi_SetTempo(H(), D(), 0, 0, 0, 0, 0, 90, 0, true), 1);
        EXPECT_EQ(ScoreMidi_SetTempo(H(), D(), 0, 0, 0, 0, 0, c.bpm, 0, true), c.result);
        EXPECT_EQ(TempoAt(0), c.tempo);
    }
    // Only score part 0 writes tempo.
    EXPECT_EQ(ScoreMidi_SetTempo(H(), D(), 1, 0, 0, 0, 0, 120, 0, true), 0);
    EXPECT_EQ(TempoAt(0), 983607u);
}

TEST_F(TempoTest, AtAMeasureItHangsOnTheCopyAndMovesWithIt) {
    const std::uint16_t first = Barline(0, 0);
    const std::uint16_t second = Barline(0, 384);
    const std::uint16_t third = Barline(0, 768);
    ASSERT_EQ(ScoreMidi_SetTempo(H(), D(), 0, 0, 0, second, third, 60, 96, true), 1);
    EXPECT_EQ(TempoAt(480), 1000000u);
    EXPECT_EQ(TempoAt(479), 500000u);
    // Replacing at the same place keeps one event.
    ASSERT_EQ(ScoreMidi_SetTempo(H(), D(), 0, 0, 0, second, third, 120, 96, true), 1);
    EXPECT_EQ(TempoAt(480), 500000u);
    ASSERT_EQ(ScoreMidi_SetTempo(H(), D(), 0, 0, 0, second, third, 30, 96, true), 1);

    ASSERT_EQ(ScoreMidi_MoveAnchor(H(), D(), 400, 0, 0, second, true), 1);
    EXPECT_EQ(Tick(0, third), 784);
    EXPECT_EQ(TempoAt(495), 500000u);
    EXPECT_EQ(TempoAt(496), 2000000u);
    (void)first;
}

// A full rendering inserts a tempo in every measure of a tempo curve: the
// measure table waits for the rendering's end instead of being rebuilt each time.
TEST_F(TempoTest, WhileTheMeasureRebuildIsHeldBackATempoLeavesTheMeasureTableUntilTheRenderingEnds) {
    Barline(0, 0);
    const std::uint16_t second = Barline(0, 384);
    const std::uint16_t third = Barline(0, 768);
    Song().GetTrack(1)->InsertControlChange(0, 1200, 7, 100);
    auto tempoOfSecondMeasure = [&] {
        link.Linked().RebuildMeasureTable();  // nothing while held back
        const CMeasureTable* table = link.Linked().Sequencer().MeasureTable();
        const CMeasureEvent* measure = table ? table->MeasureAt(1) : nullptr;
        return measure ? measure->MicrosecondsPerQuarter() : 0u;
    };
    ASSERT_EQ(tempoOfSecondMeasure(), 500000u);

    MidiLink_EnableMeasureRebuild(H(), D(), 0);
    ASSERT_EQ(ScoreMidi_SetTempo(H(), D(), 0, 0, 0, second, third, 60, 0, true), 1);
    EXPECT_EQ(tempoOfSecondMeasure(), 500000u);
    MidiLink_EnableMeasureRebuild(H(), D(), 1);
    MidiLink_FinishRender(H(), D());
    EXPECT_EQ(tempoOfSecondMeasure(), 1000000u);

    // Outside a rendering the table follows at once.
    ASSERT_EQ(ScoreMidi_SetTempo(H(), D(), 0, 0, 0, second, third, 120, 0, true), 1);
    EXPECT_EQ(tempoOfSecondMeasure(), 500000u);
}

}  // namespace
}  // namespace lyr::test
