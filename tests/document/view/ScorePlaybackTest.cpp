// The score view's Playback commands over a recording MIDI link: which
// window follows, what the frame gives up for playback, the items' states,
// the play range and its dialog.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>

#include "document/ScoreCommandIds.h"
#include "document/view/PlaybackFollow.h"
#include "document/view/ScorePlayback.h"
#include "document/view/ViewDialogs.h"
#include "platform/core/KeyState.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/MDIChildWnd.h"
#include "store/blocks/BlockFields.h"
#include "store/edits/Barlines.h"
#include "store/records/RecordLayouts.h"
#include "store/records/StaffStream.h"
#include "model/elements/ScoreElement.h"
#include "tests/document/view/TwoPartScore.h"

namespace lyr {
namespace {

// The key state hook takes a plain function, which cannot capture the fixture, so the set of held
// keys is reached through this pointer. Null means no key is down.
std::set<int>* g_held = nullptr;
int HeldKeys(int key) { return g_held != nullptr && g_held->count(key) != 0 ? kKeyDownBit : 0; }

// The "Set MIDI Play Range" dialog: keeps what it was opened with and
// answers OK with `answer` (its range and loop), or Cancel.
class ScriptedPlayRange : public ViewDialogs {
public:
    bool HasPlayRange() const override { return true; }
    // The choice is recorded before it is touched, so shown holds what the view proposed. Cancel
    // leaves the choice as it came, and so does OK without an answer, which accepts the proposal.
    bool PlayRange(PlayRangeChoice& choice) override {
        shown.push_back(choice);
        if (!ok) return false;
        if (answer) choice = *answer;
        return true;
    }
    bool ok = true;
    // Empty means that OK confirms the range and loop the dialog was opened with.
    std::optional<PlayRangeChoice> answer;
    std::vector<PlayRangeChoice> shown;
};

class ScorePlaybackTest : public test::TwoPartScoreFixture {
protected:
    // The follow state outlives a single test, so it is put to 0 here and again in TearDown. The
    // link is tied to this score's data, because Play and its items depend on the link belonging
    // to the view's own document. The recorded calls are cleared last, so that a test sees only
    // what its own commands cause.
    void SetUp() override {
        TwoPartScoreFixture::SetUp();
        SetPlaybackFollowState(0);
        g_held = &held;
        view = OpenTwoByTwo();
        ASSERT_NE(view, nullptr);
        doc = view->ScoreDocument();
        link.linked = doc->GetScore()->GetData();
        link.calls.clear();
    }
    void TearDown() override {
        // The held set is destroyed before the key hook is taken out, since members go in reverse
        // order. Clearing the pointer here keeps HeldKeys from reading a set that no longer
        // exists.
        g_held = nullptr;
        SetPlaybackFollowState(0);
        TwoPartScoreFixture::TearDown();
    }

    // What a command's update handler made of its menu item, in a form the table of cases can
    // compare.
    struct ItemState {
        bool enabled = false;
        int check = 0;
        std::string text;
    };
    // Sends the update request along the command route, as a menu would. Whatever the handler
    // leaves unset reads as disabled, unchecked and without text, so an item nobody handles looks
    // the same as a disabled one.
    ItemState Update(CEMFView* target, UINT id) {
        CCmdUI ui(id);
        target->OnCmdMsg(id, CmdCode::UpdateUI, &ui);
        return {ui.Enabled().value_or(false), ui.Check().value_or(0), ui.Text().value_or("")};
    }
    // Splits the frame and returns the new image pane; view stays the notation pane below it. The
    // page image has to come first, since a page without one is not split. The row count is
    // checked too, because SplitRow also returns true when it refuses. Null means no split.
    CEMFView* Split() {
        GiveImage(view);
        if (!SplitterOf(view)->SplitRow(100) || SplitterOf(view)->GetRowCount() != 2) return nullptr;
        return dynamic_cast<CEMFView*>(SplitterOf(view)->GetPane(0, 0));
    }
    CEMFEditScore& Score() { return *doc->GetScore(); }

