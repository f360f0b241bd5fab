// The virtual drum kit as the user meets it, in the program (offscreen)
// with a timer module on a virtual clock and a recording output: File >
// Open of a song in its piano roll, Options > Virtual Drum Kit, "c" pressed
// in the piano roll sounds the snare and the space bar does nothing; Play
// records, and the pads played land in the track of the window chosen on channel
// 10; Stop ends record mode and the kit with it.

#include <gtest/gtest.h>

#include <QAction>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/MainFrame.h"
#include "app/program/ShellToolBars.h"
#include "tests/support/QtTestApp.h"
#include "midi/views/dialogs/NewViewDlg.h"
#include "midi/document/DocumentDrumKit.h"
#include "midi/document/MidDoc.h"
#include "midi/sequencer/MidiNoteEvent.h"
#include "midi/sequencer/MidiPlayer.h"
#include "midi/sequencer/MidiTrack.h"
#include "midi/views/roll/MidView.h"
#include "midi/views/roll/RollCommandIds.h"
#include "platform/ui/Menus.h"
#include "tests/app/AppTestFolders.h"
#include "tests/app/MenuStates.h"
#include "tests/app/ProgramTimerFakes.h"
#include "tests/midi/sequencer/SmfBytes.h"

namespace lyr::test {
namespace {

using DrumKitUserTest = SongProgramTest;

constexpr std::uint8_t kPadVelocity = 85;
constexpr std::uint32_t kSnareOff = 0x89u | 38u << 8;

// The snare's note-on as the output hears it: at the general volume the
// program sent the output.
std::uint32_t SnareOn(VirtualTimerModule& timer) {
    const std::uint32_t velocity = TimerModule::VelocityAtVolume(kPadVelocity, timer.module.OutputVolumes(0).general);
    return 0x99u | 38u << 8 | velocity << 16;
}

struct Pad {
    int key;
    int channel;
    std::int32_t on;
    std::int32_t off;
};

std::vector<Pad> PadsOf(CMidiTrack& track) {
    std::vector<Pad> pads;
    MidiNode pos = track.m_objects.Head();
    while (CMidiEvent* event = track.StepEvent(pos, true)) {
        const CNoteEvent* note = event->AsNoteEvent();
        if (!note || event->IsNoteOff() || note->m_byPitch >= 60) continue;
        pads.push_back({note->m_byPitch, note->m_byChannel, event->GetAbsTime(),
                        event->GetNoteOff() ? event->GetNoteOff()->GetAbsTime() : -1});
    }
    return pads;
}

bool Sent(VirtualTimerModule& timer, std::uint32_t word) {
    const std::vector<std::uint32_t> words = SentWords(*timer.output);
    return std::ranges::find(words, word) != words.end();
}

TEST_F(DrumKitUserTest, PadsSoundAndWhileRecordingLandInTheTrackOfTheWindowChosen) {
    const std::string song = ScaleSong();
    RunInPianoRoll(song, [&](CMainFrame& frame) {

        // Options > Virtual Drum Kit: the kit on, recording armed.
        AfxGetApp()->RunIdle();
        ItemState item = MenuState(frame, kVirtualDrumKitCommand);
        EXPECT_TRUE(item.enabled);
        EXPECT_FALSE(item.checked);
        QAction* drumKit = FindMenuAction(frame.menuBar(), kVirtualDrumKitCommand);
        ASSERT_NE(drumKit, nullptr);
        // Arming asks for the window recording goes into; the offered one is taken.
        bool asked = false;
        QtTestApp::WhenModalShown([&asked](QWidget& modal) {
            auto* dialog = dynamic_cast<CNewViewDlg*>(&modal);
            if (!dialog) return modal.close(), void();
            asked = true;
            dialog->accept();
        });
        drumKit->trigger();
        EXPECT_TRUE(asked);
        auto* recording = dynamic_cast<CMidView*>(CMidDoc::GetActiveMidiView());
        ASSERT_NE(recording, nullptr);
        const int recordTrack = recording->m_track;
        ASSERT_NE(doc->DrumKit(), nullptr);
        EXPECT_TRUE(doc->DrumKit()->IsActive());
        EXPECT_TRUE(doc->Transport().IsRecordArmed());
        EXPECT_TRUE(MenuState(frame, kVirtualDrumKitCommand).checked);

        // "c" in the piano roll: the snare sounds, and stops on release.
        frame.activateWindow();
        view->setFocus();
        timer.output->Clear();
        QTest::keyPress(view, Qt::Key_C);
        EXPECT_TRUE(Sent(timer, SnareOn(timer)));
        QTest::keyRelease(view, Qt::Key_C);
        EXPECT_TRUE(Sent(timer, kSnareOff));
        // The space bar is no pad: it does nothing.
        QTest::keyClick(view, Qt::Key_Space);
        EXPECT_FALSE(doc->Transport().IsRunning());

        // Play records; a pad played at tick 96 held to 144 is taken.
        const std::int32_t leadIn = CMidiPlayer::s_leadInMeasures * 384;
        const auto runTo = [&](std::int32_t tick) {
            timer.module.RunUntil(timer.clock, static_cast<std::int64_t>(std::ceil((tick + leadIn) * 1e6 / 192)));
            timer.poster.Deliver();
        };
        frame.CommandAction(ID_TRANSPORT_FIRST + 2)->trigger();
        ASSERT_TRUE(doc->Transport().Recorder().IsRecording());
        runTo(96);
        QTest::keyPress(view, Qt::Key_C);
        runTo(144);
        QTest::keyRelease(view, Qt::Key_C);
        runTo(200);
        frame.OnIdleUpdateCmdUI();
        frame.CommandAction(ID_TRANSPORT_FIRST + 1)->trigger();
        EXPECT_FALSE(doc->Transport().Recorder().IsRecording());
        EXPECT_FALSE(doc->Transport().IsRecordArmed());
        EXPECT_FALSE(doc->DrumKit()->IsActive()) << "leaving record mode switches the kit off";

        ASSERT_NE(doc->m_Song.GetTrack(recordTrack), nullptr);
        const std::vector<Pad> pads = PadsOf(*doc->m_Song.GetTrack(recordTrack));
        ASSERT_EQ(pads.size(), 1u);
        EXPECT_EQ(pads[0].key, 38);
        EXPECT_EQ(pads[0].channel, 9) << "channel 10";
        EXPECT_NEAR(pads[0].on, 96, 4);
        EXPECT_NEAR(pads[0].off, 144, 4);

        // Keys are keys again.
        QTest::keyClick(view, Qt::Key_Space);
        EXPECT_TRUE(doc->Transport().IsRunning());
        EXPECT_TRUE(messages.shown.empty());
        doc->SetModifiedFlag(false);
    });
}

}  // namespace
}  // namespace lyr::test
