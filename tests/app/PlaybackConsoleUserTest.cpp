// The playback console as the user meets it, in the program (offscreen)
// with a timer module on a virtual clock and a recording output: File >
// Open of a song, Ctrl+9 shows the console with a row per used channel; a
// new program in a row sounds at once and goes into the song at tick 0 as
// one undo step; Undo takes it back, in the song and in the row, and Redo
// brings it again; playing moves the console's position. A score's console
// offers to change a part's colour from its swatch once the score shows its
// parts' colours (Colours > By Part), and only then; the colour chosen there
// becomes the score instrument's colour, and the score draws that
// instrument's notes in it.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QToolBar>
#include <QMenuBar>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "app/ColorDlg.h"
#include "app/console/ColorLabel.h"
#include "app/console/ControlNotify.h"
#include "midi/sequencer/MidiChannelEvent.h"
#include "midi/sequencer/MidiPlayer.h"
#include "midi/views/console/ConsoleTrackRow.h"
#include "midi/views/console/PlaybackConsole.h"
#include "midi/views/console/PlaybackConsoleDlg.h"
#include "midi/views/roll/RollCommandIds.h"
#include "model/score/ViewSettings.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/Menus.h"
#include "platform/ui/widgets/WorkArea.h"
#include "tests/app/AppTestFolders.h"
#include "tests/app/LinkedSongNotes.h"
#include "tests/app/MenuStates.h"
#include "tests/app/NewScoreProgram.h"
#include "tests/app/ProgramTimerFakes.h"
#include "tests/app/ScoreUser.h"
#include "tests/support/QtTestApp.h"

