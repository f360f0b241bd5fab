// A user sets up scores in the running program: File > New with "S, A, T, B"
// on landscape A4 through the New Score and Page Setup dialogs, the tempo
// through Edit > Tempo, a second score part through Score-Part Insert After
// (the New Score dialog in its score-part form) and a page setup of one
// score part; staves, systems and score parts inserted and removed, and the
// first staff edited with palette tools after them; and the metronome-mark
// tool's Tempo dialog.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

#include "app/MainFrame.h"
#include "app/TempoCalls.h"
#include "document/PartArrangeCommands.h"
#include "document/ScoreFormatCommands.h"
#include "document/StaffCommands.h"
#include "document/SystemCommands.h"
#include "document/palettes/PaletteManager.h"
#include "model/score/EditScore.h"
#include "model/score/FrameWords.h"
#include "notation/edit/tools/ToolDialogs.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/Menus.h"
#include "store/blocks/BlockFields.h"
#include "store/blocks/BlockLayouts.h"
#include "store/cursor/ScoreCursor.h"
#include "store/edits/MeasureNumbers.h"
#include "store/records/RecordTags.h"
#include "store/records/ToolIds.h"
#include "document/ScoreCommandIds.h"
#include "tests/app/AppTestFolders.h"
#include "tests/app/FirstPageStaff.h"
#include "tests/app/NewScoreConfirmed.h"
#include "tests/app/ProgramRun.h"
#include "tests/app/ScoreWindowUser.h"
#include "tests/app/StalePixels.h"
#include "tests/support/QtTestApp.h"
#include "tests/support/RecordingMessageSink.h"
#include "tools/dialogs/NewScoreDlg.h"
#include "tools/dialogs/PageSetupDlg.h"
#include "tools/dialogs/TempoDlg.h"

namespace lyr::test {
namespace {

// The frame word and staff count of a page of a score part, found by row 3.
struct PageLook {
    int width = 0, height = 0, staves = 0;
};
PageLook LookAt(CEMFDoc& doc, int part, int page = 0) {
    SetCurrentScore(doc.GetHeader());
    const ScoreData data = doc.GetScore()->GetData();
    PageLook look;
    EmfResetCursor(data, kScratchRow);
    if (!EmfSeekPart(data, kScratchRow, part) || !EmfSeekPage(data, kScratchRow, page)) return look;
    const auto frame = EmfCurrentFrameInfo(data, kScratchRow);
    look.width = FrameWord(frame, layout::frame::kWidth);
    look.height = FrameWord(frame, layout::frame::kHeight);
    if (EmfSeekSystem(data, kScratchRow, 0)) look.staves = EmfStaffCount(data, kScratchRow);
    return look;
}

// Inked pixels of the view inside a page rectangle (thin lines at a small
// zoom are drawn grey).
int DarkIn(const ScoreWindowUser& user, const QImage& shot, const RECT& page, int below = 100) {
    const QRect area = QRect(user.Client(page.left, page.top), user.Client(page.right, page.bottom)).intersected(shot.rect());
    int dark = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) dark += qGray(shot.pixel(x, y)) < below;
    }
    return dark;
}

int ScoreTempo(CEMFDoc& doc) {
    SetCurrentScore(doc.GetHeader());
    return fld::I16(ResolveScoreData(doc.GetScore()->GetData()).Bytes(), layout::data::kTempo);
}

// In a modal dialog's own loop, `action` on the first dialog of type D shown.
template <class D>
void WhenShown(std::function<void(D&)> action) {
    QtTestApp::WhenModalShown([action = std::move(action)](QWidget& modal) {
        auto* dialog = dynamic_cast<D*>(&modal);
        if (dialog == nullptr) return static_cast<void>(static_cast<QDialog&>(modal).reject());
        action(*dialog);
    });
}

