// Set Play Range: the document's play range as the dialog's measure
// numbers and back, and the command with a scripted dialog.

#include <gtest/gtest.h>

#include <optional>

#include "midi/document/MidiDialogs.h"
#include "midi/document/MidiTransport.h"
#include "midi/views/roll/PlayRangeCommand.h"
#include "midi/views/roll/RollCommandIds.h"
#include "platform/ui/CmdUI.h"
#include "tests/midi/views/roll/RollFixture.h"

namespace lyr::test {
namespace {

constexpr std::int32_t kUnset = 2147483647;

// The roll's song in measures of 384 ticks.
class PlayRangeTest : public RollFixture {
protected:
    int Count() const { return doc->m_MeasureTable.GetCount(); }
};

TEST_F(PlayRangeTest, RangeToMeasureNumbers) {
    ASSERT_NE(OpenRoll(), nullptr);
    ASSERT_GT(Count(), 4);
    const struct {
        std::int32_t start, end;
        int from, to;
    } cases[] = {
        {kUnset, kUnset, 0, 0},  {0, kUnset, 1, 0},    {384, kUnset, 2, 0},
        {400, kUnset, 3, 0},     // inside measure 2: from the next one
        {kUnset, 768, 1, 2},     {384, 1152, 2, 3},
        {1152, 384, 4, 0},       // an end before the start counts for nothing
        {kUnset, Count() * 384, 1, Count()},  // the end of the last measure
    };
    for (const auto& c : cases) {
        const MeasureSpan span = MeasureSpanOf(doc->m_MeasureTable, c.start, c.end);
        EXPECT_EQ(span.from, c.from) << c.start << ".." << c.end;
        EXPECT_EQ(span.to, c.to) << c.start << ".." << c.end;
    }
}

TEST_F(PlayRangeTest, MeasureNumbersToRange) {
    ASSERT_NE(OpenRoll(), nullptr);
    const struct {
        int from, to;
        std::int32_t start, end;
    } cases[] = {
        {0, 0, kUnset, kUnset},  {1, 3, kUnset, 1152}, {2, 2, 384, 768},
        {3, 2, 768, kUnset},     {2, 0, 384, kUnset},  {Count() + 1, Count() + 4, kUnset, kUnset},
    };
    for (const auto& c : cases) {
        std::int32_t start = 0, end = 0;
        RangeOfSpan(doc->m_MeasureTable, MeasureSpan{c.from, c.to}, start, end);
        EXPECT_EQ(start, c.start) << c.from << ".." << c.to;
        EXPECT_EQ(end, c.end) << c.from << ".." << c.to;
    }
}

// Shows what the command filled in and answers the scripted choice.
class ScriptedRangeDialog : public MidiDialogs {
public:
    bool HasDialog(MidiDialogKind kind) override { return kind == MidiDialogKind::PlayRange; }
    bool RunPlayRange(CMidDoc& /*document*/, PlayRangeFields& fields) override {
        shown = fields;
        if (!choice) return false;
        fields = *choice;
        return true;
    }
    PlayRangeFields shown;
    std::optional<PlayRangeFields> choice;
};

bool Enabled(CView& view, UINT command) {
    CCmdUI ui(command);
    ui.DoUpdate(&view, true);
    return ui.Enabled().value_or(false);
}

TEST_F(PlayRangeTest, TheDialogSetsTheRangeAndTheLoop) {
    ASSERT_NE(OpenRoll(), nullptr);
    // Without its dialog the command is off.
    EXPECT_FALSE(Enabled(*view, kSetPlayRangeCommand));
    ScriptedRangeDialog dialog;
    const ScopedMidiDialogs install(&dialog);
    ASSERT_TRUE(Enabled(*view, kSetPlayRangeCommand));
    const int last = Count();

    const struct {
        std::optional<PlayRangeFields> choice;
        PlayRangeFields shown;  // first, last, from, to, whole song, loop
        std::int32_t start, end;
        bool loop;
    } steps[] = {
        // From measure 1: playing starts at the beginning.
        {PlayRangeFields{1, last, 1, 3, false, false}, {1, last, 0, 0, true, false}, kUnset, 1152, false},
        {PlayRangeFields{1, last, 2, 2, false, true}, {1, last, 1, 3, false, false}, 384, 768, true},
        // Cancel changes nothing.
        {std::nullopt, {1, last, 2, 2, false, true}, 384, 768, true},
        // The whole song clears both marks.
        {PlayRangeFields{1, last, 2, 2, true, false}, {1, last, 2, 2, false, true}, kUnset, kUnset, false},
    };
    for (const auto& step : steps) {
        dialog.choice = step.choice;
        Shown();  // the ruler's measures drawn, with their items
        view->invalidated.clear();
        view->OnCmdMsg(kSetPlayRangeCommand, CmdCode::Command, nullptr);
        // The marks that move are drawn again; a cancel repaints nothing.
        EXPECT_EQ(view->invalidated.empty(), !step.choice.has_value());
        EXPECT_EQ(dialog.shown.first, step.shown.first);
        EXPECT_EQ(dialog.shown.last, step.shown.last);
        EXPECT_EQ(dialog.shown.from, step.shown.from);
        EXPECT_EQ(dialog.shown.to, step.shown.to);
        EXPECT_EQ(dialog.shown.wholeSong, step.shown.wholeSong);
        EXPECT_EQ(dialog.shown.loop, step.shown.loop);
        EXPECT_EQ(doc->m_nRangeStart, step.start);
        EXPECT_EQ(doc->m_nRangeEnd, step.end);
        EXPECT_EQ(doc->Transport().IsLoopOn(), step.loop);
    }
}

}  // namespace
}  // namespace lyr::test
