// Recording as the user meets it, in the program (offscreen) with a timer
// module on a virtual clock, a recording output and input given to the
// module as a keyboard would play it: File > Open of a song, the Mini
// Console's Record and Play, three notes played, Stop; the piano roll then
// shows them in its track, and taking the take's undo group back removes
// them from the track and the window.

#include <gtest/gtest.h>

#include <QAction>
#include <QListWidget>
#include <QImage>

#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/MainFrame.h"
#include "app/program/ShellToolBars.h"
#include "midi/document/MidDoc.h"
#include "midi/document/MidiRecorder.h"
#include "midi/document/MidiTimerMessages.h"
#include "midi/sequencer/MidUndoList.h"
#include "midi/sequencer/MidiNoteEvent.h"
#include "midi/views/dialogs/NewViewDlg.h"
#include "midi/views/roll/MidView.h"
#include "platform/core/MessageSink.h"
#include "platform/midi/MidiOutput.h"
#include "platform/midi/TimerClock.h"
#include "platform/midi/TimerEntries.h"
#include "platform/midi/TimerModule.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/WinApp.h"
#include "tests/app/AppTestFolders.h"
#include "tests/app/PianoRollProbes.h"
#include "tests/app/ProgramTimerFakes.h"
#include "tests/midi/sequencer/SmfBytes.h"
#include "tests/support/QtTestApp.h"

