// The step-time keys: where a beat or a measure back or forward takes the
// step position over the song's measures, and the length keys with and
// without a rest, in a piano roll whose recorder records in step mode.

#include <gtest/gtest.h>

#include <memory>

#include "midi/sequencer/MeasureTable.h"
#include "midi/sequencer/MidiRecording.h"
#include "midi/views/roll/RollCommandIds.h"
#include "midi/views/roll/StepTimeMoves.h"
#include "platform/core/KeyState.h"
#include "platform/ui/CmdUI.h"
#include "tests/midi/views/roll/RollFixture.h"

namespace lyr::test {
namespace {

// Four 4/4 measures of 384 ticks (beats of 96).
class StepMovesTest : public ::testing::Test {
protected:
    StepMovesTest() {
        measures.SetAt(CMeasureEvent(0, 384, 192, 4, 2));
        measures.ExtendToCount(4);
    }
    CMeasureTable measures;
};

TEST_F(StepMovesTest, BeatAndMeasureMovesFromThePosition) {
    const struct {
        UINT command;
        std::int32_t from;
        std::int32_t to;
    } cases[] = {
        // Left: back to the beat, or a whole beat from a beat; not before 0.
        {kStepBeatBackCommand, 100, 96},
        {kStepBeatBackCommand, 96, 0},
        {kStepBeatBackCommand, 0, 0},
        {kStepBeatBackCommand, 384, 288},
        // Ctrl+Left: the measure's start; at a start, the measure before's.
        {kStepMeasureBackCommand, 500, 384},
        {kStepMeasureBackCommand, 384, 0},
        {kStepMeasureBackCommand, 0, 0},
        // Right: on to the next beat.
        {kStepBeatForwardCommand, 100, 192},
        {kStepBeatForwardCommand, 192, 288},
        {kStepBeatForwardCommand, 380, 384},
        {kStepBeatForwardCommand, 1500, 1536},
        // Ctrl+Right: the measure's end.
        {kStepMeasureForwardCommand, 100, 384},
        {kStepMeasureForwardCommand, 384, 768},
        // Past the last measure nothing moves.
        {kStepBeatForwardCommand, 1536, 1536},
        {kStepBeatBackCommand, 1536, 1536},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StepMoveTarget(measures, c.command, c.from), c.to) << c.command << " from " << c.from;
}

// A measure without beats moves by whole measures.
TEST_F(StepMovesTest, AMeasureWithoutBeatsMovesToItsEdges) {
    measures.MeasureAt(0)->m_byBeats = 0;
    EXPECT_EQ(StepMoveTarget(measures, kStepBeatBackCommand, 100), 0);
    EXPECT_EQ(StepMoveTarget(measures, kStepBeatForwardCommand, 100), 384);
}

// A step recorder: step mode, running or paused, its position and length.
struct StepRecorder : MidiRecording {
    static inline bool stepMode = true;
    static inline bool paused = false;
    static inline std::int32_t position = 0;
    static inline StepFraction fraction{1, 4};
    bool IsRecording() const override { return true; }
    bool IsPaused() const override { return paused; }
    bool IsStepMode() const override { return stepMode; }
    std::int32_t StepPosition() const override { return position; }
    void MoveStepPosition(std::int32_t tick) override { position = tick; }
    void SetStepFraction(int numerator, int denominator) override { fraction = {numerator, denominator}; }
    static std::unique_ptr<MidiRecording> Make(MidiPlayerHost&, CMidiPlayer&) {
        return std::make_unique<StepRecorder>();
    }
};

int g_heldKey = 0;
int HeldKeyState(int virtualKey) { return virtualKey == g_heldKey ? kKeyDownBit : 0; }

using StepKeysTest = RollFixture;

TEST_F(StepKeysTest, LengthKeysChooseTheStepAndEnterARestWithShiftOrCtrl) {
    ScopedHook<MidiRecorderFactory> recorders(MidiRecorderSlot(), &StepRecorder::Make);
    ScopedHook<KeyStateFunction> keys(KeyStateSlot(), &HeldKeyState);
    ASSERT_NE(OpenOnOneNote(), nullptr);
    const std::int32_t whole = doc->m_timeBase.wholeNoteTicks;
    const struct {
        UINT command;
        int held;
        bool stepMode;
        bool paused;
        StepFraction fraction;
        std::int32_t advance;
    } cases[] = {
        {310, 0, true, false, {2, 12}, 0},
        {318, kVkShiftKey, true, false, {1, 4}, whole / 4},
        {314, kVkControlKey, true, false, {3, 8}, whole * 3 / 8},
        {322, 0, true, false, {1, 64}, 0},
        // Paused: the length is kept, no rest.
        {316, kVkShiftKey, true, true, {1, 1}, 0},
        // Outside step mode the keys do nothing.
        {320, kVkShiftKey, false, false, {1, 1}, 0},
    };
    for (const auto& c : cases) {
        StepRecorder::stepMode = c.stepMode;
        StepRecorder::paused = c.paused;
        StepRecorder::position = 384;
        g_heldKey = c.held;
        // Outside step mode the keypad keeps its keys.
        CCmdUI ui(c.command);
        ui.DoUpdate(view, true);
        EXPECT_EQ(ui.Enabled().value_or(false), c.stepMode) << c.command;
        view->OnCmdMsg(c.command, CmdCode::Command, nullptr);
        EXPECT_EQ(StepRecorder::fraction.numerator, c.fraction.numerator) << c.command;
        EXPECT_EQ(StepRecorder::fraction.denominator, c.fraction.denominator) << c.command;
        EXPECT_EQ(StepRecorder::position, 384 + c.advance) << c.command;
    }
    g_heldKey = 0;

    // The move keys run only while step recording runs.
    StepRecorder::stepMode = true;
    for (const bool paused : {false, true}) {
        StepRecorder::paused = paused;
        StepRecorder::position = 100;
        view->OnCmdMsg(kStepBeatBackCommand, CmdCode::Command, nullptr);
        EXPECT_EQ(StepRecorder::position, paused ? 100 : 96);
    }
    StepRecorder::paused = false;
}

}  // namespace
}  // namespace lyr::test