TEST(ScoreSetupUserTest, AnSatbScoreOnLandscapeA4AndItsTempo) {
    ScopedXdgFolders folders;
    AnswerNewScoreDialog answering;
    const std::uint32_t toolState = PaletteManager().State();
    RunProgram([&](CWinApp&, CMainFrame& frame) {
        ScoreWindowUser user{frame};
        bool pageSetUp = false;
        WhenShown<CNewScoreDlg>([&](CNewScoreDlg& dialog) {
            EXPECT_EQ(dialog.windowTitle(), "New Lyrandelle Document");
            dialog.SystemType()->setCurrentIndex(dialog.SystemType()->findText("S, A, T, B"));
            WhenShown<CPageSetupDlg>([&](CPageSetupDlg& page) {
                page.PaperType()->setCurrentIndex(1);
                page.Orientation()->setCurrentIndex(1);
                pageSetUp = true;
                page.accept();
            });
            dialog.PageSetupButton()->click();
            dialog.accept();
        });
        FindMenuAction(frame.menuBar(), ID_FILE_NEW)->trigger();
        QTest::qWait(30);
        EXPECT_TRUE(pageSetUp);
        if (!user.TakeActiveView()) return ADD_FAILURE() << "no score window";
        const PageLook look = LookAt(user.Doc(), 0);
        EXPECT_EQ(look.width, 3514) << "A4, landscape";
        EXPECT_EQ(look.height, 2485);
        EXPECT_EQ(look.staves, 4) << "S, A, T, B";
        // The fourth staff is drawn: its lines cross a column through it.
        const RECT fourth = FirstPageStaffRect(user.Doc(), 3);
        QImage shot = user.view->viewport()->grab().toImage();
        const RECT column{fourth.left + 300, fourth.top - 4, fourth.left + 312, fourth.bottom + 4};
        EXPECT_GE(DarkIn(user, shot, column, 220), 5) << "the lines of the fourth staff";
        EXPECT_EQ(DarkIn(user, shot, RECT{column.left, fourth.bottom + 20, column.right, fourth.bottom + 40}, 220), 0)
            << "and nothing below it";

        // Edit > Tempo: 90 quarters a minute, drawn above the first staff.
        const RECT first = FirstPageStaffRect(user.Doc(), 0);
        const RECT above{first.left, first.top - 140, first.left + 400, first.top - 5};
        const QImage before = shot.copy(QRect(user.Client(above.left, above.top), user.Client(above.right, above.bottom)));
        WhenShown<CTempoDlg>([](CTempoDlg& tempo) {
            EXPECT_EQ(tempo.Spin()->value(), 120);
            tempo.Spin()->setValue(90);
            tempo.accept();
        });
        QAction* tempo = FindMenuAction(frame.menuBar(), cmd::kTempo);
        if (tempo == nullptr) return ADD_FAILURE() << "no Tempo command";
        EXPECT_TRUE(tempo->isEnabled());
        tempo->trigger();
        QTest::qWait(30);
        EXPECT_EQ(ScoreTempo(user.Doc()), 90);
        shot = user.view->viewport()->grab().toImage();
        EXPECT_GT(DarkIn(user, shot, above), 20) << "the tempo mark above the first staff";
        EXPECT_NE(shot.copy(QRect(user.Client(above.left, above.top), user.Client(above.right, above.bottom))), before)
            << "drawn anew with 90";
        CloseScoresUnsaved();
    });
    PaletteManager().ResetToolFlags(true);
    PaletteManager().SetToolBits(0xFFFFFFFF, toolState);
}

