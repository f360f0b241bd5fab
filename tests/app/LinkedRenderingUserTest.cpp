// A user edits a new score with its piano roll open: after every edit that
// changes what sounds (a note put in, an accidental, Transpose, Undo and
// Redo, a deletion, Paste, a note dragged, a key signature, a measure put
// in by a barline and taken out again), the score's MIDI document already
// holds what Refresh MIDI would render, and the piano roll has painted
// again; the structure commands (a system inserted and removed, a score part
// inserted and removed, Unify Signatures, Format Score) leave it as Refresh
// MIDI renders too.

#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QMdiArea>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "document/PartArrangeCommands.h"
#include "document/ScoreCommandIds.h"
#include "document/ScoreFormatCommands.h"
#include "document/SystemCommands.h"
#include "document/WholeScoreCommands.h"
#include "midi/document/MidiDocumentSeams.h"
#include "midi/playback/render/ScoreRender.h"
#include "midi/views/roll/MidView.h"
#include "notation/edit/records/Selection.h"
#include "platform/core/KeyState.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/MDIChildWnd.h"
#include "store/cursor/ScoreCursor.h"
#include "store/records/RecordTags.h"
#include "store/records/ToolIds.h"
#include "tests/app/AppTestFolders.h"
#include "tests/app/FirstPageStaff.h"
#include "tests/app/LinkedSongNotes.h"
#include "tests/app/ProgramRun.h"
#include "tests/app/ProgramTimerFakes.h"
#include "tests/app/ScoreWindowUser.h"
#include "tests/document/view/ScoreWindowFixture.h"
#include "tests/support/QtTestApp.h"
#include "tests/support/RecordingMessageSink.h"
#include "tools/dialogs/TransposeSheet.h"
#include "tools/dialogs/UnifyScoreDlg.h"

