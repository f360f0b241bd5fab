// The MIDI window as the user meets it, in the program (offscreen) with a
// timer module on a virtual clock and a recording output: File > Open of a
// generated three-track song shows its overview, a band per track; a double
// click on track 1's header opens a piano roll whose pixels hold its notes,
// the ruler's numbers and the keyboard; Space plays it, the notes go
// out in order and the play cursor moves right; Stop ends it; a file the
// reader refuses shows its message and opens nothing; closing the window
// and the overview closes the song.

#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/MainFrame.h"
#include "app/program/OpenByExtension.h"
#include "app/program/ShellToolBars.h"
#include "midi/document/MidDoc.h"
#include "midi/document/MidiTimerMessages.h"
#include "midi/sequencer/MidiPlayer.h"
#include "midi/views/roll/MidView.h"
#include "midi/views/roll/MidiChildWnd.h"
#include "midi/views/roll/OverView.h"
#include "platform/core/MessageSink.h"
#include "platform/midi/MidiOutput.h"
#include "platform/midi/TimerClock.h"
#include "platform/midi/TimerEntries.h"
#include "platform/midi/TimerModule.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/MDIChildWnd.h"
#include "platform/ui/WinApp.h"
#include "tests/app/AppTestFolders.h"
#include "tests/app/PianoRollProbes.h"
#include "tests/app/ProgramTimerFakes.h"
#include "tests/midi/sequencer/SmfBytes.h"
#include "tests/support/DoubleClick.h"
#include "tests/support/QtTestApp.h"

