// Measure Settings of a measure, through a scripted dialog: the values it
// shows, the marks stored in the table (the Fine and the jump on the measure
// after), a new tempo, meter or key as one undo step with hint 17, and the
// punch-in and punch-out ends of the play range. Also the document's other
// answers to the items: a marker's Program Change dialog and the title.

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "midi/document/MidiDialogs.h"
#include "midi/sequencer/MeasureTable.h"
#include "midi/sequencer/MidiSequencerHooks.h"
#include "tests/midi/document/GeneratedSongFixture.h"

namespace lyr::test {
namespace {

class MeasureDialogs : public MidiDialogs {
public:
    bool HasDialog(MidiDialogKind /*kind*/) override { return true; }
    bool RunMeasureSettings(CMidDoc& /*document*/, MeasureSettingsFields& fields) override {
        shown = fields;
        return edit && edit(fields);
    }
    bool RunProgramChange(CMidDoc& /*document*/, ProgramChangeFields& fields) override {
        program = fields;
        fields.program = 9;
        return true;
    }
    std::function<bool(MeasureSettingsFields&)> edit;
    std::optional<MeasureSettingsFields> shown;
    std::optional<ProgramChangeFields> program;
};

class MeasureSettingsTest : public GeneratedSongFixture {
protected:
    void SetUp() override {
        GeneratedSongFixture::SetUp();
        doc = OpenWithLyrics(6, {});
        ASSERT_NE(doc, nullptr);
        ASSERT_GE(doc->m_MeasureTable.GetCount(), 6);
    }
    const CMeasureEvent& Measure(int index) const { return *doc->m_MeasureTable.MeasureAt(index); }
    std::vector<LPARAM> Hints() const {
        auto* view = dynamic_cast<TestView*>(doc->GetViews().front());
        return view ? view->m_updates : std::vector<LPARAM>{};
    }
    void ClearHints() {
        if (auto* view = dynamic_cast<TestView*>(doc->GetViews().front())) view->m_updates.clear();
    }
    // Opens the dialog on a measure with the change given.
    bool Edit(int measure, std::function<void(MeasureSettingsFields&)> change) {
        dialogs.edit = [change](MeasureSettingsFields& fields) {
            change(fields);
            return true;
        };
        return doc->EditMeasureSettings(measure);
    }