namespace lyr::test {
namespace {

// The notes a full rendering of the score gives (what Refresh MIDI renders).
std::vector<SongNote> RenderedAfresh(CEMFDoc& doc, CMidDoc& midi) {
    // The refresh renders into the linked MIDI document itself, so the song this returns has
    // replaced whatever the edit had left there. A caller that wants to compare the two must read
    // the song's notes before calling this.
    CEMFEditScore& score = *doc.GetScore();
    score.SelectContext();
    ScoreMidi_Refresh(doc.GetHeader(), score.GetData(), kEditRow);
    return SongNotes(midi.m_Song);
}

// Gives the first view that reports kind 1, or null when none does. The cast is checked too, so a
// view of that kind but of another class also gives null.
CMidView* PianoRollOf(CMidDoc& midi) {
    for (CView* view : midi.GetViews()) {
        if (MidiDocumentCalls().ViewKind(*view) == 1) return dynamic_cast<CMidView*>(view);
    }
    return nullptr;
}

// One step of the test. The steps run in table order on the same score, and later ones count on
// the notes and barlines that earlier ones left behind, so they cannot be reordered or dropped
// freely.
struct ScoreEdit {
    const char* name;
    std::function<void(ScoreWindowUser&)> run;
    // Structure edits that move no note in this score still leave the
    // rendering as Refresh MIDI makes it.
    bool changesSound = true;
};

TEST(LinkedRenderingUserTest, EveryEditReachesTheMidiDocumentAndItsPianoRollWithoutRefresh) {
    ScopedXdgFolders folders;
    // The palette's tool state is read before the run, because choosing tools below changes it and
    // the end of the test puts it back.
    const std::uint32_t toolState = PaletteManager().State();
    // Declared outside the run, so messages that arrive after the last edit can still be reported
    // at the end of the test.
    ShownMessages shown;
    RunProgram([&](CWinApp&, CMainFrame& frame) {
        ScopedHook<MessageSink> sink(MessageSinkSlot(), &shown);
        ScoreWindowUser user{frame};
        ASSERT_TRUE(user.NewScore());
        frame.OnCommand(scorecmd::kInsertMode);
        const RECT staff = FirstPageStaffRect(user.Doc(), 0);
        const int middle = (staff.top + staff.bottom) / 2;
        // An eighth of the staff's height: five lines enclose four spaces, so going from a line to
        // the next space is one eighth. For a staff 80 high, step is 10 and middle lies 40 below
        // the top.
        const int step = (staff.bottom - staff.top) / 8;
        ASSERT_TRUE(ScoreWindowUser::ChooseTool(tool::kQuarterNote));
        // Three notes on the middle line, 200 apart, which leaves room for the later clicks
        // between and after them. The count checked below shows that the link already works before
        // any piano roll is open.
        for (const int x : {400, 600, 800}) user.ClickAt(staff.left + x, middle);
        CMidDoc* midi = LinkedMidiOf(user.Doc());
        ASSERT_NE(midi, nullptr);
        ASSERT_EQ(SongNotes(midi->m_Song).size(), 3u);

        user.Doc().OnCmdMsg(scorecmd::kMidiViewFirst, CmdCode::Command, nullptr);
        // Events are handled for a moment so that the new window is there before it is looked up.
        QTest::qWait(20);
        ASSERT_NE(PianoRollOf(*midi), nullptr) << "Window > Piano Roll";
        // Back to the score's window, the piano roll open beside it.
        if (auto* area = frame.findChild<QMdiArea*>()) area->tileSubWindows();
        // Activating the score's window again matters because the menu edits below are meant for
        // the score, while opening the piano roll had just brought up another window.
        if (auto* child = dynamic_cast<CMDIChildWnd*>(user.view->GetParentFrame())) child->MDIActivate();
        QTest::qWait(10);

        // Half a head right of the n-th stem of the first staff: its note's head.
        const auto head = [&](std::size_t n) {
            // The stems are looked up anew on every call, because an edit can move records or add
            // them. A number past the last stem gives 0 instead of reading beyond the list.
            const std::vector<int> stems = FirstStaffRecordOffsets(user.Score(), 3, tag::kStem);
            return n < stems.size() ? staff.left + RowStream(user.Score(), 3).BoxAt(stems[n]).left + 16 : 0;
        };
        // The middle of the n-th stem's box.
        const auto stemMiddle = [&](std::size_t n) {
            // Record boxes are measured from the staff's corner, so the staff's left and top are
            // added to get page coordinates. A missing stem gives the point 0, 0.
            const std::vector<int> stems = FirstStaffRecordOffsets(user.Score(), 3, tag::kStem);
            if (n >= stems.size()) return POINT{0, 0};
            const CShortRect box = RowStream(user.Score(), 3).BoxAt(stems[n]);
            return POINT{staff.left + (box.left + box.right) / 2, staff.top + (box.top + box.bottom) / 2};
        };
        // The middle of the n-th note head's box.
        const auto noteHead = [&](std::size_t n) {
            const std::vector<int> heads = FirstStaffRecordOffsets(user.Score(), 3, tag::kNote);
            if (n >= heads.size()) return POINT{0, 0};
            const CShortRect box = RowStream(user.Score(), 3).BoxAt(heads[n]);
            return POINT{staff.left + (box.left + box.right) / 2, staff.top + (box.top + box.bottom) / 2};
        };
        // The page x of the first staff's barlines, left to right.
        const auto barlines = [&] {
            // The centres come in the order of the staff's records and are not sorted here. They
            // are read again on each call, so a list taken before an edit can be compared with one
            // taken after it.
            std::vector<int> centres;
            for (const int at : FirstStaffRecordOffsets(user.Score(), 3, tag::kBarl)) {
                const CShortRect box = RowStream(user.Score(), 3).BoxAt(at);
                centres.push_back(staff.left + (box.left + box.right) / 2);
            }
            return centres;
        };
        // Set by the edit that puts the barline in, then used by the key signature edit and by the
        // one that deletes the barline. Those two must therefore come after it.
        int insertedBarline = 0;
        // Triggers the action found in the frame's own menu bar, so the edit takes the same way as
        // a user's menu choice.
        const auto menu = [](ScoreWindowUser& u, UINT id) { FindMenuAction(u.frame.menuBar(), id)->trigger(); };
        const ScoreEdit edits[] = {
            {"a note put in",
             [&](ScoreWindowUser& u) {
                 // An ASSERT inside one of these functions leaves that function only. The loop
                 // below still makes its checks for the failed edit and goes on to the next one.
                 ASSERT_TRUE(ScoreWindowUser::ChooseTool(tool::kQuarterNote));
                 // Two steps above the middle line and right of the notes at 400, 600 and 800, so
                 // this becomes the fourth note, number 3 counted from 0. The deletion further
                 // down picks it by that number.
                 u.ClickAt(staff.left + 1000, middle - 2 * step);
             }},
            {"a sharp put on the first note",
             [&](ScoreWindowUser& u) {
                 ASSERT_TRUE(ScoreWindowUser::ChooseTool(tool::kSharp));
                 u.ClickAt(head(0), middle);
             }},
            {"Edit > Transpose",
             [&](ScoreWindowUser& u) {
                 // The handler is set before the menu action is triggered, because the modal
                 // dialog is answered while that action is still running. Any other dialog is
                 // rejected, so that the test does not hang on it.
                 QtTestApp::WhenModalShown([](QWidget& modal) {
                     auto* sheet = dynamic_cast<CTransposeSheet*>(&modal);
                     if (sheet == nullptr) return static_cast<void>(static_cast<QDialog&>(modal).reject());
                     sheet->TypePage().Bar()->setValue(-2);  // D major
                     sheet->accept();
                 });
                 menu(u, cmd::kTranspose);
             }},
            {"Edit > Undo", [&](ScoreWindowUser& u) { menu(u, ID_EDIT_UNDO); }},
            {"Edit > Redo", [&](ScoreWindowUser& u) { menu(u, ID_EDIT_REDO); }},
            {"the last note deleted",
             [&](ScoreWindowUser& u) {
                 u.frame.OnCommand(scorecmd::kDeleteAnyMode);
                 // Number 3 is the note that the first edit added. Insert mode is restored after
                 // the click, since the later tool clicks expect it.
                 const POINT at = stemMiddle(3);
                 u.ClickAt(at.x, at.y);
                 u.frame.OnCommand(scorecmd::kInsertMode);
             }},
            {"Edit > Undo of the deletion", [&](ScoreWindowUser& u) { menu(u, ID_EDIT_UNDO); }},
            {"Edit > Paste of the first two notes copied",
             [&](ScoreWindowUser& u) {
                 const POINT second = stemMiddle(1);
                 // The band starts at 300, left of the first note at 400, and ends 40 past the
                 // second stem, well short of the third note near 800. The extra 40 above and
                 // below take in what sticks out of the staff.
                 RECT band{staff.left + 300, staff.top - 40, second.x + 40, staff.bottom + 40};
                 u.view->SelectInRect(0, &band, 4);
                 menu(u, ID_EDIT_COPY);
                 ClearSelection(u.Score(), 0, nullptr);
                 // The click that follows gives the paste its place: 1300 lies to the right of the
                 // last note, put in at 1000, so the copies come after the existing notes.
                 menu(u, ID_EDIT_PASTE);
                 u.ClickAt(staff.left + 1300, middle);
                 u.frame.OnCommand(scorecmd::kInsertMode);
             }},
            {"the second note dragged up with Shift held",
             [&](ScoreWindowUser& u) {
                 u.frame.OnCommand(scorecmd::kChangeMode);
                 const POINT from = noteHead(1);
                 // The view's mouse handlers are called directly and take window coordinates, so
                 // page positions go through the user's Client conversion first.
                 const auto client = [&](int x, int y) {
                     const QPoint at = u.Client(x, y);
                     return POINT{at.x(), at.y()};
                 };
                 // The hand holds Shift and the button for the drag.
                 static bool buttonHeld = false;
                 // The key state hook is a plain function pointer, which a lambda with captures
                 // cannot become, hence the static flag. It is set on each run because a static
                 // keeps its value from the one before.
                 buttonHeld = true;
                 // Shift reads as held for as long as this hook is in place, the left button only
                 // while buttonHeld is true. Any other key reads as up.
                 ScopedHook<KeyStateFunction> hands{KeyStateSlot(), +[](int key) {
                     return key == kVkShiftKey || (key == kVkLButton && buttonHeld) ? kKeyDownBit : 0;
                 }};
                 u.view->OnLButtonDown(MK_LBUTTON | MK_SHIFT, client(from.x, from.y));
                 // Four moves of half a step each: with a step of 10 the pointer rises by 5, 10,
                 // 15 and 20. The release below is at two steps, the same height as the last move,
                 // so letting go adds no further shift.
                 for (int i = 1; i <= 4; ++i)
                     u.view->OnMouseMove(MK_LBUTTON | MK_SHIFT, client(from.x, from.y - i * step / 2));
                 // The button must already read as up when the release is delivered, as it would
                 // with a real mouse.
                 buttonHeld = false;
                 u.view->OnLButtonUp(MK_SHIFT, client(from.x, from.y - 2 * step));
                 u.frame.OnCommand(scorecmd::kInsertMode);
             }},
            {"a measure made by a barline put in after the second note",
             [&](ScoreWindowUser& u) {
                 const std::vector<int> before = barlines();
                 ASSERT_TRUE(ScoreWindowUser::ChooseTool(tool::kBarline));
                 // The click falls halfway between the second and third stems, so the barline
                 // separates the first two notes from the rest.
                 u.ClickAt((stemMiddle(1).x + stemMiddle(2).x) / 2, middle);
                 // The new barline is recognised as a position that was not in the earlier list.
                 // If none is new, the variable keeps its 0 and the check below fails.
                 for (const int x : barlines())
                     if (std::ranges::find(before, x) == before.end()) insertedBarline = x;
                 ASSERT_NE(insertedBarline, 0) << "a barline was put in";
             },
             false},
            {"a key signature of seven flats put in after that barline",
             [&](ScoreWindowUser& u) {
                 ASSERT_TRUE(ScoreWindowUser::ChooseTool(tool::kLastFlatKey));
                 // The count is taken before the click, so an edit that silently does nothing
                 // fails here and not only in the comparison of the notes.
                 const std::size_t signatures = FirstStaffRecordOffsets(u.Score(), 3, tag::kKysg).size();
                 // Just right of the barline, so the signature governs the notes that follow it.
                 // Seven flats cover all seven letter names, so a following note without an
                 // accidental of its own changes whatever letter it stands on.
                 u.ClickAt(insertedBarline + 20, middle);
                 EXPECT_GT(FirstStaffRecordOffsets(u.Score(), 3, tag::kKysg).size(), signatures) << "a key signature was put in";
             }},
            {"the measure taken out by deleting that barline",
             [&](ScoreWindowUser& u) {
                 const std::vector<int> before = barlines();
                 // The key signature put in since then may have moved the barline, so the one
                 // nearest to the remembered position is taken instead of an exact match.
                 const auto nearest = std::ranges::min_element(before, {}, [&](int x) { return std::abs(x - insertedBarline); });
                 ASSERT_NE(nearest, before.end());
                 u.frame.OnCommand(scorecmd::kDeleteGroupMode);
                 ASSERT_TRUE(ScoreWindowUser::ChooseTool(tool::kBarline));
                 u.ClickAt(*nearest, middle);
                 u.frame.OnCommand(scorecmd::kInsertMode);
                 EXPECT_EQ(barlines().size() + 1, before.size()) << "the barline was deleted";
             },
             false},
            {"Edit > System > Insert Above", [&](ScoreWindowUser& u) { menu(u, cmd::kInsertSystemAbove); }, false},
            {"Edit > System > Remove of the new system",
             [&](ScoreWindowUser& u) {
                 RecordingMessageSink answers;
                 // The answer is set before the command runs, because a question would come up
                 // while the menu action is still at work.
                 answers.Answer(MsgAnswer::Yes);
                 menu(u, cmd::kRemoveSystem);
             },
             false},
            {"Edit > Score-Part > Remove",
             [&](ScoreWindowUser& u) {
                 // The part is inserted and removed within one edit, so the score ends with the
                 // parts it had and only the final state is compared with a refresh.
                 menu(u, cmd::kInsertPartAfter);
                 QTest::qWait(20);
                 RecordingMessageSink answers;
                 answers.Answer(MsgAnswer::Yes);
                 menu(u, cmd::kRemovePart);
             },
             false},
            {"Edit > Unify Signatures",
             [&](ScoreWindowUser& u) {
                 // Tells whether the expected dialog came up. Without it, a command that opened
                 // nothing, or a different dialog that was rejected, would pass unnoticed.
                 bool unified = false;
                 QtTestApp::WhenModalShown([&unified](QWidget& modal) {
                     auto* dialog = dynamic_cast<CUnifyScoreDlg*>(&modal);
                     if (dialog == nullptr) return static_cast<void>(static_cast<QDialog&>(modal).reject());
                     unified = true;
                     dialog->accept();  // key and time from the topmost staff
                 });
                 menu(u, cmd::kUnifySignatures);
                 EXPECT_TRUE(unified) << "the Unify Score dialog was shown";
             },
             false},
            {"Edit > Format Score", [&](ScoreWindowUser& u) { menu(u, cmd::kFormatScore); }, false},
        };
        // Each pass notes what the song holds, runs the edit, reads the song again and only then
        // renders afresh. The last step also leaves the document freshly rendered for the next
        // pass.
        for (const ScoreEdit& edit : edits) {
            SCOPED_TRACE(edit.name);
            const std::vector<SongNote> before = SongNotes(midi->m_Song);
            CMidView* roll = PianoRollOf(*midi);
            ASSERT_NE(roll, nullptr);
            // Repaints still pending from the pass before are worked off here, before the recorder
            // exists, so that they are not counted for this edit.
            QTest::qWait(10);
            PaintRecorder painted(roll->viewport());
            edit.run(user);
            // Qt delivers repaints through the event loop, so the recorder sees them only once
            // events have been handled.
            QTest::qWait(20);
            // Must be read before RenderedAfresh is called below, which would overwrite the very
            // state this test is about.
            const std::vector<SongNote> now = SongNotes(midi->m_Song);
            if (edit.changesSound) {
                EXPECT_NE(now, before) << "the edit changes what sounds";
                EXPECT_FALSE(painted.areas.empty()) << "the piano roll painted again";
            }
            EXPECT_EQ(now, RenderedAfresh(user.Doc(), *midi)) << "as Refresh MIDI renders it";
            for (const Message& m : shown.shown) ADD_FAILURE() << "a message was shown: " << m.text;
            // Cleared after reporting, so a message is blamed on the edit named in the trace and
            // not on the following ones again.
            shown.shown.clear();
            QTest::qWait(10);
        }
        CloseScoresUnsaved();
    });
    PaletteManager().ResetToolFlags(true);
    // The palette manager outlives the run, so the state saved at the start is written back for
    // the tests that come after.
    PaletteManager().SetToolBits(0xFFFFFFFF, toolState);
    // Catches messages that came after the last edit's check, for instance while the scores were
    // being closed.
    for (const Message& m : shown.shown) ADD_FAILURE() << "a message was shown: " << m.text;
}

}  // namespace
}  // namespace lyr::test