    // Barlines across the first system's first staff, numbered: measures 2
    // to 11 open there.
    void AddMeasures() {
        CEMFEditScore& score = Score();
        // The record functions work on the current score, so this one is selected before its data
        // is used.
        score.SelectContext();
        const ScoreData data = score.GetData();
        ASSERT_TRUE(FirstStaff());
        RECT staff{};
        score.GetStaffRect(0, &staff);
        for (int i = 1; i <= 10; ++i) {
            // The cursor is put back on the first staff before each insertion, so that none
            // depends on where the one before left it.
            ASSERT_TRUE(FirstStaff());
            // The barlines go in at 120, 240 and so on up to 1200 units right of the staff's left
            // edge. 0xFFFF is the answer for a barline that could not be inserted.
            ASSERT_NE(EmfInsertBarlineAtPoint(data, PackStaffPoint(staff.left + 120 * i, staff.top), 1), 0xFFFF);
        }
        // Numbered from 2 along the staff, whatever the rest of the score says.
        ASSERT_TRUE(FirstStaff());
        // The stream is viewed only after the last insertion, because inserting records changes
        // the stream being walked.
        const StaffStreamView stream = EmfStaffStreamView(data, 0);
        int measure = 2;
        for (int at = stream.NextRecord(0); at >= 0; at = stream.NextRecord(at)) {
            if (stream.TypeAt(at) != kTypeBarl) continue;
            SetField(RecordSpanOf(CScoreElement(&score, 0, at).GetData()), rec::barl::kMeasure.field, measure++);
        }
        // Ten barlines numbered from 2 end with 11 and leave the counter at 12. A barline the
        // staff already had would push it higher, hence at least 12 and not exactly 12.
        ASSERT_GE(measure, 12);
    }
    // The barlines opening the measures selected (or no longer).
    void SelectMeasures(std::initializer_list<int> measures, bool on = true) {
        CEMFEditScore& score = Score();
        ASSERT_TRUE(FirstStaff());
        const StaffStreamView stream = EmfStaffStreamView(score.GetData(), 0);
        std::vector<int> offsets;
        for (int at = stream.NextRecord(0); at >= 0; at = stream.NextRecord(at)) {
            if (stream.TypeAt(at) != kTypeBarl) continue;
            // The number is compared without its sign, so a barline stored with a negative measure
            // number is found as well.
            const int measure = GetField(stream.Stream().subspan(static_cast<std::size_t>(at)), rec::barl::kMeasure.field);
            if (std::find(measures.begin(), measures.end(), std::abs(measure)) != measures.end()) offsets.push_back(at);
        }
        // A measure that is missing from the staff stops the helper here, before any flag is
        // changed, so a selection is not made in part.
        ASSERT_EQ(offsets.size(), measures.size());
        for (int at : offsets) {
            // Byte 5 of a record holds its flags. Only the selection bit is set or cleared and the
            // others keep their values.
            std::uint8_t& flags = CScoreElement(&score, 0, at).GetData()[5];
            flags = on ? flags | rec::hdr::kRecordSelected : flags & ~rec::hdr::kRecordSelected;
        }
    }
    // Puts row 0 of the cursor on the first staff of the first system, page and part. The seeks
    // run from the outside in, because each level is looked up within the one above, and the chain
    // stops at the first that fails.
    bool FirstStaff() {
        const ScoreData data = Score().GetData();
        Score().SelectContext();
        EmfResetCursor(data, 0);
        return EmfSeekPart(data, 0, 0) && EmfSeekPage(data, 0, 0) && EmfSeekSystem(data, 0, 0) && EmfSeekStaff(data, 0, 0);
    }

