// The playback console's general volume as the user meets it, in the
// program (offscreen) with a timer module on a virtual clock and a
// recording output: File > Open of a song, the volume bar's thumb dragged,
// Play: the notes reach the output at the velocity the volume leaves them;
// dragged to 0, none sounds. Untouched, the outputs play at the volume the
// console shows.

#include <gtest/gtest.h>

#include <QTest>

#include <string>
#include <vector>

#include "app/console/MCScrollBar.h"
#include "midi/document/MidiDeviceTables.h"
#include "midi/sequencer/MidiPlayer.h"
#include "midi/views/console/PlaybackConsole.h"
#include "midi/views/console/PlaybackConsoleDlg.h"
#include "midi/views/roll/RollCommandIds.h"
#include "tests/app/AppTestFolders.h"
#include "tests/app/ProgramTimerFakes.h"

namespace lyr::test {
namespace {

using ConsoleVolumeUserTest = SongProgramTest;

constexpr int kSongVelocity = 0x50;  // every note of the scale song

// Drags the bar's thumb by its middle to a point of the track.
void DragVolumeThumb(CMCScrollBar& bar, int x) {
    const RECT& thumb = bar.ThumbRect();
    const int y = (thumb.top + thumb.bottom) / 2;
    const int grip = (thumb.left + thumb.right) / 2;
    QTest::mousePress(&bar, Qt::LeftButton, Qt::NoModifier, QPoint(grip, y));
    QTest::mouseMove(&bar, QPoint(x + grip - thumb.left, y));
    QTest::mouseRelease(&bar, Qt::LeftButton, Qt::NoModifier, QPoint(x + grip - thumb.left, y));
}

std::vector<int> NoteOnVelocities(const RecordingOutput& output) {
    std::vector<int> velocities;
    for (const RecordingOutput::Sent& sent : output.Messages()) {
        if ((sent.word & 0xF0) == 0x90 && (sent.word >> 16 & 0x7F) != 0)
            velocities.push_back(static_cast<int>(sent.word >> 16 & 0x7F));
    }
    return velocities;
}

// Plays the song from the start to its end on the virtual clock.
void PlayThrough(CMainFrame& frame, VirtualTimerModule& timer, CMidDoc& doc) {
    timer.output->Clear();
    FindMenuAction(frame.menuBar(), kPlayCommand)->trigger();
    ASSERT_TRUE(doc.Transport().Player().IsPlaying());
    const std::int64_t start = timer.clock.Now();
    for (std::int64_t t = start; t <= start + 3000000 && doc.Transport().Player().IsPlaying(); t += 20000) {
        timer.module.RunUntil(timer.clock, t);
        timer.poster.Deliver();
    }
    EXPECT_FALSE(doc.Transport().Player().IsPlaying());
}

TEST_F(ConsoleVolumeUserTest, TheGeneralVolumeScalesWhatTheOutputSounds) {
    const std::string song = ScaleSong();
    const std::vector<CMidiOutDeviceSettings> kept = GetMidiDeviceTables().outputSettings;

    RunProgramOnVirtualTimer(timer, messages, [&](CMainFrame& frame) {
        CMidDoc* doc = OpenSongFromFileMenu(frame, song);
        ASSERT_NE(doc, nullptr);
        CPlaybackConsoleDlg* console = PlaybackConsole();
        ASSERT_NE(console, nullptr);
        CMCScrollBar& bar = *console->VolumeBar();

        // Halfway down, right down and right up again: every note softer by
        // the volume shown, none at all at 0.
        for (const int x : {bar.width() / 2, -bar.width(), 2 * bar.width()}) {
            DragVolumeThumb(bar, x);
            const int volume = console->ShownVolume();
            SCOPED_TRACE(volume);
            PlayThrough(frame, timer, *doc);
            if (x < 0) {
                ASSERT_EQ(volume, 0);
                EXPECT_TRUE(NoteOnVelocities(*timer.output).empty());
            } else {
                ASSERT_EQ(volume >= 100, x > bar.width());
                ASSERT_GT(volume, 20);
                const int sounds = volume >= 100 ? kSongVelocity : (kSongVelocity * volume + 50) / 100;
                EXPECT_EQ(NoteOnVelocities(*timer.output), std::vector<int>(4, sounds));
            }
        }
        EXPECT_TRUE(messages.shown.empty());
    });
    MutableMidiDeviceTables().outputSettings = kept;
}

// The volume the console keeps (80 % until the user moves it) is what the
// outputs play at from the start, before the bar is touched.
TEST_F(ConsoleVolumeUserTest, TheStoredVolumeIsWhatTheOutputsPlayAtFromTheStart) {
    // The device tables as a new run of the program finds them: none read yet.
    const std::vector<CMidiOutDeviceSettings> kept = GetMidiDeviceTables().outputSettings;
    MutableMidiDeviceTables().outputSettings.clear();
    const std::string song = ScaleSong();

    RunProgramOnVirtualTimer(timer, messages, [&](CMainFrame& frame) {
        CMidDoc* doc = OpenSongFromFileMenu(frame, song);
        ASSERT_NE(doc, nullptr);
        CPlaybackConsoleDlg* console = PlaybackConsole();
        ASSERT_NE(console, nullptr);
        const int volume = console->ShownVolume();
        ASSERT_EQ(volume, 80);
        EXPECT_EQ(timer.module.OutputVolumes(0).general, volume);
        PlayThrough(frame, timer, *doc);
        EXPECT_EQ(NoteOnVelocities(*timer.output), std::vector<int>(4, (kSongVelocity * volume + 50) / 100));
        EXPECT_TRUE(messages.shown.empty());
    });
    MutableMidiDeviceTables().outputSettings = kept;
}

}  // namespace
}  // namespace lyr::test