TEST(ScoreSetupUserTest, ANewScorePartAndAPageSetupOfThatPartAlone) {
    ScopedXdgFolders folders;
    RunProgram([&](CWinApp&, CMainFrame& frame) {
        ScoreWindowUser user{frame};
        FindMenuAction(frame.menuBar(), ID_FILE_NEW)->trigger();  // confirmed as it opens
        QTest::qWait(20);
        if (!user.TakeActiveView()) return ADD_FAILURE() << "no score window";
        CEMFDoc& doc = user.Doc();
        {
            AnswerNewScoreDialog answering;
            WhenShown<CNewScoreDlg>([](CNewScoreDlg& dialog) {
                EXPECT_EQ(dialog.windowTitle(), "New Part Settings");
                EXPECT_EQ(dialog.SystemType()->count(), 4);
                EXPECT_EQ(dialog.Title()->text(), "Untitled") << "the score's title, greyed";
                EXPECT_FALSE(dialog.Title()->isEnabled());
                dialog.SystemType()->setCurrentIndex(dialog.SystemType()->findText("Organ"));
                dialog.accept();
            });
            FindMenuAction(frame.menuBar(), cmd::kInsertPartAfter)->trigger();
            QTest::qWait(20);
        }
        SetCurrentScore(doc.GetHeader());
        const ScoreData data = doc.GetScore()->GetData();
        ASSERT_EQ(EmfPartCount(data, kEditRow), 2);
        EXPECT_EQ(EmfCurPart(data, kEditRow), 1) << "the edit row in the new score part";
        EXPECT_EQ(LookAt(doc, 1).staves, 3) << "the organ's two manuals and its pedals";
        const PageLook firstPart = LookAt(doc, 0);

        // Page Setup starts on the first page of the first score part, though
        // the user is in the second; stepping forward reaches the second, and
        // the user's place is kept, so the Part scope means the second.
        WhenShown<CPageSetupDlg>([&](CPageSetupDlg& page) {
            EXPECT_TRUE(page.PageBack()->isVisible()) << "a score's pages can be stepped through";
            EXPECT_EQ(EmfCurPart(data, kEditRow), 0);
            EXPECT_EQ(EmfCurPage(data, kEditRow), 0);
            EXPECT_FALSE(page.PageBack()->isEnabled()) << "on the first page";
            EXPECT_TRUE(page.PageForward()->isEnabled());
            for (int step = 0; step < 8 && EmfCurPart(data, kEditRow) == 0; ++step) page.PageForward()->click();
            EXPECT_EQ(EmfCurPart(data, kEditRow), 1) << "the steps cross into the second score part";
            EXPECT_TRUE(page.PageBack()->isEnabled());
            page.Scope()->setCurrentIndex(1);  // Part
            page.Orientation()->setCurrentIndex(1);
            page.accept();
        });
        FindMenuAction(frame.menuBar(), cmd::kPageSetup)->trigger();
        QTest::qWait(20);
        SetCurrentScore(doc.GetHeader());
        EXPECT_EQ(EmfCurPart(data, kEditRow), 1) << "the user's place is put back";
        EXPECT_EQ(LookAt(doc, 1).width, firstPart.height) << "the second score part is landscape";
        EXPECT_EQ(LookAt(doc, 0).width, firstPart.width) << "the first is not";

        FindMenuAction(frame.menuBar(), ID_EDIT_UNDO)->trigger();
        QTest::qWait(20);
        EXPECT_EQ(LookAt(doc, 1).width, firstPart.width) << "one undo step";
        EXPECT_EQ(EmfPartCount(doc.GetScore()->GetData(), kEditRow), 2) << "the inserted part stays";
        CloseScoresUnsaved();
    });
}