namespace lyr::test {
namespace {

using PlaybackConsoleUserTest = SongProgramTest;

int ProgramAtZero(CMidDoc& doc) {
    const auto* change = dynamic_cast<const CProgramChangeEvent*>(doc.m_Song.FindLatestProgram(0, 0));
    return change && change->GetAbsTime() == 0 ? change->Program() : -1;
}

TEST_F(PlaybackConsoleUserTest, CtrlNineShowsTheRowsWhoseProgramSoundsUndoesAndFollowsPlay) {
    const std::string song = ScaleSong();
    RunInPianoRoll(song, [&](CMainFrame& frame) {
        ClosePlaybackConsole(false);
        QCoreApplication::processEvents();

        // Ctrl+9: the console with one row, the melody's channel.
        // The song opened with its console; closed, the main window is active again.
        QApplication::setActiveWindow(&frame);
        AfxGetApp()->RunIdle();
        EXPECT_TRUE(MenuState(frame, kPlaybackConsoleCommand).enabled);
        EXPECT_FALSE(MenuState(frame, kPlaybackConsoleCommand).checked);
        QTest::keyClick(&frame, Qt::Key_9, Qt::ControlModifier);
        CPlaybackConsoleDlg* console = PlaybackConsole();
        ASSERT_NE(console, nullptr);
        EXPECT_TRUE(console->isVisible());
        ASSERT_EQ(console->Panel()->RowCount(), 1);
        CConsoleTrackRow& row = console->Panel()->Row(0);
        EXPECT_EQ(row.Track(), 1);
        EXPECT_EQ(row.Slot(), 0);

        // A new program: sounds now, and stands at tick 0 of the song.
        const int before = ProgramAtZero(*doc);
        const int shown = row.Program();
        timer.output->Clear();
        row.ProgramList()->SetCurSel(19);
        console->Panel()->SendMessage(
            WM_COMMAND, MAKEWPARAM(static_cast<WORD>(row.FirstId() + CConsoleTrackRow::kProgram), CBN_SELCHANGE), 0);
        EXPECT_EQ(ProgramAtZero(*doc), 19);
        const std::vector<std::uint32_t> sent = SentWords(*timer.output);
        EXPECT_NE(std::ranges::find(sent, 0x13C0u), sent.end());
        EXPECT_TRUE(doc->IsModified());

        // Edit > Undo: the song's program as before, in one step; the row
        // and the channel show it again and it sounds.
        AfxGetApp()->RunIdle();
        ASSERT_TRUE(MenuState(frame, ID_EDIT_UNDO).enabled);
        timer.output->Clear();
        FindMenuAction(frame.menuBar(), ID_EDIT_UNDO)->trigger();
        EXPECT_EQ(ProgramAtZero(*doc), before);
        EXPECT_EQ(row.Program(), shown);
        EXPECT_EQ(row.ProgramList()->GetCurSel(), shown);
        EXPECT_EQ(doc->ChannelEntry(row.Key())->program, shown);
        const std::vector<std::uint32_t> undone = SentWords(*timer.output);
        EXPECT_NE(std::ranges::find(undone, static_cast<std::uint32_t>(shown) << 8 | 0xC0u), undone.end());

        // Edit > Redo brings the new program back to the song and the row.
        AfxGetApp()->RunIdle();
        ASSERT_TRUE(MenuState(frame, ID_EDIT_REDO).enabled);
        FindMenuAction(frame.menuBar(), ID_EDIT_REDO)->trigger();
        EXPECT_EQ(ProgramAtZero(*doc), 19);
        EXPECT_EQ(row.Program(), 19);
        AfxGetApp()->RunIdle();
        FindMenuAction(frame.menuBar(), ID_EDIT_UNDO)->trigger();
        EXPECT_EQ(row.Program(), shown);

        // Play: the console's position follows the clock.
        const QString start = console->PositionText();
        FindMenuAction(frame.menuBar(), kPlayCommand)->trigger();
        ASSERT_TRUE(doc->Transport().Player().IsPlaying());
        for (std::int64_t t = 0; t <= 1100000; t += 20000) {
            timer.module.RunUntil(timer.clock, t);
            timer.poster.Deliver();
        }
        EXPECT_NE(console->PositionText(), start);
        EXPECT_GT(console->PositionBar()->GetScrollPos(), 0);
        FindMenuAction(frame.menuBar(), kStopCommand)->trigger();

        // The song was played as it is: Play changed nothing in it.
        EXPECT_EQ(ProgramAtZero(*doc), before);
        EXPECT_TRUE(messages.shown.empty());
        ClosePlaybackConsole(false);
    });
}

// The console first opens in the main window below its menu bar and tool
// bars, covering none of them; moved by the user, it opens again where it
// was put.
TEST_F(PlaybackConsoleUserTest, ItOpensClearOfTheMenuBarAndToolBarsOrWhereTheUserPutIt) {
    const std::string song = ScaleSong();
    RememberedConsolePosition() = 0;  // as the program starts

    RunProgramOnVirtualTimer(timer, messages, [&](CMainFrame& frame) {
        frame.showNormal();
        frame.setGeometry(QRect(QPoint(40, 30), QSize(900, 700)));
        QCoreApplication::processEvents();
        CMidDoc* doc = nullptr;
        ASSERT_NE(OpenSongInPianoRoll(frame, song, doc), nullptr);
        ClosePlaybackConsole(false);
        QApplication::setActiveWindow(&frame);
        QCoreApplication::processEvents();
        // Realtime > Playback console shows and hides it.
        const auto toggle = [&] {
            AfxGetApp()->RunIdle();
            FindMenuAction(frame.menuBar(), kPlaybackConsoleCommand)->trigger();
            QCoreApplication::processEvents();
        };
        toggle();
        CPlaybackConsoleDlg* console = PlaybackConsole();
        ASSERT_NE(console, nullptr);
        ASSERT_TRUE(console->isVisible());
        const QRect shown = console->frameGeometry();
        std::vector<std::pair<std::string, QRect>> bars{
            {"menu bar", QRect(frame.menuBar()->mapToGlobal(QPoint(0, 0)), frame.menuBar()->size())}};
        for (QToolBar* bar : frame.findChildren<QToolBar*>()) {
            if (bar->isVisible()) bars.emplace_back(bar->windowTitle().toStdString(), QRect(bar->mapToGlobal(QPoint(0, 0)), bar->size()));
        }
        ASSERT_GT(bars.size(), 1u) << "the main window shows tool bars";
        for (const auto& [name, rect] : bars) EXPECT_FALSE(shown.intersects(rect)) << "the console covers the " << name;
        RECT area{};
        GetWorkArea(area);
        EXPECT_TRUE(QRect(QPoint(area.left, area.top), QPoint(area.right - 1, area.bottom - 1)).contains(shown));

        // Put elsewhere by the user, closed, opened again: where it was put.
        const QPoint put = console->pos() + QPoint(-20, 60);
        console->move(put);
        QCoreApplication::processEvents();
        ClosePlaybackConsole(false);
        QCoreApplication::processEvents();
        toggle();
        ASSERT_NE(PlaybackConsole(), nullptr);
        EXPECT_EQ(PlaybackConsole()->pos(), put);
        EXPECT_TRUE(messages.shown.empty());
        ClosePlaybackConsole(false);
    });
}

constexpr UINT kColoursByPart = 117;
constexpr UINT kShowActiveStaff = 32918;

TEST_F(PlaybackConsoleUserTest, AScoresSwatchOffersTheColourDialogInTheByPartColoursOnly) {
    ScopedXdgFolders folders;
    ShownMessages messages;
    VirtualTimerModule timer;
    const ViewSettingsBlock view = ViewSettings();
    RunProgramOnVirtualTimer(timer, messages, [&](CMainFrame& frame) {
        ScoreUser user{{frame}};
        MakeTwoPageScore(user, folders.TempFolder() + "/Colours.vov");  // notes on two staves
        if (::testing::Test::HasFatalFailure()) return;
        // Playback > Console: the score's rows.
        FindMenuAction(frame.menuBar(), kPlaybackConsoleCommand)->trigger();
        CPlaybackConsoleDlg* console = PlaybackConsole();
        ASSERT_NE(console, nullptr);
        ASSERT_GE(console->Panel()->RowCount(), 1);
        const auto firstSwatch = [] {
            CPlaybackConsoleDlg* shown = PlaybackConsole();
            if (!shown || shown->Panel()->RowCount() == 0) return static_cast<CMCColorLabel*>(nullptr);
            return dynamic_cast<CMCColorLabel*>(shown->Panel()->Row(0).Control(CConsoleTrackRow::kSwatch));
        };
        CMCColorLabel* swatch = firstSwatch();
        ASSERT_NE(swatch, nullptr);

        // In the score's black the swatch says why it cannot.
        bool asked = false;
        QtTestApp::WhenModalShown([&](QWidget& modal) {
            asked = dynamic_cast<CColorDlg*>(&modal) != nullptr;
            modal.close();
        });
        QTest::mouseClick(swatch, Qt::LeftButton);
        EXPECT_FALSE(asked);
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown.front().text, CConsoleTrackRow::kNoColorChange);
        messages.shown.clear();

        // Colours > By Part: the swatch opens the colour dialog instead.
        QApplication::setActiveWindow(&frame);
        user.view->setFocus();
        FindMenuAction(frame.menuBar(), kColoursByPart)->trigger();
        // The score's MIDI is made again in the new colours, and the console's rows with it.
        QCoreApplication::processEvents();
        swatch = firstSwatch();
        ASSERT_NE(swatch, nullptr);
        QtTestApp::WhenModalShown([&](QWidget& modal) {
            asked = dynamic_cast<CColorDlg*>(&modal) != nullptr;
            modal.close();  // cancelled
        });
        QTest::mouseClick(swatch, Qt::LeftButton);
        EXPECT_TRUE(asked);
        EXPECT_TRUE(messages.shown.empty()) << messages.shown.front().text;

        // A green chosen for the swatch (the program's colour dialog answers
        // through the console's colour seam) becomes the colour of the score
        // instrument the row plays, kept in the score; the swatch shows it
        // and the score draws that instrument's notes green.
        const QRgb green = qRgb(0x00, 0xC0, 0x00);
        static constexpr COLORREF kGreen = 0x00C000;
        ScopedHook<ConsoleColourChooser> chooser{ConsoleColourSlot(), +[](COLORREF& colour) {
                                                     colour = kGreen;
                                                     return true;
                                                 }};
        EXPECT_EQ(ViewPixelsOf(*user.view, green), 0);
        swatch = firstSwatch();
        ASSERT_NE(swatch, nullptr);
        QTest::mouseClick(swatch, Qt::LeftButton);
        CMidDoc* midi = LinkedMidiOf(user.Doc());
        ASSERT_NE(midi, nullptr);
        EXPECT_EQ(midi->PartColor(0), kGreen) << "the score's first instrument";
        EXPECT_TRUE(user.Doc().IsModified());
        swatch = firstSwatch();
        ASSERT_NE(swatch, nullptr);
        EXPECT_EQ(swatch->GetColor(), kGreen);
        // Show Active Staff (on from the start) greys every staff but the
        // edit staff, which the notes were last put on, on the first page:
        // with it off the window shows the parts in their colours.
        QApplication::setActiveWindow(&frame);
        user.view->setFocus();
        FindMenuAction(frame.menuBar(), kShowActiveStaff)->trigger();
        QTest::qWait(10);
        EXPECT_GT(ViewPixelsOf(*user.view, green), 20) << "the instrument's notes are drawn green";
        EXPECT_TRUE(messages.shown.empty());
        ClosePlaybackConsole(false);
        CloseScoresUnsaved();
    });
    ViewSettings() = view;
}

}  // namespace
}  // namespace lyr::test
