// A user edits a new score with its piano roll open: after every edit that
// changes what sounds, the score's MIDI document already holds what Refresh
// MIDI would render, and the piano roll has painted again.

#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QMdiArea>
#include <QTest>

#include <functional>
#include <string>
#include <vector>

#include "document/ScoreCommandIds.h"
#include "document/WholeScoreCommands.h"
#include "midi/document/MidiDocumentSeams.h"
#include "midi/playback/render/ScoreRender.h"
#include "midi/views/roll/MidView.h"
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
#include "tools/dialogs/TransposeSheet.h"

namespace lyr::test {
namespace {

// The notes a full rendering of the score gives (what Refresh MIDI renders).
std::vector<SongNote> RenderedAfresh(CEMFDoc& doc, CMidDoc& midi) {
    CEMFEditScore& score = *doc.GetScore();
    score.SelectContext();
    ScoreMidi_Refresh(doc.GetHeader(), score.GetData(), kEditRow);
    return SongNotes(midi.m_Song);
}

CMidView* PianoRollOf(CMidDoc& midi) {
    for (CView* view : midi.GetViews()) {
        if (MidiDocumentCalls().ViewKind(*view) == 1) return dynamic_cast<CMidView*>(view);
    }
    return nullptr;
}

struct ScoreEdit {
    const char* name;
    std::function<void(ScoreWindowUser&)> run;
};

TEST(LinkedRenderingUserTest, EveryEditReachesTheMidiDocumentAndItsPianoRollWithoutRefresh) {
    ScopedXdgFolders folders;
    const std::uint32_t toolState = PaletteManager().State();
    ShownMessages shown;
    RunProgram([&](CWinApp&, CMainFrame& frame) {
        ScopedHook<MessageSink> sink(MessageSinkSlot(), &shown);
        ScoreWindowUser user{frame};
        ASSERT_TRUE(user.NewScore());
        frame.OnCommand(scorecmd::kInsertMode);
        const RECT staff = FirstPageStaffRect(user.Doc(), 0);
        const int middle = (staff.top + staff.bottom) / 2;
        const int step = (staff.bottom - staff.top) / 8;
        ASSERT_TRUE(ScoreWindowUser::ChooseTool(tool::kQuarterNote));
        for (const int x : {400, 600, 800}) user.ClickAt(staff.left + x, middle);
        CMidDoc* midi = LinkedMidiOf(user.Doc());
        ASSERT_NE(midi, nullptr);
        ASSERT_EQ(SongNotes(midi->m_Song).size(), 3u);

        user.Doc().OnCmdMsg(scorecmd::kMidiViewFirst, CmdCode::Command, nullptr);
        QTest::qWait(20);
        ASSERT_NE(PianoRollOf(*midi), nullptr) << "Window > Piano Roll";
        // Back to the score's window, the piano roll open beside it.
        if (auto* area = frame.findChild<QMdiArea*>()) area->tileSubWindows();
        if (auto* child = dynamic_cast<CMDIChildWnd*>(user.view->GetParentFrame())) child->MDIActivate();
        QTest::qWait(10);

        // Half a head right of the n-th stem of the first staff: its note's head.
        const auto head = [&](std::size_t n) {
            const std::vector<int> stems = FirstStaffRecordOffsets(user.Score(), 3, tag::kStem);
            return n < stems.size() ? staff.left + RowStream(user.Score(), 3).BoxAt(stems[n]).left + 16 : 0;
        };
        // The middle of the n-th stem's box.
        const auto stemMiddle = [&](std::size_t n) {
            const std::vector<int> stems = FirstStaffRecordOffsets(user.Score(), 3, tag::kStem);
            if (n >= stems.size()) return POINT{0, 0};
            const CShortRect box = RowStream(user.Score(), 3).BoxAt(stems[n]);
            return POINT{staff.left + (box.left + box.right) / 2, staff.top + (box.top + box.bottom) / 2};
        };
        const auto menu = [](ScoreWindowUser& u, UINT id) { FindMenuAction(u.frame.menuBar(), id)->trigger(); };
        const ScoreEdit edits[] = {
            {"a note put in",
             [&](ScoreWindowUser& u) {
                 ASSERT_TRUE(ScoreWindowUser::ChooseTool(tool::kQuarterNote));
                 u.ClickAt(staff.left + 1000, middle - 2 * step);
             }},
            {"a sharp put on the first note",
             [&](ScoreWindowUser& u) {
                 ASSERT_TRUE(ScoreWindowUser::ChooseTool(tool::kSharp));
                 u.ClickAt(head(0), middle);
             }},
            {"Edit > Transpose",
             [&](ScoreWindowUser& u) {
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
                 const POINT at = stemMiddle(3);
                 u.ClickAt(at.x, at.y);
                 u.frame.OnCommand(scorecmd::kInsertMode);
             }},
            {"Edit > Undo of the deletion", [&](ScoreWindowUser& u) { menu(u, ID_EDIT_UNDO); }},
        };
        for (const ScoreEdit& edit : edits) {
            SCOPED_TRACE(edit.name);
            const std::vector<SongNote> before = SongNotes(midi->m_Song);
            CMidView* roll = PianoRollOf(*midi);
            ASSERT_NE(roll, nullptr);
            QTest::qWait(10);
            PaintRecorder painted(roll->viewport());
            edit.run(user);
            QTest::qWait(20);
            const std::vector<SongNote> now = SongNotes(midi->m_Song);
            EXPECT_NE(now, before) << "the edit changes what sounds";
            EXPECT_FALSE(painted.areas.empty()) << "the piano roll painted again";
            EXPECT_EQ(now, RenderedAfresh(user.Doc(), *midi)) << "as Refresh MIDI renders it";
            for (const Message& m : shown.shown) ADD_FAILURE() << "a message was shown: " << m.text;
            shown.shown.clear();
            QTest::qWait(10);
        }
        CloseScoresUnsaved();
    });
    PaletteManager().ResetToolFlags(true);
    PaletteManager().SetToolBits(0xFFFFFFFF, toolState);
    for (const Message& m : shown.shown) ADD_FAILURE() << "a message was shown: " << m.text;
}

}  // namespace
}  // namespace lyr::test