// Staves, systems and score parts inserted and removed around the notes the
// user wrote, then the current score part removed: the score keeps two parts
// and plays on. The removal renders the score into its MIDI document again,
// over anchors the edits before it moved and freed.
TEST(ScoreSetupUserTest, StavesSystemsAndScorePartsInsertedAndRemoved) {
    ScopedXdgFolders folders;
    const std::uint32_t toolState = PaletteManager().State();
    RunProgram([&](CWinApp&, CMainFrame& frame) {
        ScoreWindowUser user{frame};
        ASSERT_TRUE(user.NewScore());
        ASSERT_TRUE(ScoreWindowUser::ChooseTool(tool::kQuarterNote));
        const RECT staff = FirstPageStaffRect(user.Doc(), 0);
        for (int i = 1; i <= 4; ++i) user.ClickAt(staff.left + i * (staff.right - staff.left) / 6, (staff.top + staff.bottom) / 2);
        CEMFDoc& doc = user.Doc();
        const auto parts = [&doc] {
            SetCurrentScore(doc.GetHeader());
            return EmfPartCount(doc.GetScore()->GetData(), kEditRow);
        };
        RecordingMessageSink messages;
        // Staves and systems inserted and removed first, as a user shapes a
        // score: each renders the score into its MIDI document again.
        for (const int command : {cmd::kInsertStaffAbove, cmd::kInsertStaffBelow, cmd::kRemoveStaff,
                                  cmd::kInsertSystemAbove, cmd::kInsertSystemBelow, cmd::kRemoveSystem,
                                  cmd::kInsertPartBefore, cmd::kInsertPartAfter}) {
            QAction* item = FindMenuAction(frame.menuBar(), static_cast<UINT>(command));
            ASSERT_NE(item, nullptr) << command;
            ASSERT_TRUE(item->isEnabled()) << command;
            item->trigger();
            QTest::qWait(20);
        }
        ASSERT_EQ(parts(), 3);
        messages.Clear();
        messages.Answer(MsgAnswer::Yes);
        QAction* remove = FindMenuAction(frame.menuBar(), cmd::kRemovePart);
        ASSERT_NE(remove, nullptr);
        ASSERT_TRUE(remove->isEnabled());
        remove->trigger();
        QTest::qWait(20);
        ASSERT_EQ(messages.Messages().size(), 1u);
        EXPECT_EQ(messages.Messages()[0].text, "Are you sure you want to delete current part?");
        EXPECT_EQ(parts(), 2);
        CloseScoresUnsaved();
    });
    PaletteManager().ResetToolFlags(true);
    PaletteManager().SetToolBits(0xFFFFFFFF, toolState);
}

// Runs the program on a new score whose first staff holds three quarter
// notes the user clicked in with the note tool; `body` gets the first
// staff's rectangle and its middle line's y. The tools are as they were after.
void RunOnNewScoreWithThreeQuarters(
    const std::function<void(CMainFrame&, ScoreWindowUser&, CEMFDoc&, const RECT&, int)>& body) {
    ScopedXdgFolders folders;
    const std::uint32_t toolState = PaletteManager().State();
    RunProgram([&](CWinApp&, CMainFrame& frame) {
        ScoreWindowUser user{frame};
        ASSERT_TRUE(user.NewScore());
        CEMFDoc& doc = user.Doc();
        frame.OnCommand(scorecmd::kInsertMode);
        const RECT staff = FirstPageStaffRect(doc, 0);
        const int middle = (staff.top + staff.bottom) / 2;
        ASSERT_TRUE(ScoreWindowUser::ChooseTool(tool::kQuarterNote));
        for (const int x : {400, 600, 800}) user.ClickAt(staff.left + x, middle);
        body(frame, user, doc, staff, middle);
        CloseScoresUnsaved();
    });
    PaletteManager().ResetToolFlags(true);
    PaletteManager().SetToolBits(0xFFFFFFFF, toolState);
}

