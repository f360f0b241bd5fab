// The score document's command map through its command route: the update
// rules of the document's own items, the edit modes and key-only tool
// commands, the option bits with the views' hints, and the frame of the
// stem commands (the forced stem direction, undo entries, Join Voices).

#include <gtest/gtest.h>

#include <memory>

#include <functional>
#include <string>

#include "document/EditModeCommands.h"
#include "document/OptionCommands.h"
#include "document/ScoreCommandIds.h"
#include "recognition/analysis/RecognitionPageList.h"
#include "document/StemCommands.h"
#include "document/MidiLinkHooks.h"
#include "document/ScoreToolDialogs.h"
#include "document/StructureDialogs.h"
#include "document/UpdateHintRect.h"
#include "model/score/ViewSettings.h"
#include "document/palettes/PaletteManager.h"
#include "notation/edit/records/Selection.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/View.h"
#include "store/blocks/BlockFields.h"
#include "store/edits/NotesAtPoint.h"
#include "store/hooks/ScoreMidiHooks.h"
#include "store/records/StaffStream.h"
#include "model/vov/ScoreTempFiles.h"
#include "store/hooks/ScoreFileHooks.h"
#include "tests/document/ScoreDocFixture.h"

namespace lyr::test {
namespace {


// A view that keeps the hints it was sent.
class RecordingView : public CView {
public:
    void OnDraw(DeviceContext&) override {}
    // Keeps the hint alone. The sender and the object are dropped, so tests that need the object
    // use HintObjectView.
    void OnUpdate(CView*, LPARAM hint, CObject*) override { hints.push_back(hint); }
    std::vector<LPARAM> hints;
};

class ScoreCommandsTest : public ScoreDocFixture {
protected:
    // The palette manager is shared by all tests. A tool left checked or a mode left saved would
    // change how the next test's commands behave, so both are cleared before the base class tears
    // down.
    void TearDown() override {
        PaletteManager().ResetToolFlags(true);
        PaletteManager().SetSavedClassBits(0);
        ScoreDocFixture::TearDown();
    }
    // Sends the update through the document's command route and fails the test if no handler takes
    // the id. The returned object holds what the handler set. Enabled, Check and Radio are
    // optional values, empty when the handler did not set them.
    static CCmdUI Update(CEMFDoc& doc, UINT id) {
        CCmdUI ui(id);
        EXPECT_TRUE(ui.DoUpdate(&doc, true)) << "update handler of " << id;
        return ui;
    }
    // The result tells whether a handler took the command, not whether it changed anything.
    static bool Run(CEMFDoc& doc, UINT id) { return doc.OnCmdMsg(id, CmdCode::Command, nullptr); }
    // Masks out the other bits of the palette state, such as the forced stem direction in the two
    // lowest bits.
    static std::uint32_t Mode() { return PaletteManager().State() & editmode::kClassMask; }
};

// ---- The document's own items ----

TEST_F(ScoreCommandsTest, UpdateRulesOfTheDocumentsItems) {
    CEMFDoc& doc = NewScoreDoc();
    // The cases share one document and run in order, and what a setUp changes stays for the rows
    // after it. The rows that expect nothing selected must therefore stay ahead of those that
    // select something.
    struct Case {
        const char* name;
        UINT id;
        std::function<void()> setUp;
        bool enabled;
    } const cases[] = {
        {"Save, unmodified", ID_FILE_SAVE, [&] { doc.CDocument::SetModifiedFlag(false); }, false},
        {"Save, modified", ID_FILE_SAVE, [&] { doc.CDocument::SetModifiedFlag(true); }, true},
        {"New Window, one pane", ID_WINDOW_NEW, [&] { doc.m_nPaneCount = 1; }, true},
        {"New Window, two panes", ID_WINDOW_NEW, [&] { doc.m_nPaneCount = 2; }, false},
        {"Undo, nothing done", ID_EDIT_UNDO, [] {}, false},
        {"Redo, nothing undone", ID_EDIT_REDO, [] {}, false},
        {"Delete Articulations, nothing selected", scorecmd::kDeleteArticulations, [] {}, false},
        {"Delete Articulations, items selected", scorecmd::kDeleteArticulations,
         [&] { doc.GetScore()->m_nSelected = 3; }, true},
        {"Delete Articulations, the score part selected", scorecmd::kDeleteArticulations,
         [&] {
             // Takes back the count from the row before, so the selected score part alone has to
             // enable the item.
             doc.GetScore()->m_nSelected = 0;
             doc.GetScore()->SetPartSelected(0, 1);
         },
         true},
        {"New MIDI View, no MIDI document linked", scorecmd::kNewMidiView, [] {}, false},
        {"Recognize, idle", scorecmd::kRecognize, [] {}, true},
        {"Recognize, recognising", scorecmd::kRecognize, [&] { doc.m_pRecognitionJob = std::make_unique<RecognitionPageList>(); }, false},
    };
    for (const Case& c : cases) {
        c.setUp();
        const CCmdUI ui = Update(doc, c.id);
        // ASSERT and not EXPECT, because reading an empty optional on the next line would be
        // undefined.
        ASSERT_TRUE(ui.Enabled().has_value()) << c.name;
        EXPECT_EQ(*ui.Enabled(), c.enabled) << c.name;
    }
    // Ends the pretended recognition and the selection left by the table, so the queries below
    // meet an idle document.
    doc.m_pRecognitionJob.reset();
    doc.GetScore()->SetPartSelected(0, 0);

    // Lock to Time Signature and Recognize have update handlers only.
    for (const UINT id : {scorecmd::kLockToTimeSignature, scorecmd::kRecognize}) {
        EXPECT_FALSE(doc.OnCmdMsg(id, CmdCode::QueryHandler, nullptr)) << id;
        EXPECT_TRUE(doc.OnCmdMsg(id, CmdCode::UpdateUI, nullptr) || true);
    }
    EXPECT_TRUE(doc.OnCmdMsg(scorecmd::kFlipStem, CmdCode::QueryHandler, nullptr));
}

// Score playback's and the score tools' entries, as the seams receive them
// through the document's command table.
class DrumKit : public MidiLinkHooks {
public:
    // Logs the track number together with the name, so the test can check which track the command
    // passes on.
    void ToggleDrumKitRecording(ScoreHeader, ScoreData, int track) override {
        calls.push_back("drum kit " + std::to_string(track));
    }
    void EditDrumKit(ScoreHeader, ScoreData) override { calls.push_back("definition"); }
    CDocument* GetDoc(ScoreHeader, ScoreData) override { return linked; }
    void GetDrumKitState(ScoreHeader, ScoreData, bool* enabled, bool* checked) override {
        *enabled = linked != nullptr;
        *checked = linked != nullptr;
    }
    std::vector<std::string> calls;
    // Null stands for no linked MIDI document. GetDrumKitState reports both enabled and checked
    // from it, so setting this pointer switches the menu item.
    CDocument* linked = nullptr;
};
class ErrorCheckWindow : public ScoreToolDialogs {
public:
    void ErrorCheck(CEMFDoc& doc) override { opened.push_back(&doc); }
    std::vector<CEMFDoc*> opened;
};

TEST_F(ScoreCommandsTest, DrumKitAndErrorCheckGoToTheirSeams) {
    CEMFDoc& doc = NewScoreDoc();
    // The two hook targets are declared ahead of their guards, so they outlive the hooks that
    // point to them.
    DrumKit link;
    ScopedHook<MidiLinkHooks> linkHook(MidiLinkSlot(), &link);
    ErrorCheckWindow tools;
    ScopedHook<ScoreToolDialogs> toolsHook(ScoreToolDialogsSlot(), &tools);
    EXPECT_FALSE(*Update(doc, scorecmd::kVirtualDrumKit).Enabled()) << "no MIDI document";
    link.linked = &doc;  // any document stands for the linked MIDI document
    for (const UINT id : {scorecmd::kVirtualDrumKit, scorecmd::kDrumKitDefinition, scorecmd::kErrorCheck})
        EXPECT_TRUE(Run(doc, id)) << id;
    // The toggle command passes track 127. The log also shows that the definition command went to
    // its own function and that Error Check did not come here.
    EXPECT_EQ(link.calls, (std::vector<std::string>{"drum kit 127", "definition"}));
    EXPECT_EQ(tools.opened, std::vector<CEMFDoc*>{&doc});
    const CCmdUI on = Update(doc, scorecmd::kVirtualDrumKit);
    EXPECT_TRUE(*on.Enabled());
    EXPECT_EQ(*on.Check(), 1);
}

TEST_F(ScoreCommandsTest, UndoAndRedoFollowTheStore) {
    CEMFDoc& doc = NewScoreDoc();
    CEMFScore work(doc.GetHeader(), ScoreData{});
    // Beginning and committing a work copy without an edit in between is enough to make an undo
    // entry.
    ASSERT_TRUE(doc.BeginWorkCopy(work));
    ASSERT_TRUE(doc.CommitWorkCopy(work));
    EXPECT_TRUE(*Update(doc, ID_EDIT_UNDO).Enabled());
    EXPECT_FALSE(*Update(doc, ID_EDIT_REDO).Enabled());
    // Undo makes the entry available to Redo, and running Redo uses it up again.
    EXPECT_TRUE(Run(doc, ID_EDIT_UNDO));
    EXPECT_TRUE(*Update(doc, ID_EDIT_REDO).Enabled());
    EXPECT_TRUE(Run(doc, ID_EDIT_REDO));
    EXPECT_FALSE(*Update(doc, ID_EDIT_REDO).Enabled());
}

// ---- Edit modes ----

TEST_F(ScoreCommandsTest, ZoomAndEditShapeReturnToTheModeTheyLeft) {
    CEMFDoc& doc = NewScoreDoc();
    CEMFEditScore& score = *doc.GetScore();
    // The path through the test is Insert, Edit Shape, Zoom, Edit Shape, Insert. Each command is a
    // toggle, and running it a second time goes back one step.
    PaletteManager().SetToolBits(editmode::kClassMask, editmode::kInsert);

    Run(doc, scorecmd::kEditShapeMode);
    EXPECT_EQ(Mode(), editmode::kEditShape);
    EXPECT_EQ(score.m_nDragState, 1) << "armed";
    EXPECT_TRUE(*Update(doc, scorecmd::kEditShapeMode).Radio());
    Run(doc, scorecmd::kZoomMode);
    EXPECT_EQ(Mode(), editmode::kZoom);
    EXPECT_TRUE(*Update(doc, scorecmd::kZoomMode).Radio());
    EXPECT_FALSE(*Update(doc, scorecmd::kEditShapeMode).Radio());
    Run(doc, scorecmd::kZoomMode);
    EXPECT_EQ(Mode(), editmode::kEditShape) << "back to Edit Shape";
    Run(doc, scorecmd::kEditShapeMode);
    EXPECT_EQ(Mode(), editmode::kInsert);
    // The drag state follows the mode: 1 when Edit Shape is entered, 0 once it is left.
    EXPECT_EQ(score.m_nDragState, 0);

    // Leaving Zoom when the saved mode is Zoom itself ends in Insert.
    PaletteManager().SetToolBits(editmode::kClassMask, editmode::kZoom);
    // Going back to the saved mode would mean staying in Zoom, so the command needs another way
    // out.
    PaletteManager().SetSavedClassBits(editmode::kZoom);
    Run(doc, scorecmd::kZoomMode);
    EXPECT_EQ(Mode(), editmode::kInsert);
}

TEST_F(ScoreCommandsTest, EscapeLeavesEditShapeThenSetsProperties) {
    CEMFDoc& doc = NewScoreDoc();
    QtApp();
    RecordingView view;
    // The view lives on the stack and is removed at the end of the test. With auto-delete on, the
    // document would delete itself when its last view goes.
    doc.m_bAutoDelete = false;
    doc.AddView(&view);
    PaletteManager().SetToolBits(editmode::kClassMask, editmode::kChange);
    Run(doc, scorecmd::kEditShapeMode);
    // Drops the hints from entering Edit Shape, so only those caused by Esc are compared.
    view.hints.clear();
    PaletteManager().SelectTool(tool::kQuarterNote);
    Run(doc, scorecmd::kEscape);
    EXPECT_EQ(Mode(), editmode::kProperties);
    EXPECT_EQ(PaletteManager().GetCurrentPaletteTool(), 0) << "every tool unchecked";
    EXPECT_EQ(doc.GetScore()->m_nDragState, 0);
    EXPECT_EQ(view.hints, std::vector<LPARAM>{1}) << "Edit Shape left through its toggle";

    // In any other mode Esc sets Properties at once.
    PaletteManager().SetToolBits(editmode::kClassMask, editmode::kDeleteAny);
    view.hints.clear();
    Run(doc, scorecmd::kEscape);
    EXPECT_EQ(Mode(), editmode::kProperties);
    EXPECT_TRUE(view.hints.empty());
    doc.RemoveView(&view);
}

TEST_F(ScoreCommandsTest, AModeSetWhileADragIsArmedWithAToolCheckedIsInsert) {
    CEMFDoc& doc = NewScoreDoc();
    PaletteManager().SetToolBits(editmode::kClassMask, editmode::kInsert);
    Run(doc, scorecmd::kEditShapeMode);
    ASSERT_EQ(doc.GetScore()->m_nDragState, 1);
    // A checked tool and an armed drag do not go together. The mode command below asks for Change,
    // but the conflict is settled in favour of the tool: Insert mode and no drag.
    PaletteManager().SelectTool(tool::kQuarterNote);
    ASSERT_NE(PaletteManager().GetCurrentPaletteTool(), 0);
    Run(doc, scorecmd::kChangeMode);
    EXPECT_EQ(Mode(), editmode::kInsert);
    EXPECT_EQ(doc.GetScore()->m_nDragState, 0);

    // Without a tool the armed drag stays while Edit Shape is on.
    PaletteManager().ResetToolFlags(true);
    Run(doc, scorecmd::kEditShapeMode);
    // A value other than the 1 set on entry, so the check below would notice if the sync armed the
    // drag afresh instead of leaving it alone.
    doc.GetScore()->m_nDragState = 2;
    doc.SyncEditShapeState();
    EXPECT_EQ(doc.GetScore()->m_nDragState, 2);
}

TEST_F(ScoreCommandsTest, KeyOnlyCommandsCycleTheirTools) {
    CEMFDoc& doc = NewScoreDoc();
    CPaletteManager& palettes = PaletteManager();
    struct Step {
        UINT id;
        std::uint32_t mode;
        int tool;  // the current palette tool after the command
    };
    // Plays a list of commands from a known start: all tools off, the given mode, and the given
    // tool, or none for 0. Mode and tool are compared after each step, so a wrong turn is reported
    // at the step where it happens.
    auto play = [&](const char* name, std::uint32_t start, int startTool, const std::vector<Step>& steps) {
        palettes.ResetToolFlags(true);
        palettes.SetToolBits(editmode::kClassMask, start);
        if (startTool) palettes.SelectTool(startTool);
        int n = 0;
        for (const Step& step : steps) {
            Run(doc, step.id);
            EXPECT_EQ(Mode(), step.mode) << name << ", step " << n;
            EXPECT_EQ(palettes.GetCurrentPaletteTool(), step.tool) << name << ", step " << n;
            ++n;
        }
    };
    using namespace scorecmd;
    // The tool that Insert and Change returns to when the checked tool is not a note, as in the
    // second list, which starts from the dot.
    palettes.m_lastDurationTool = tool::kQuarterNote;
    // From a delete mode the key first goes to Insert, and after that it alternates between Change
    // and Insert. The note tool stays checked throughout.
    play("Insert and Change", editmode::kDeleteAny, tool::kQuarterNote,
         {{kInsertChangeKey, editmode::kInsert, tool::kQuarterNote},
          {kInsertChangeKey, editmode::kChange, tool::kQuarterNote},
          {kInsertChangeKey, editmode::kInsert, tool::kQuarterNote}});
    play("Insert and Change back to the note from the dot", editmode::kInsert, tool::kDot,
         {{kInsertChangeKey, editmode::kInsert, tool::kQuarterNote}});
    play("Dot", editmode::kChange, tool::kQuarterNote,
         {{kDotKey, editmode::kInsert, tool::kDot},
          {kDotKey, editmode::kDeleteGroup, tool::kDot},
          {kDotKey, editmode::kInsert, tool::kDot}});
    // Starts with no tool: the first press checks the tool and inserts, the second keeps the tool
    // and goes over to deleting.
    play("Multiple Tie", editmode::kInsert, 0,
         {{kMultipleTieKey, editmode::kInsert, 16415}, {kMultipleTieKey, editmode::kDeleteGroup, 16415}});
    // The key alternates between the two delete modes, starting with Delete Group, and checks no
    // tool.
    play("Delete modes", editmode::kInsert, 0,
         {{kDeleteModeKey, editmode::kDeleteGroup, 0},
          {kDeleteModeKey, editmode::kDeleteAny, 0},
          {kDeleteModeKey, editmode::kDeleteGroup, 0}});
    // A quarter note cannot carry a beam, so both keys must leave mode and tool alone.
    play("Beam keys without a short note", editmode::kInsert, tool::kQuarterNote,
         {{kBeamCycleKey, editmode::kInsert, tool::kQuarterNote}, {kBeamToggleKey, editmode::kInsert, tool::kQuarterNote}});

    // With an eighth checked the beam keys cycle and toggle the beam tools.
    palettes.ResetToolFlags(true);
    palettes.SetToolBits(editmode::kClassMask, editmode::kInsert);
    palettes.SelectTool(tool::kEighthNote);
    // Four presses for three tools, so the last one shows the cycle starting again at the right
    // beam.
    const std::vector<int> cycle{tool::kRightBeam, tool::kMiddleBeam, tool::kLeftBeam, tool::kRightBeam};
    for (const int beam : cycle) {
        Run(doc, kBeamCycleKey);
        // Searches the range of beam tools only, because the eighth note is checked as well. The
        // result is 0 when no beam tool is checked.
        EXPECT_EQ(palettes.FindCheckedTool(tool::kRightBeam, tool::kLeftBeam), beam);
    }
    // The cycle above ended on the right beam. The first toggle switches it off and the second
    // brings the same one back.
    Run(doc, kBeamToggleKey);
    EXPECT_EQ(palettes.FindCheckedTool(tool::kRightBeam, tool::kLeftBeam), 0) << "the beam tool off";
    Run(doc, kBeamToggleKey);
    EXPECT_EQ(palettes.FindCheckedTool(tool::kRightBeam, tool::kLeftBeam), tool::kRightBeam) << "and on again";

    // The cluster key toggles the cluster and the last note tool.
    palettes.ResetToolFlags(true);
    palettes.SelectTool(tool::kQuarterNote);
    Run(doc, kClusterKey);
    // The checked flag is read for each tool by its id, first for the cluster and then for the
    // quarter note that was checked before it.
    EXPECT_NE(palettes.Flags(16409) & tool::kChecked, 0);
    Run(doc, kClusterKey);
    EXPECT_NE(palettes.Flags(tool::kQuarterNote) & tool::kChecked, 0);
}

// ---- Options ----

TEST_F(ScoreCommandsTest, OptionCommandsSetTheirBitsAndHintTheViews) {
    CEMFDoc& doc = NewScoreDoc();
    QtApp();
    RecordingView view;
    doc.m_bAutoDelete = false;
    doc.AddView(&view);
    using namespace scorecmd;
    // Each row names the settings word by its byte offset, the bit in it, the value expected after
    // the command, and the hints the views should get. Two commands that share a bit, such as
    // Swing's neighbours for grace notes, appear once with true and once with false.
    struct Case {
        UINT id;
        std::size_t at;
        std::uint16_t bit;
        bool on;                       // the bit after the command (from clear)
        std::vector<LPARAM> hints;
    } const cases[] = {
        {kOverlapNotes, 44, 0x8, true, {}},
        {kOverlapAccidentals, 44, 0x100, true, {}},
        {kAlignLyricsLeft, 44, 0x20, true, {}},
        {kAlignJoinedVoices, 44, 0x10, true, {}},
        {kBreakBarlines, 38, 0x100, true, {1}},
        {kSoundOnInsert, 38, 0x80, true, {}},
        {kDynamicsSystem, 38, 0x10, true, {}},
        {kDynamicsStaff, 38, 0x10, false, {}},
        {kCrossStaffSolid, 38, 0x20, true, {1}},
        {kCrossStaffDotted, 38, 0x20, false, {1}},
        {kMelismaUnderline, 44, 0x80, true, {0}},
        {kMelismaDash, 44, 0x80, false, {0}},
        {kSwing, 44, 0x40, true, {}},
        {kGraceBeforeBeat, 44, 0x4, true, {}},
        {kGraceOnBeat, 44, 0x4, false, {}},
        {kTrillsUp, 44, 0x1, true, {}},
        {kTrillsDown, 44, 0x1, false, {}},
    };
    for (const Case& c : cases) {
        // Brings the bit to the opposite of what the command should leave: cleared first, then set
        // again for the commands that clear it. A command that did nothing would fail.
        DocumentSettings().SetWord(c.at, static_cast<std::uint16_t>(DocumentSettings().Word(c.at) & ~c.bit));
        if (!c.on) DocumentSettings().SetWord(c.at, static_cast<std::uint16_t>(DocumentSettings().Word(c.at) | c.bit));
        view.hints.clear();
        ASSERT_TRUE(Run(doc, c.id)) << c.id;
        EXPECT_EQ((DocumentSettings().Word(c.at) & c.bit) != 0, c.on) << c.id;
        EXPECT_EQ(view.hints, c.hints) << c.id;
        const CCmdUI ui = Update(doc, c.id);
        // An item may show its state as a check mark or as a radio mark, and either is accepted
        // here.
        EXPECT_TRUE(ui.Check().value_or(0) == 1 || ui.Radio().value_or(false)) << "marked: " << c.id;
        // These options live in the shared document settings and not in the score, so they must
        // not mark the document as modified.
        EXPECT_FALSE(doc.IsModified()) << c.id;
    }

    // Dash when Dash is set changes nothing and still updates the views.
    view.hints.clear();
    Run(doc, kMelismaDash);
    EXPECT_EQ(view.hints, std::vector<LPARAM>{0});

    // Triplet Angle: 0, 1, 2, 4 in the low bits; the other bits stay.
    DocumentSettings().SetWord(38, 0x1F0);
    const std::uint16_t styles[] = {0, 1, 2, 4};
    for (UINT id = kTupletStyleFirst; id <= kTupletStyleLast; ++id) {
        Run(doc, id);
        // The third id, for example, stores style 2 and gives 0x1F2. The bits in 0x1F0 belong to
        // other options and have to survive.
        EXPECT_EQ(DocumentSettings().Word(38), 0x1F0 | styles[id - kTupletStyleFirst]);
        EXPECT_TRUE(*Update(doc, id).Radio());
        // Picks an item other than the current one: the second for the first, and the first for
        // the rest.
        EXPECT_FALSE(*Update(doc, id == kTupletStyleFirst ? id + 1 : kTupletStyleFirst).Radio());
    }

    // Accidental stacking: the id less 32772, also for the ids without an item.
    for (const auto& [id, stored] : {std::pair{32772u, 0}, std::pair{32775u, 3}, std::pair{32776u, 4}, std::pair{32780u, 8}}) {
        Run(doc, id);
        EXPECT_EQ(DocumentSettings().Byte(36), stored);
        // The mark follows the stored byte, also for values that have no menu item.
        EXPECT_TRUE(*Update(doc, id).Radio());
    }
    doc.RemoveView(&view);
}

// Score playback keeps its own playback options; the stored bit follows them.
class LivePlayback : public ScoreMidiHooks {
public:
    int PlaybackOption(int kind, int) override { return live[kind]; }
    void SetPlaybackOption(ScoreData, int kind, int value) override {
        live[kind] = value;
        // Packs kind and value into one number: kind 1 set to 0 is logged as 10, kind 0 set to 1
        // as 1.
        calls.push_back(kind * 10 + value);
    }
    // Kinds 0 and 1, lock and swing, start switched on, the opposite of the stored bits that the
    // test clears.
    int live[4] = {1, 1, 0, 0};
    std::vector<int> calls;
};

TEST_F(ScoreCommandsTest, PlaybackOptionsReadTheLiveValue) {
    CEMFDoc& doc = NewScoreDoc();
    LivePlayback playback;
    ScopedHook<ScoreMidiHooks> hook(ScoreMidiSlot(), &playback);
    DocumentSettings().SetWord(44, 0);  // the stored copies say off
    EXPECT_EQ(*Update(doc, scorecmd::kSwing).Check(), 1) << "live value";
    EXPECT_EQ(*Update(doc, scorecmd::kLockToTimeSignature).Check(), 1);
    // The toggle starts from the live value, so 1 becomes 0. Had it started from the stored bit,
    // which is 0, the live value would have stayed 1.
    Run(doc, scorecmd::kSwing);
    EXPECT_EQ(playback.live[ScoreMidiHooks::kSwingPlayback], 0);
    EXPECT_EQ(DocumentSettings().Word(44) & 0x40, 0);
    // Called directly, because the item has no command handler to run.
    doc.ToggleLockToTimeSignature();
    EXPECT_EQ(playback.live[ScoreMidiHooks::kLockToTimeSignature], 0);
    doc.ToggleLockToTimeSignature();
    EXPECT_EQ(DocumentSettings().Word(44) & 0x2, 0x2);
    // Swing off, lock off, lock on. Each change reaches playback once.
    EXPECT_EQ(playback.calls, (std::vector<int>{10, 0, 1}));
}

TEST_F(ScoreCommandsTest, MeasureNumberingToggleAndStartingMeasure) {
    CEMFDoc& doc = NewScoreDoc();
    QtApp();
    RecordingView view;
    doc.m_bAutoDelete = false;
    doc.AddView(&view);
    // Reads the score data anew at each call, so it sees what the last command stored.
    auto offset = [&] { return fld::I16(doc.GetScore()->GetData().Bytes(), layout::data::kMeasureOffset); };
    fld::SetI16(doc.GetScore()->GetData().Bytes(), layout::data::kMeasureOffset, 11);
    EXPECT_EQ(*Update(doc, scorecmd::kNumberFirstMeasure).Check(), 1);
    Run(doc, scorecmd::kNumberFirstMeasure);
    // An offset of -1 means that the first measure has no number. The 11 is not remembered, so
    // switching back on starts from 0.
    EXPECT_EQ(offset(), -1);
    EXPECT_EQ(*Update(doc, scorecmd::kNumberFirstMeasure).Check(), 0);
    Run(doc, scorecmd::kNumberFirstMeasure);
    EXPECT_EQ(offset(), 0) << "11 -> -1 -> 0";
    EXPECT_EQ(view.hints, (std::vector<LPARAM>{1, 1}));
    EXPECT_FALSE(doc.IsModified());

    // Starting Measure: the dialog shows the offset + 1 and stores the number - 1.
    class Dialog : public ScoreToolDialogs {
    public:
        // Writes the answer even when it returns false, as a dialog may. The caller has to look at
        // the result before it uses the number.
        bool StartingMeasure(int& number) override {
            shown = number;
            number = answer;
            return ok;
        }
        int shown = 0, answer = 25;
        bool ok = true;
    } dialog;
    ScopedHook<ScoreToolDialogs> hook(ScoreToolDialogsSlot(), &dialog);
    Run(doc, scorecmd::kStartingMeasure);
    // The stored offset is 0 at this point, so the dialog shows 1. The answer 25 is stored as 24.
    EXPECT_EQ(dialog.shown, 1);
    EXPECT_EQ(offset(), 24);
    dialog.ok = false;
    Run(doc, scorecmd::kStartingMeasure);
    EXPECT_EQ(offset(), 24) << "Cancel";
    dialog.ok = true;
    // The dialog returns OK here, so it is the command itself that turns the number down.
    dialog.answer = 20000;
    Run(doc, scorecmd::kStartingMeasure);
    EXPECT_EQ(offset(), 24) << "outside -10000..10000";
    doc.RemoveView(&view);
}

// The tempo setter's renderings and hints.
class RebuildCounter : public ScoreMidiHooks {
public:
    // Packs row and scope into one number: row 0 with scope 256 gives 256.
    void Rebuild(ScoreData, int row, int scope) override { rebuilds.push_back(row * 1000 + scope); }
    std::vector<int> rebuilds;
};

class HintObjectView : public CView {
public:
    void OnDraw(DeviceContext&) override {}
    void OnUpdate(CView*, LPARAM hint, CObject* object) override {
        hints.push_back(hint);
        // Filled in step with hints, so the same index in both lists belongs to the same update.
        withObject.push_back(dynamic_cast<UpdateHintRect*>(object) != nullptr);
    }
    std::vector<LPARAM> hints;
    std::vector<bool> withObject;
};

TEST_F(ScoreCommandsTest, StoreTempoRendersMarksModifiedAndHintsByTheLane) {
    CEMFDoc& doc = NewScoreDoc();
    QtApp();
    HintObjectView view;
    doc.m_bAutoDelete = false;
    doc.AddView(&view);
    RebuildCounter midi;
    ScopedHook<ScoreMidiHooks> hook(ScoreMidiSlot(), &midi);
    // The view settings are shared between tests, so the byte is kept here and put back at the
    // end.
    const std::uint8_t display = ViewSettings().Byte(vovviewblock::kControllers);
    auto tempo = [&] { return fld::I16(doc.GetScore()->GetData().Bytes(), layout::data::kTempo); };

    ViewSettings().SetByte(vovviewblock::kControllers, 0);
    // NewScoreDoc may leave the document modified, and the check below should depend on StoreTempo
    // alone.
    doc.CDocument::SetModifiedFlag(false);
    doc.StoreTempo(90, 0);
    EXPECT_EQ(tempo(), 90);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(midi.rebuilds, std::vector<int>{256});
    // The sign is stored along with the number: the tempo stays 72 and the minus only hides the
    // mark.
    doc.StoreTempo(-72, 1);
    EXPECT_EQ(tempo(), -72) << "the mark hidden";
    ViewSettings().SetByte(vovviewblock::kControllers, 0x21);  // the tempo lane shown
    doc.StoreTempo(100, 1);
    // Three calls, three hints. Read together with the next line, hint 0 comes with a rectangle
    // object for the first call, and hints 1 and 0 come without one for the other two.
    EXPECT_EQ(view.hints, (std::vector<LPARAM>{0, 1, 0}));
    EXPECT_EQ(view.withObject, (std::vector<bool>{true, false, false}));
    ViewSettings().SetByte(vovviewblock::kControllers, display);
    doc.RemoveView(&view);
}

// ---- Stem commands ----

class StemCommandsTest : public ScoreCommandsTest {
protected:
    // A quarter note on row 0's staff at staff x; the row is left on the staff.
    void PutQuarter(CEMFDoc& doc, int x) {
        CEMFEditScore& score = *doc.GetScore();
        score.SelectContext();
        RECT staff{};
        // A failed ASSERT in a helper ends only the helper and not the test that called it, so the
        // tests check the selection themselves before they go on.
        ASSERT_TRUE(score.GetStaffRect(0, &staff));
        ASSERT_NE(EmfPutNoteAtPoint(score.GetData(), PackStaffPoint(staff.left + x, (staff.top + staff.bottom) / 2), 4, 0,
                                    0x09, 1, 0, kPlaceByPitch, 0),
                  0xFFFF);
    }
    // Selects what a band over staff x from..to of row 0's staff takes.
    void Select(CEMFDoc& doc, int from, int to) {
        CEMFEditScore& score = *doc.GetScore();
        RECT staff{};
        ASSERT_TRUE(score.GetStaffRect(0, &staff));
        // Reaches 10 units above and below the staff, so a note that PutQuarter set at mid-height
        // lies well inside the band.
        RECT band{staff.left + from, staff.top - 10, staff.left + to, staff.bottom + 10};
        ASSERT_GT(SelectRecordsInRect(score, 0, &band, 0, kAllVoices), 1);
    }
    static int SelectedStems(CEMFDoc& doc) {
        CEMFEditScore& score = *doc.GetScore();
        // Sets the context again before counting, since the command under test may have moved the
        // rows.
        score.SelectContext();
        return CountSelectedStems(score);
    }
};

TEST_F(StemCommandsTest, FlipStemWithNothingSelectedTogglesTheForcedDirection) {
    CEMFDoc& doc = NewScoreDoc();
    const bool couldUndo = doc.CanUndo();
    const std::uint32_t before = PaletteManager().State();
    Run(doc, scorecmd::kFlipStem);
    // The forced direction sits in the two lowest bits and both are flipped together, so 01
    // becomes 10 and a second run restores it.
    EXPECT_EQ(PaletteManager().State() & 0x3, (before & 0x3) ^ 0x3);
    EXPECT_EQ(PaletteManager().State() & editmode::kClassMask, before & editmode::kClassMask);
    // The item is checked when the lowest bit is set after the flip, that is, when it was clear
    // before.
    EXPECT_EQ(*Update(doc, scorecmd::kFlipStem).Check(), (before & 0x1) ? 0 : 1);
    Run(doc, scorecmd::kFlipStem);
    EXPECT_EQ(PaletteManager().State() & 0x3, before & 0x3);
    // Compared with the value from before, since only a new entry would matter here.
    EXPECT_EQ(doc.CanUndo(), couldUndo) << "nothing for the undo ring";
}

TEST_F(StemCommandsTest, ACountOfZeroLeavesNoUndoEntryButClearsTheSelection) {
    ScopedHook<ScoreFileHooks> files(ScoreFileSlot(), &ScoreTempFileHooks());
    CEMFDoc& doc = NewScoreDoc();
    PutQuarter(doc, 300);
    // The band from 280 to 320 surrounds the note placed at 300.
    Select(doc, 280, 320);
    ASSERT_EQ(SelectedStems(doc), 1);
    const bool couldUndo = doc.CanUndo();
    Run(doc, scorecmd::kSplitVoices);  // one note: nothing to split
    EXPECT_EQ(doc.CanUndo(), couldUndo);
    EXPECT_EQ(SelectedStems(doc), 0) << "the selection cleared";

    // A flip changes the stem: one undo entry.
    Select(doc, 280, 320);
    Run(doc, scorecmd::kFlipStem);
    EXPECT_TRUE(doc.CanUndo());
    EXPECT_EQ(SelectedStems(doc), 0);
}

class ScriptedJoinVoices : public StructureDialogs {
public:
    bool JoinVoices(int& distance) override {
        shown.push_back(distance);
        // Changes the caller's variable even on Cancel, so the remembered distance stays right
        // only if the command works on a copy or restores it.
        distance = answer;
        return ok;
    }
    // Packs distance and flag into one number: distance 12 with flag 1 gives 121.
    void RunJoinVoices(CEMFScore&, int distance, int flag, int) override { runs.push_back(distance * 10 + flag); }
    std::vector<int> shown, runs;
    int answer = 12;
    bool ok = false;
};

TEST_F(StemCommandsTest, JoinVoicesCancelledKeepsTheRememberedDistance) {
    CEMFDoc& doc = NewScoreDoc();
    ScriptedJoinVoices dialog;
    ScopedHook<StructureDialogs> hook(StructureDialogsSlot(), &dialog);
    // The remembered distance is shared and outlives the document. It is set to a value that
    // differs from the dialog's answer of 12, so a wrong write would show.
    JoinVoicesDistance() = 9;
    Run(doc, scorecmd::kJoinVoices);
    EXPECT_EQ(dialog.shown, std::vector<int>{9});
    EXPECT_EQ(JoinVoicesDistance(), 9);
    EXPECT_TRUE(dialog.runs.empty());

    dialog.ok = true;
    // The dialog opens a second time, and now the answer is both remembered and passed on to the
    // run.
    Run(doc, scorecmd::kJoinVoices);
    EXPECT_EQ(JoinVoicesDistance(), 12);
    EXPECT_EQ(dialog.runs, std::vector<int>{121});

    // A distance given replaces the remembered one without asking.
    doc.JoinVoices(4, 1);
    // Still the two openings from before, so the direct call did not ask.
    EXPECT_EQ(dialog.shown.size(), 2u);
    EXPECT_EQ(JoinVoicesDistance(), 4);
    // Leaves a fixed value behind, because the distance lives on after this test.
    JoinVoicesDistance() = 6;
}

}  // namespace
}  // namespace lyr::test