    CMidDoc* doc = nullptr;
    MeasureDialogs dialogs;
};

TEST_F(MeasureSettingsTest, WithoutTheDialogNothingIsShown) {
    EXPECT_FALSE(doc->EditMeasureSettings(1));
    ScopedMidiDialogs install(&dialogs);
    EXPECT_FALSE(doc->EditMeasureSettings(-1));
    EXPECT_FALSE(doc->EditMeasureSettings(doc->m_MeasureTable.GetCount()));
    EXPECT_FALSE(dialogs.shown.has_value());
}

TEST_F(MeasureSettingsTest, ShowsTheMeasuresTempoMeterAndKey) {
    ScopedMidiDialogs install(&dialogs);
    // 4/4, 384 ticks at 192 a second: 120 quarter notes a minute.
    EXPECT_FALSE(doc->EditMeasureSettings(1));
    ASSERT_TRUE(dialogs.shown.has_value());
    EXPECT_EQ(dialogs.shown->tempo, 120);
    EXPECT_EQ(dialogs.shown->numeratorIndex, 3);
    EXPECT_EQ(dialogs.shown->denominatorIndex, 2);
    EXPECT_EQ(dialogs.shown->keyIndex, 7);
    EXPECT_FALSE(dialogs.shown->jump);
    EXPECT_EQ(dialogs.shown->jumpKind, MeasureSettingsFields::kNoJump);
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(MeasureSettingsTest, TheFineAndTheJumpGoOnTheMeasureAfterTheBarsOwnMarksOnIt) {
    ScopedMidiDialogs install(&dialogs);
    ASSERT_TRUE(Edit(2, [](MeasureSettingsFields& f) {
        f.segno = true;
        f.repeatStart = true;
        f.passes = 3;
        f.fine = true;
        f.jump = true;
        f.jumpKind = MeasureSettingsFields::kToMeasure;
        f.targetMeasure = 1;
        f.onPass = true;
        f.onPassNumber = 2;
        f.alFine = true;
    }));
    EXPECT_EQ(Measure(2).m_byFlags, CMeasureEvent::kSegno | CMeasureEvent::kRepeatStart);
    EXPECT_EQ(Measure(2).m_byRepeatCount, 3);
    EXPECT_EQ(Measure(2).m_wJump, CMeasureEvent::kNoJump);
    EXPECT_EQ(Measure(3).m_byFlags, CMeasureEvent::kFine);
    EXPECT_EQ(Measure(3).m_wJump, 0);  // measure 1 of the dialog
    EXPECT_EQ(Measure(3).m_wJumpPass, 2);
    EXPECT_EQ(Measure(3).m_wStopMask, CMeasureEvent::kFine);
    // No tempo, meter or key changed: nothing to undo, no rebuild.
    EXPECT_FALSE(doc->IsModified());

    // Shown again as stored; a d. c. al segno replaces the jump.
    ASSERT_TRUE(Edit(2, [](MeasureSettingsFields& f) {
        f.jumpKind = MeasureSettingsFields::kDaCapo;
        f.alFine = false;
        f.alSegno = true;
        f.onPass = false;
    }));
    EXPECT_TRUE(dialogs.shown->fine);
    EXPECT_EQ(dialogs.shown->targetMeasure, 1);
    EXPECT_EQ(dialogs.shown->onPassNumber, 2);
    EXPECT_EQ(dialogs.shown->passes, 3);
    EXPECT_EQ(Measure(3).m_wJump, CMeasureEvent::kJumpDaCapo);
    EXPECT_EQ(Measure(3).m_wJumpPass, 0);
    EXPECT_EQ(Measure(3).m_wStopMask, CMeasureEvent::kSegno);

    // The last measure keeps its Fine and jump itself.
    const int last = doc->m_MeasureTable.GetCount() - 1;
    ASSERT_TRUE(Edit(last, [](MeasureSettingsFields& f) { f.fine = true; }));
    EXPECT_TRUE(Measure(last).m_byFlags & CMeasureEvent::kFine);
}

TEST_F(MeasureSettingsTest, ATempoMeterOrKeyChangeIsOneUndoStep) {
    ScopedMidiDialogs install(&dialogs);
    ClearHints();
    ASSERT_TRUE(Edit(1, [](MeasureSettingsFields& f) {
        f.tempo = 60;
        f.keyIndex = 9;
        f.numeratorIndex = 2;
    }));
    EXPECT_EQ(Measure(0).BeatsPerMinute(), 120u);
    EXPECT_EQ(Measure(1).BeatsPerMinute(), 60u);
    EXPECT_EQ(Measure(1).m_byBeats, 3);
    EXPECT_EQ(Measure(1).m_nKeySignature, 2);
    std::uint32_t tempo = 0;
    doc->m_Song.GetTempoAt(tempo, 384);
    EXPECT_EQ(tempo, 1000000u);
    const std::vector<LPARAM> hints = Hints();
    EXPECT_NE(std::find(hints.begin(), hints.end(), LPARAM{kHintSongLength}), hints.end());
    EXPECT_TRUE(doc->IsModified());

    doc->OnEditUndo();
    EXPECT_EQ(Measure(1).BeatsPerMinute(), 120u);
    EXPECT_EQ(Measure(1).m_byBeats, 4);
    EXPECT_EQ(Measure(1).m_nKeySignature, 0);
    doc->m_Song.GetTempoAt(tempo, 384);
    EXPECT_EQ(tempo, 500000u);
}

// What the dialog cannot hold is kept: a tempo of 0 changes nothing, and a
// jump to the Fine (which it has no choice for) stays while the jump's
// fields are left alone.
TEST_F(MeasureSettingsTest, WhatTheDialogCannotHoldIsKept) {
    ScopedMidiDialogs install(&dialogs);
    doc->m_MeasureTable.MeasureAt(3)->m_wJump = CMeasureEvent::kJumpFine;
    ASSERT_TRUE(Edit(2, [](MeasureSettingsFields& f) {
        f.tempo = 0;
        f.coda = true;
    }));
    EXPECT_FALSE(dialogs.shown->jump);
    EXPECT_EQ(Measure(3).m_wJump, CMeasureEvent::kJumpFine);
    EXPECT_EQ(Measure(2).m_byFlags, CMeasureEvent::kCoda);
    EXPECT_EQ(Measure(2).BeatsPerMinute(), 120u);
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(MeasureSettingsTest, PunchInAndOutSetThePlayRange) {
    ScopedMidiDialogs install(&dialogs);
    ClearHints();
    ASSERT_TRUE(Edit(1, [](MeasureSettingsFields& f) { f.punchIn = true; }));
    ASSERT_TRUE(Edit(2, [](MeasureSettingsFields& f) { f.punchOut = true; }));
    std::int32_t start = 0, end = 0;
    doc->GetPlayRange(start, end);
    EXPECT_EQ(start, 384);
    EXPECT_EQ(end, 1152);
    const std::vector<LPARAM> hints = Hints();
    EXPECT_EQ(std::count(hints.begin(), hints.end(), LPARAM{kHintMeasureMarks}), 2);

    // Shown checked on their measures; a start at the end drops the end.
    dialogs.edit = nullptr;
    EXPECT_FALSE(doc->EditMeasureSettings(2));
    EXPECT_TRUE(dialogs.shown->punchOut);
    EXPECT_FALSE(dialogs.shown->punchIn);
    ASSERT_TRUE(Edit(3, [](MeasureSettingsFields& f) { f.punchIn = true; }));
    doc->GetPlayRange(start, end);
    EXPECT_EQ(start, 1152);
    EXPECT_EQ(end, CMidDoc::kNoTime);
    ASSERT_TRUE(Edit(3, [](MeasureSettingsFields& f) { f.punchIn = false; }));
    doc->GetPlayRange(start, end);
    EXPECT_EQ(start, CMidDoc::kNoTime);
}

TEST_F(MeasureSettingsTest, TheDocumentAnswersTheMarkersDialogAndItsTitle) {
    ScopedMidiDialogs install(&dialogs);
    ProgramChangeFields fields{960, 2, 40, false};
    EXPECT_FALSE(MidiCalls().RunProgramChangeDialog(9, fields));  // no such track
    EXPECT_TRUE(MidiCalls().RunProgramChangeDialog(1, fields));
    EXPECT_EQ(fields.program, 9);
    ASSERT_TRUE(dialogs.program.has_value());
    EXPECT_FALSE(dialogs.program->channelMemory);
    doc->SetTitle("k.mid");
    EXPECT_EQ(MidiCalls().DocumentTitle(), "k.mid");
}

}  // namespace
}  // namespace lyr::test