// Systems and a score part inserted and taken out again leave the score as
// the user laid it out: the first system keeps its indent, so the first staff
// stays where the user sees it, and a barline put in there, a key signature
// put in after it and that barline deleted again land on the staff.
TEST(ScoreSetupUserTest, TheFirstStaffStaysAndTakesToolClicksAfterSystemsAndAPartAreInsertedAndRemoved) {
    RunOnNewScoreWithThreeQuarters([](CMainFrame& frame, ScoreWindowUser& user, CEMFDoc& doc, const RECT& staff, int middle) {

        RecordingMessageSink answers;
        answers.Answer(MsgAnswer::Yes);
        for (const int command : {cmd::kInsertSystemAbove, cmd::kRemoveSystem, cmd::kInsertSystemBelow, cmd::kRemoveSystem,
                                  cmd::kInsertPartAfter, cmd::kRemovePart}) {
            SCOPED_TRACE(command);
            FindMenuAction(frame.menuBar(), static_cast<UINT>(command))->trigger();
            QTest::qWait(20);
            const RECT now = FirstPageStaffRect(doc, 0);
            EXPECT_EQ(now.left, staff.left) << "the first system keeps its indent";
            EXPECT_EQ(now.top, staff.top);
        }
        SetCurrentScore(doc.GetHeader());
        ASSERT_EQ(EmfPartCount(doc.GetScore()->GetData(), kEditRow), 1);

        // The page x of the first staff's barlines, where the user sees them.
        const auto barlines = [&] {
            std::vector<int> centres;
            for (const int at : FirstStaffRecordOffsets(*doc.GetScore(), 3, tag::kBarl)) {
                const CShortRect box = RowStream(*doc.GetScore(), 3).BoxAt(at);
                centres.push_back(staff.left + (box.left + box.right) / 2);
            }
            return centres;
        };
        const std::vector<int> first = barlines();
        ASSERT_TRUE(ScoreWindowUser::ChooseTool(tool::kBarline));
        user.ClickAt(staff.left + 700, middle);
        int inserted = 0;
        for (const int x : barlines())
            if (std::ranges::find(first, x) == first.end()) inserted = x;
        ASSERT_NE(inserted, 0) << "a barline was put in";

        const std::size_t signatures = FirstStaffRecordOffsets(*doc.GetScore(), 3, tag::kKysg).size();
        ASSERT_TRUE(ScoreWindowUser::ChooseTool(tool::kLastFlatKey));
        user.ClickAt(inserted + 20, middle);
        EXPECT_GT(FirstStaffRecordOffsets(*doc.GetScore(), 3, tag::kKysg).size(), signatures) << "a key signature was put in";

        const std::vector<int> before = barlines();
        const auto nearest = std::ranges::min_element(before, {}, [&](int x) { return std::abs(x - inserted); });
        ASSERT_NE(nearest, before.end());
        frame.OnCommand(scorecmd::kDeleteGroupMode);
        ASSERT_TRUE(ScoreWindowUser::ChooseTool(tool::kBarline));
        user.ClickAt(*nearest, middle);
        frame.OnCommand(scorecmd::kInsertMode);
        EXPECT_EQ(barlines().size() + 1, before.size()) << "the barline was deleted";
    });
}

TEST(ScoreSetupUserTest, TheMetronomeMarkToolsTempoDialog) {
    ScopedXdgFolders folders;
    RunProgram([&](CWinApp&, CMainFrame&) {
        WhenShown<CTempoDlg>([](CTempoDlg& tempo) {
            EXPECT_TRUE(tempo.Visible()->isChecked());
            EXPECT_FALSE(tempo.Visible()->isEnabled()) << "a mark's visibility is not chosen here";
            EXPECT_EQ(tempo.Spin()->value(), 96);
            tempo.BaseNote()->setCurrentIndex(3);  // half
            tempo.accept();
        });
        TempoValues values{CTempoDlg::kQuarter, 96};
        EXPECT_TRUE(RunTempoToolDialog(values));
        EXPECT_EQ(values.beatUnit, CTempoDlg::kHalf);
        EXPECT_EQ(values.bpm, 48);
    });
}

// The first staff of every system of the first score part, as the user
// reads it: its barlines' measure numbers (negative where a barline closes
// its system) and the x of its signatures and barlines in stream order.
struct SystemRow {
    std::vector<int> numbers;
    std::vector<int> xs;
    int keys = 0;
};

std::vector<SystemRow> FirstStaffRows(CEMFDoc& doc) {
    SetCurrentScore(doc.GetHeader());
    CEMFEditScore& score = *doc.GetScore();
    const ScoreData data = score.GetData();
    std::vector<SystemRow> rows;
    EmfResetCursor(data, 3);
    EmfSeekPart(data, 3, 0);
    for (int page = 0; EmfSeekPage(data, 3, page); ++page) {
        for (int system = 0; score.SeekSystem(3, system); ++system) {
            if (!score.SeekStaff(3, 0)) continue;
            SystemRow& row = rows.emplace_back();
            const StaffStreamView view = RowStream(score, 3);
            for (int at = 0; view && at >= 0; at = view.NextRecord(at)) {
                const std::uint32_t tag = view.TagAt(at);
                if (tag != tag::kBarl && tag != tag::kClef && tag != tag::kKysg && tag != tag::kTmsg) continue;
                row.xs.push_back(view.BoxAt(at).left);
                if (tag == tag::kKysg) ++row.keys;
                if (tag != tag::kBarl) continue;
                const auto record = view.Stream().subspan(static_cast<std::size_t>(at), static_cast<std::size_t>(view.LengthAt(at)));
                row.numbers.push_back(EmfBarlineMeasure(data, 3, record));
            }
        }
    }
    return rows;
}