namespace lyr::test {
namespace {

// 96 ticks a quarter at 120 a minute, 4/4. Track 1: a rising scale of
// eight quarter notes from middle C on channel 1; track 2: two long notes on
// channel 2.
Bytes ThreeTrackSong() {
    return Join({Header(1, 3, 96), ConductorTrack(), RisingQuarterNotes(8),
                 Track({0x00, 0x91, 0x48, 0x40, 0x86, 0x00, 0x81, 0x48, 0x40, 0x00, 0xFF, 0x2F, 0x00})});
}

int DarkPixels(const QImage& image, const RECT& area) {
    int dark = 0;
    for (int y = std::max(0, area.top); y < std::min(image.height(), area.bottom); ++y)
        for (int x = std::max(0, area.left); x < std::min(image.width(), area.right); ++x)
            dark += qGray(image.pixel(x, y)) < 80 ? 1 : 0;
    return dark;
}

TEST(MidiWindowUserTest, OpenPlayStopAndCloseASong) {
    ScopedXdgFolders folders;
    ShownMessages messages;
    const std::string song = folders.TempFolder() + "/three.mid";
    const std::string damaged = folders.TempFolder() + "/damaged.mid";
    WriteSongFile(song, ThreeTrackSong());
    WriteSongFile(damaged, Bytes{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1});

    VirtualTimerModule timer;
    VirtualClock& clock = timer.clock;
    TimerModule& module = timer.module;
    const std::shared_ptr<RecordingOutput>& output = timer.output;
    CollectingPoster& poster = timer.poster;

    RunProgramOnVirtualTimer(timer, messages, [&](CMainFrame& frame) {
        CWinApp& app = *AfxGetApp();
        // A file the reader refuses: its message, no window, no document.
        EXPECT_EQ(OpenSongFromFileMenu(frame, damaged), nullptr);
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_NE(messages.shown[0].text.find("damaged.mid"), std::string::npos) << messages.shown[0].text;
        EXPECT_TRUE(frame.GetMdiArea()->subWindowList().isEmpty());
        EXPECT_EQ(app.CountOpenDocuments(kMaskMidi), 0);
        messages.shown.clear();

        // File > Open: one window, the overview, a band for each track after the conductor's.
        CMidDoc* doc = OpenSongFromFileMenu(frame, song);
        ASSERT_NE(doc, nullptr);
        ASSERT_EQ(doc->GetViews().size(), 1u);
        auto* overview = dynamic_cast<COverView*>(doc->GetViews().front());
        ASSERT_NE(overview, nullptr);
        auto* overviewFrame = dynamic_cast<CMDIChildWnd*>(overview->GetParentFrame());
        ASSERT_NE(overviewFrame, nullptr);
        EXPECT_EQ(overviewFrame->windowTitle().toStdString(), "three.mid: OVERVIEW");
        QCoreApplication::processEvents();
        EXPECT_TRUE(overview->isVisible());
        overview->viewport()->repaint();
        ASSERT_EQ(overview->Bands().size(), 2u);
        EXPECT_EQ(overview->Bands()[0].track, 1);
        EXPECT_EQ(overview->Bands()[1].track, 2);

        // A double click on track 1's header opens its piano roll.
        const COverView::Band& first = overview->Bands()[0];
        DoubleClick(overview->viewport(), QPoint(overview->KeybWidth / 2, (first.top + first.bottom) / 2));
        QCoreApplication::processEvents();
        auto* view = dynamic_cast<CMidView*>(doc->FindView(1, 1));
        ASSERT_NE(view, nullptr);
        auto* child = dynamic_cast<CMDIChildWnd*>(view->GetParentFrame());
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(child->windowTitle().toStdString(), "three.mid: " + doc->TrackLabel(1));
        QCoreApplication::processEvents();

        QImage shot = PianoRollShot(*view);
        const QRgb background = shot.pixel(PianoRollPoint(*view, 48, 70));
        for (int i = 0; i < 8; ++i) {
            const QPoint bar = PianoRollPoint(*view, i * 96 + 48, 60 + i);
            ASSERT_TRUE(shot.rect().contains(bar)) << i;
            EXPECT_NE(shot.pixel(bar), background) << "note " << i;
            EXPECT_EQ(shot.pixel(PianoRollPoint(*view, i * 96 + 48, 68)), background) << "no note above " << i;
        }
        EXPECT_GT(DarkPixels(shot, view->RulerCell()), 5) << "the ruler's numbers";
        const RECT keys = view->KeyboardCell();
        const int blackKeyY = PianoRollPoint(*view, 0, 61).y();
        EXPECT_LT(qGray(shot.pixel(keys.left + 4, blackKeyY)), 80) << "C sharp is a black key";
        EXPECT_GT(qGray(shot.pixel(keys.left + 4, PianoRollPoint(*view, 0, 62).y())), 160) << "D is a white key";

        // Space plays: the notes go out in order, the cursor moves right.
        QTest::keyClick(view->viewport(), Qt::Key_Space);
        ASSERT_TRUE(doc->Transport().Player().IsPlaying());
        const auto run = [&](std::int64_t from, std::int64_t to, std::vector<int>* cursor) {
            for (std::int64_t t = from; t <= to; t += 20000) {
                module.RunUntil(clock, t);
                poster.Deliver();
                if (cursor != nullptr && t % 500000 == 0) cursor->push_back(view->DrawnPlayCursor());
            }
        };
        const auto keysPlayed = [&] {
            std::vector<std::uint32_t> keys;
            for (const auto& sent : output->Messages())
                if ((sent.word & 0xF0) == 0x90 && ((sent.word >> 16) & 0x7F) != 0) keys.push_back((sent.word >> 8) & 0x7F);
            return keys;
        };
        // Just under two seconds: four quarter notes at 120 a minute, the fifth's start.
        std::vector<int> cursor;
        run(0, 1900000, &cursor);
        EXPECT_EQ(keysPlayed(), (std::vector<std::uint32_t>{60, 72, 61, 62, 63}));
        ASSERT_EQ(cursor.size(), 4u);
        EXPECT_LT(cursor[1], cursor[2]) << "the play cursor moves right";
        EXPECT_LT(cursor[2], cursor[3]) << "the play cursor moves right";
        const QImage playing = PianoRollShot(*view);
        const RECT notes = view->NotesCell();
        const QPoint line(PianoRollPoint(*view, view->DrawnPlayCursor(), 60).x(), (notes.top + notes.bottom) / 2);
        EXPECT_NE(playing.pixel(line), shot.pixel(line)) << "the play cursor's line is drawn";
        EXPECT_TRUE(doc->Transport().Player().IsPlaying());

        // The Mini Console's Stop ends it: nothing more goes out.
        QAction* stop = frame.CommandAction(ID_TRANSPORT_FIRST + 1);
        frame.OnIdleUpdateCmdUI();
        ASSERT_TRUE(stop->isEnabled());
        stop->trigger();
        EXPECT_FALSE(doc->Transport().Player().IsPlaying());
        run(1920000, 3000000, nullptr);
        EXPECT_EQ(keysPlayed().size(), 5u);

        EXPECT_TRUE(messages.shown.empty());
        // Closing its windows closes the song.
        child->SendMessage(WM_CLOSE);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(app.CountOpenDocuments(kMaskMidi), 1);
        overviewFrame->SendMessage(WM_CLOSE);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(app.CountOpenDocuments(kMaskMidi), 0);
    });
}

}  // namespace
}  // namespace lyr::test