namespace lyr::test {
namespace {

using MidiRecordUserTest = SongProgramTest;

// 96 ticks a quarter at 120 a minute, 4/4 (192 ticks a second); track 1
// holds four quarter notes from middle C.
Bytes FourNoteSong() { return Join({Header(1, 2, 96), ConductorTrack(), RisingQuarterNotes(4)}); }

int NoteCount(CMidiTrack& track) {
    int count = 0;
    MidiNode pos = track.m_objects.Head();
    while (CMidiEvent* event = track.StepEvent(pos, true)) count += event->AsNoteEvent() && !event->IsNoteOff();
    return count;
}

TEST_F(MidiRecordUserTest, RecordThreeNotesIntoThePianoRollAndTakeThemBack) {
    const std::string song = SongFile("four.mid", FourNoteSong());
    VirtualClock& clock = timer.clock;
    TimerModule& module = timer.module;
    CollectingPoster& poster = timer.poster;

    RunInPianoRoll(song, [&](CMainFrame& frame) {
        ASSERT_EQ(view->m_track, 1);
        CMidiTrack& track = *doc->m_Song.GetTrack(1);
        ASSERT_EQ(NoteCount(track), 4);
        const std::int32_t leadIn = 2 * 384;
        const QImage before = PianoRollShot(*view);

        // The Mini Console: Record arms, Play starts the take.
        QAction* record = frame.CommandAction(ID_TRANSPORT_LAST);
        QAction* play = frame.CommandAction(ID_TRANSPORT_FIRST + 2);
        QAction* stop = frame.CommandAction(ID_TRANSPORT_FIRST + 1);
        frame.OnIdleUpdateCmdUI();
        ASSERT_TRUE(record->isEnabled());
        // Record first asks for the window the take goes into: the piano
        // roll's own track, whose window is already open.
        bool asked = false;
        const std::size_t windows = doc->GetViews().size();
        QtTestApp::WhenModalShown([&asked](QWidget& modal) {
            auto* dialog = dynamic_cast<CNewViewDlg*>(&modal);
            asked = dialog != nullptr;
            if (!dialog) return modal.close(), void();
            dialog->m_trackList->setCurrentRow(0);  // track 1 (track 0 is not offered)
            dialog->accept();
        });
        record->trigger();
        EXPECT_TRUE(asked);
        ASSERT_EQ(doc->GetViews().size(), windows) << "no other window was opened";
        ASSERT_TRUE(doc->Transport().IsRecordArmed());
        play->trigger();
        ASSERT_TRUE(doc->Transport().Recorder().IsRecording());

        // Three notes played after the count-in, each handed on as the main
        // frame hands the module's notifications.
        const auto runTo = [&](std::int32_t tick) {
            module.RunUntil(clock, static_cast<std::int64_t>(std::ceil((tick + leadIn) * 1e6 / 192)));
            poster.Deliver();
        };
        const std::vector<int> keys = {64, 66, 67};
        for (std::size_t i = 0; i < keys.size(); ++i) {
            const auto key = static_cast<std::uint32_t>(keys[i]);
            const std::int32_t start = 96 * static_cast<std::int32_t>(i);
            runTo(start);
            module.ReceiveInput(0x90u | key << 8 | 90u << 16);
            runTo(start + 72);
            module.ReceiveInput(0x80u | key << 8 | 64u << 16);
            runTo(start + 80);
        }
        frame.OnIdleUpdateCmdUI();
        ASSERT_TRUE(stop->isEnabled());
        stop->trigger();
        EXPECT_FALSE(doc->Transport().Recorder().IsRecording());
        EXPECT_EQ(NoteCount(track), 7);
        EXPECT_TRUE(doc->IsModified());

        // The piano roll shows them, each in its key's row.
        const QImage recorded = PianoRollShot(*view);
        std::vector<QPoint> bars;
        for (std::size_t i = 0; i < keys.size(); ++i) {
            bars.push_back(PianoRollPoint(*view, 96 * static_cast<std::int32_t>(i) + 36, keys[i]));
            ASSERT_TRUE(recorded.rect().contains(bars.back())) << i;
            EXPECT_NE(recorded.pixel(bars.back()), before.pixel(bars.back())) << "recorded note " << i;
        }

        // The take is one undo group: taking it back empties the rows again.
        ASSERT_TRUE(doc->m_Song.m_undoList.UndoLastGroup(&doc->m_Song.m_redoList));
        EXPECT_EQ(NoteCount(track), 4);
        const QImage undone = PianoRollShot(*view);
        for (std::size_t i = 0; i < bars.size(); ++i)
            EXPECT_EQ(undone.pixel(bars[i]), before.pixel(bars[i])) << "taken back " << i;
        const QPoint first = PianoRollPoint(*view, 48, 60);
        EXPECT_EQ(undone.pixel(first), before.pixel(first)) << "the song's own first note stays";
        EXPECT_NE(undone.pixel(first), undone.pixel(PianoRollPoint(*view, 48, 65)));

        EXPECT_TRUE(messages.shown.empty());
        doc->SetModifiedFlag(false);
    });
}

// Recording into a piano roll, the user closes that window: recording
// stops and Record is no longer armed; the song stays open in its overview.
TEST_F(MidiRecordUserTest, ClosingTheWindowRecordingGoesIntoStopsRecording) {
    const std::string song = SongFile("four.mid", FourNoteSong());
    RunInPianoRoll(song, [&](CMainFrame& frame) {
        QtTestApp::WhenModalShown([](QWidget& modal) {
            auto* dialog = dynamic_cast<CNewViewDlg*>(&modal);
            if (!dialog) return modal.close(), void();
            dialog->m_trackList->setCurrentRow(0);
            dialog->accept();
        });
        frame.OnIdleUpdateCmdUI();
        frame.CommandAction(ID_TRANSPORT_LAST)->trigger();
        frame.CommandAction(ID_TRANSPORT_FIRST + 2)->trigger();
        ASSERT_TRUE(doc->Transport().Recorder().IsRecording());

        view->GetParentFrame()->GetWidget()->close();
        QCoreApplication::processEvents();
        ASSERT_EQ(AfxGetApp()->CountOpenDocuments(kMaskMidi), 1) << "the overview keeps the song open";
        EXPECT_EQ(doc->FindView(1, 1), nullptr);
        EXPECT_FALSE(doc->Transport().Recorder().IsRecording());
        EXPECT_FALSE(doc->Transport().IsRecordArmed());
        doc->SetModifiedFlag(false);
    });
}

}  // namespace
}  // namespace lyr::test