// Edit > System > Insert Above gives the new system the signatures the
// system below starts with (not a key change it has further on), in their
// places after the barline at the system's start, so that the measures of
// the score still count 1, 2, 3... through Insert Above, Remove, Insert
// Below and Remove; the window shows each of them at once.
TEST(ScoreSetupUserTest, InsertedAndRemovedSystemsKeepTheMeasureNumbersCountingFromOne) {
    RunOnNewScoreWithThreeQuarters([](CMainFrame& frame, ScoreWindowUser& user, CEMFDoc& doc, const RECT& staff, int middle) {
        // A barline and a key change inside the first system.
        ASSERT_TRUE(ScoreWindowUser::ChooseTool(tool::kBarline));
        user.ClickAt(staff.left + 700, middle);
        ASSERT_TRUE(ScoreWindowUser::ChooseTool(tool::kLastFlatKey));
        user.ClickAt(staff.left + 720, middle);
        ASSERT_EQ(FirstStaffRows(doc).at(0).keys, 1) << "the key change went in";

        RecordingMessageSink answers;
        answers.Answer(MsgAnswer::Yes);
        QWidget* port = user.view->viewport();
        for (const int command : {cmd::kInsertSystemAbove, cmd::kRemoveSystem, cmd::kInsertSystemBelow, cmd::kRemoveSystem}) {
            SCOPED_TRACE(command);
            const std::vector<bool> settled = Differences(port);
            FindMenuAction(frame.menuBar(), static_cast<UINT>(command))->trigger();
            QTest::qWait(20);
            EXPECT_EQ(StalePixels(port, settled).pixels, 0) << "the window shows the edit at once";
            const std::vector<SystemRow> rows = FirstStaffRows(doc);
            ASSERT_GE(rows.size(), 2u);
            int reached = 1;  // the measure a system begins with
            for (std::size_t i = 0; i < rows.size(); ++i) {
                SCOPED_TRACE(i);
                const SystemRow& row = rows[i];
                EXPECT_TRUE(std::ranges::is_sorted(row.xs)) << "the staff's records stand in x order";
                ASSERT_GE(row.numbers.size(), 2u);
                EXPECT_EQ(row.numbers.front(), reached) << "the system goes on from the measure before it";
                reached = std::abs(row.numbers.back());
            }
            if (command == cmd::kInsertSystemAbove) {
                EXPECT_EQ(rows[0].keys, 0) << "the key change stays in its own system";
            }
        }
        int keys = 0;
        for (const SystemRow& row : FirstStaffRows(doc)) keys += row.keys;
        EXPECT_EQ(keys, 1);
    });
}

// The staff and score-part commands of the Edit menu show at once in the
// score window, as the system commands do.
TEST(ScoreSetupUserTest, StaffAndScorePartCommandsShowAtOnce) {
    RunOnNewScoreWithThreeQuarters([](CMainFrame& frame, ScoreWindowUser& user, CEMFDoc&, const RECT&, int) {
        RecordingMessageSink answers;
        answers.Answer(MsgAnswer::Yes);
        QWidget* port = user.view->viewport();
        for (const int command : {cmd::kInsertStaffAbove, cmd::kRemoveStaff, cmd::kInsertStaffBelow, cmd::kRemoveStaff,
                                  cmd::kInsertPartBefore, cmd::kRemovePart, cmd::kInsertPartAfter, cmd::kRemovePart}) {
            SCOPED_TRACE(command);
            const std::vector<bool> settled = Differences(port);
            AfxGetApp()->RunIdle();
            QAction* action = FindMenuAction(frame.menuBar(), static_cast<UINT>(command));
            ASSERT_NE(action, nullptr);
            ASSERT_TRUE(action->isEnabled());
            action->trigger();
            QTest::qWait(20);
            EXPECT_EQ(StalePixels(port, settled).pixels, 0) << "the window shows the edit at once";
        }
    });
}

}  // namespace
}  // namespace lyr::test