    // Declared before its guard, so the hook is taken out before the link it points to is
    // destroyed.
    test::RecordingMidiLink link;
    ScopedHook<MidiLinkHooks> linkGuard{MidiLinkSlot(), &link};
    ScopedHook<KeyStateFunction> keys{KeyStateSlot(), &HeldKeys};
    std::set<int> held;
    CEMFView* view = nullptr;
    CEMFDoc* doc = nullptr;
};

TEST_F(ScorePlaybackTest, TheItemsFollowTheLinkedDocument) {
    // The state of the link, the item asked about and what it should show. In these cases running
    // means sound is going on, while busy is also true when playback is paused.
    struct Case {
        const char* what;
        bool linked, running, busy, miniShown;
        UINT id;
        ItemState expected;
    };
    using namespace playcmd;
    const Case cases[] = {
        {"no link: Play disabled", false, false, false, false, kPlay, {false, 0, kPlayText}},
        {"idle: Play", true, false, false, false, kPlay, {true, 0, kPlayText}},
        {"playing: Pause", true, true, true, false, kPlay, {true, 0, kPauseText}},
        {"Stop while nothing plays", true, false, false, false, kStop, {false, 0, ""}},
        {"Stop while playing or paused", true, false, true, false, kStop, {true, 0, ""}},
        {"Rewind without a link", false, false, false, false, kRewind, {false, 0, ""}},
        {"Rewind", true, false, false, false, kRewind, {true, 0, ""}},
        {"Console", true, false, false, false, kConsole, {true, 0, ""}},
        {"Mini Console shown", true, false, false, true, kMiniConsole, {true, 1, ""}},
        {"Midi Devices while idle", true, false, false, false, kMidiDevices, {true, 0, ""}},
        {"Midi Devices while playing", true, true, true, false, kMidiDevices, {false, 0, ""}},
        {"Step Time Record without a link", false, false, false, false, kStepTimeRecord, {false, 0, ""}},
        {"Set Play Range without its dialog", true, false, false, false, kSetPlayRange, {false, 0, ""}},
    };
    const ScoreData data = Score().GetData();
    for (const Case& c : cases) {
        // Empty score data stands for a link that belongs to no document.
        link.linked = c.linked ? data : ScoreData{};
        link.running = c.running;
        link.busy = c.busy;
        // Index 1 is the mini console, the same number its toggle command passes to the link.
        link.consoleShown[1] = c.miniShown;
        const ItemState state = Update(view, c.id);
        EXPECT_EQ(state.enabled, c.expected.enabled) << c.what;
        EXPECT_EQ(state.check, c.expected.check) << c.what;
        EXPECT_EQ(state.text, c.expected.text) << c.what;
    }
    // The last case left the link connected and idle with this item disabled, so the dialog now
    // hooked in is the only thing that differs.
    ScriptedPlayRange dialog;
    ScopedHook<ViewDialogs> dialogGuard{ViewDialogsSlot(), &dialog};
    EXPECT_TRUE(Update(view, kSetPlayRange).enabled) << "with its dialog";
}

TEST_F(ScorePlaybackTest, PlayFromASinglePaneFollowsAndPausingKeepsTheFollowState) {
    // Play toggles: with nothing running it asks the link to start, recorded as Play 1, and the
    // link then counts as running. The same command further down therefore pauses, recorded as
    // Play 0.
    view->OnCommand(playcmd::kPlay);
    EXPECT_EQ(link.calls, std::vector<std::string>{"Play 1"});
    EXPECT_EQ(link.follow, view);
    EXPECT_EQ(PlaybackFollowState(), 1);
    EXPECT_EQ(Score().m_nPackedPart, Score().GetCurPart(view->CursorRow())) << "the view's score part plays";

    // Paused while playing: only the pause, whatever the state says.
    SetPlaybackFollowState(2);
    // A state of 2 and an empty follower both differ from what starting from a single pane sets,
    // so a pause that wrote either of them would show.
    link.follow = nullptr;
    view->OnCommand(playcmd::kPlay);
    EXPECT_EQ(link.calls, (std::vector<std::string>{"Play 1", "Play 0"}));
    EXPECT_FALSE(link.running);
    EXPECT_EQ(PlaybackFollowState(), 2);
    EXPECT_EQ(link.follow, nullptr);
}

TEST_F(ScorePlaybackTest, PlayFromASplitFrameRemovesTheImagePaneAndTheScorePaneFollows) {
    // Both panes must lead to the same end: the image pane closes, even when the command came from
    // it, and the notation view remains to follow. The follow state is 2 here, against 1 for a
    // start from a frame that was not split.
    for (const bool fromImagePane : {true, false}) {
        SCOPED_TRACE(fromImagePane ? "from the image pane" : "from the score pane");
        CEMFView* image = Split();
        ASSERT_NE(image, nullptr);
        ASSERT_NE(image, view);
        link.calls.clear();
        link.follow = nullptr;
        (fromImagePane ? image : view)->OnCommand(playcmd::kPlay);
        EXPECT_EQ(SplitterOf(view)->GetRowCount(), 1);
        EXPECT_EQ(SplitterOf(view)->GetPane(0, 0), view);
        EXPECT_EQ(view->PaneCount(), 1);
        EXPECT_EQ(link.follow, view);
        EXPECT_EQ(PlaybackFollowState(), 2);
        EXPECT_EQ(link.calls, std::vector<std::string>{"Play 1"}) << "the image pane starts too";
        // The closed pane is deleted through a posted event. Sending it now lets the next round
        // split a frame with nothing left over from this one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Without this the next round's Play would find the link running and pause it.
        link.running = false;
        SetPlaybackFollowState(0);
    }
}

TEST_F(ScorePlaybackTest, WithoutALinkPlayLeavesTheFrameAlone) {
    CEMFView* image = Split();
    ASSERT_NE(image, nullptr);
    link.linked = {};
    // Both ways in are tried, a direct call on the image pane and the Space command on the
    // notation view. Neither may close the image pane or touch the follow state before it is known
    // that the score can play.
    EXPECT_EQ(image->PlayPause(1), 0);
    view->OnCommand(playcmd::kSpacePlayPause);
    EXPECT_EQ(SplitterOf(view)->GetRowCount(), 2);
    EXPECT_EQ(PlaybackFollowState(), 0);
    EXPECT_TRUE(link.calls.empty());
}

TEST_F(ScorePlaybackTest, SpaceStartsOnlyFromTheActiveWindow) {
    CEMFView* other = OpenNewScore();
    ASSERT_NE(other, nullptr);
    // Opening a second score puts the first one's window in the background, which is what the
    // first Space needs.
    ASSERT_EQ(mainFrame->MDIGetActive(), other->GetParentFrame());
    link.linked = Score().GetData();  // the new score took the one link of the fake
    link.calls.clear();
    view->OnCommand(playcmd::kSpacePlayPause);
    // From the background Space still reaches the link, but only with the request to pause, so
    // nothing starts.
    EXPECT_EQ(link.calls, std::vector<std::string>{"Play 0"}) << "a window in the background";
    mainFrame->MDIActivate(dynamic_cast<CMDIChildWnd*>(view->GetParentFrame()));
    ASSERT_EQ(mainFrame->MDIGetActive(), view->GetParentFrame());
    view->OnCommand(playcmd::kSpacePlayPause);
    EXPECT_EQ(link.calls, (std::vector<std::string>{"Play 0", "Play 1"}));
}

TEST_F(ScorePlaybackTest, TheConsolesFollowTheViewAndShiftCtrlOnlyReinitialises) {
    link.follow = nullptr;
    // With Shift and Ctrl both down, the Console command reinitialises and stops there: no console
    // is toggled and no window is made the follower.
    held = {kVkShiftKey, kVkControlKey};
    view->OnCommand(playcmd::kConsole);
    EXPECT_EQ(link.calls, std::vector<std::string>{"Reinitialise"});
    EXPECT_EQ(link.follow, nullptr);

    held.clear();
    link.calls.clear();
    link.follow = nullptr;
    // The score has two parts, so 7 is none of them, and the check at the end proves that the
    // command wrote the view's own part.
    Score().m_nPackedPart = 7;
    view->OnCommand(playcmd::kMiniConsole);
    view->OnCommand(playcmd::kConsole);
    EXPECT_EQ(link.calls, (std::vector<std::string>{"ToggleConsole 1", "ToggleConsole 0"}));
    EXPECT_EQ(link.follow, view);
    EXPECT_EQ(Score().m_nPackedPart, Score().GetCurPart(view->CursorRow()));
}

TEST_F(ScorePlaybackTest, RewindPutsRowZeroAtTheStartOfItsScorePart) {
    CEMFEditScore& score = Score();
    const ScoreData data = score.GetData();
    EmfResetCursor(data, 0);
    // Row 0 starts on the second part, page, system and staff. Rewind has to keep the part and
    // take the other three back to 0, so each level starts away from 0 to make the move visible.
    ASSERT_TRUE(EmfSeekPart(data, 0, 1) && EmfSeekPage(data, 0, 1) && EmfSeekSystem(data, 0, 1) && EmfSeekStaff(data, 0, 1));
    view->OnCommand(playcmd::kRewind);
    EXPECT_EQ(score.GetCurPart(0), 1);
    EXPECT_EQ(score.GetCurPage(0), 0);
    EXPECT_EQ(score.GetCurSystem(0), 0);
    EXPECT_EQ(score.GetCurStaff(0), 0);
    EXPECT_EQ(score.GetCurPart(view->CursorRow()), 1) << "the view shows where playback starts";
    EXPECT_EQ(score.GetCurPage(view->CursorRow()), 0);
    EXPECT_EQ(link.calls, std::vector<std::string>{"Rewind"});
}

TEST_F(ScorePlaybackTest, TheDeviceAndStepCommandsGoToTheLink) {
    // Stop has something to act on only while the link is busy, that is, playing or paused.
    link.busy = true;
    view->OnCommand(playcmd::kMidiDevices);
    view->OnCommand(playcmd::kStepTimeRecord);
    view->OnCommand(playcmd::kStop);
    EXPECT_EQ(link.calls, (std::vector<std::string>{"ShowDevicesDialog", "StepTimeRecord", "Stop"}));
}

TEST_F(ScorePlaybackTest, ThePlayRangeComesFromTheSelectionOrTheLastRange) {
    ScriptedPlayRange dialog;
    ScopedHook<ViewDialogs> dialogGuard{ViewDialogsSlot(), &dialog};

    // Nothing selected, nothing chosen before: the whole score.
    view->OnSetPlayRange();
    ASSERT_EQ(dialog.shown.size(), 1u);
    EXPECT_TRUE(dialog.shown[0].wholeScore);
    EXPECT_EQ(dialog.shown[0].first, 1);
    // The whole score goes to the link as the range 0 to 0, not as its first and last measure.
    EXPECT_EQ(link.calls, (std::vector<std::string>{"SetPlayRange 0 0", "SetLoop 0"}));

    // Measures 5 to 9 selected; the loop is passed on as the dialog leaves it.
    AddMeasures();
    SelectMeasures({5, 9});
    // The dialog takes its loop tick from the link, so this should come up in the choice shown
    // next.
    link.loop = true;
    link.calls.clear();
    view->OnSetPlayRange();
    ASSERT_EQ(dialog.shown.size(), 2u);
    // A reference into the vector of shown choices, to be read only before the next dialog: adding
    // another entry may move the elements.
    const PlayRangeChoice& shown = dialog.shown[1];
    EXPECT_EQ(shown.from, 5);
    EXPECT_EQ(shown.to, 9);
    EXPECT_FALSE(shown.wholeScore);
    EXPECT_TRUE(shown.loop);
    EXPECT_EQ(link.calls, (std::vector<std::string>{"SetPlayRange 5 9", "SetLoop 1"}));

    // Nothing selected now: the last range; the user unticks the loop.
    SelectMeasures({5, 9}, false);
    // The values are the first and last measure on offer, then the range from 5 to 9, then the two
    // switches, both off. The loop goes from on to off, so the SetLoop 0 below comes from the
    // answer and not from the link.
    dialog.answer = PlayRangeChoice{1, shown.last, 5, 9, false, false};
    link.calls.clear();
    view->OnSetPlayRange();
    EXPECT_EQ(dialog.shown.back().from, 5);
    EXPECT_EQ(dialog.shown.back().to, 9);
    EXPECT_FALSE(dialog.shown.back().wholeScore);
    EXPECT_EQ(link.calls, (std::vector<std::string>{"SetPlayRange 5 9", "SetLoop 0"}));

    // Lock to Time Signature renders again; the range applies to it again.
    link.calls.clear();
    view->OnCommand(scorecmd::kLockToTimeSignature);
    // Only the range is sent again; the loop setting is not repeated.
    EXPECT_EQ(link.calls, std::vector<std::string>{"SetPlayRange 5 9"});
}

TEST_F(ScorePlaybackTest, ACancelledDialogKeepsTheSelectedRange) {
    ScriptedPlayRange dialog;
    dialog.ok = false;
    ScopedHook<ViewDialogs> dialogGuard{ViewDialogsSlot(), &dialog};
    AddMeasures();
    SelectMeasures({5, 9});
    view->OnSetPlayRange();
    // The selection was taken over as the view's range before the dialog opened, so Cancel does
    // not undo it. It only keeps the range from the link.
    EXPECT_EQ(view->PlayFrom(), 5);
    EXPECT_EQ(view->PlayTo(), 9);
    EXPECT_TRUE(link.calls.empty()) << "nothing told to the MIDI document";
}

// The dialog shows the measures as the score numbers them, and the range
// goes back into the score's own numbers.
TEST_F(ScorePlaybackTest, TheDialogShowsTheScoresMeasureNumbers) {
    ScriptedPlayRange dialog;
    ScopedHook<ViewDialogs> dialogGuard{ViewDialogsSlot(), &dialog};
    AddMeasures();
    SelectMeasures({5, 9});
    // An offset of 10 turns the stored measures 5 and 9 into 15 and 19 in the dialog, and the
    // first measure into 11. The answer of 16 to 18 loses the 10 again and reaches the link as 6
    // to 8.
    fld::SetI16(Score().GetData().Bytes(), layout::data::kMeasureOffset, 10);
    dialog.answer = PlayRangeChoice{11, 30, 16, 18, false, false};
    view->OnSetPlayRange();
    ASSERT_EQ(dialog.shown.size(), 1u);
    EXPECT_EQ(dialog.shown[0].first, 11);
    EXPECT_EQ(dialog.shown[0].from, 15);
    EXPECT_EQ(dialog.shown[0].to, 19);
    EXPECT_EQ(link.calls, (std::vector<std::string>{"SetPlayRange 6 8", "SetLoop 0"}));
}

}  // namespace
}  // namespace lyr
