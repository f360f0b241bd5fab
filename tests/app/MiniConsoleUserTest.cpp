// The Mini Console as the user meets it, in the program (offscreen) with a
// timer module on a virtual clock and a recording output: File > Open of a
// song, the bar's Play plays it with the piano roll's cursor following and
// the bar showing the state (the document's transport notifications reach
// it), the tempo slider held at the far right plays three times as fast
// until it is let go, and the bar's Stop ends it.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "app/MainFrame.h"
#include "app/console/MCButton.h"
#include "app/console/MCScrollBar.h"
#include "midi/sequencer/MidiPlayer.h"
#include "midi/views/console/MiniConsoleBar.h"
#include "tests/app/AppTestFolders.h"
#include "tests/app/ProgramTimerFakes.h"
#include "tests/app/console/ConsoleTestKit.h"

namespace lyr::test {
namespace {

using MiniConsoleUserTest = SongProgramTest;

// The times the output played note-ons at, in microseconds.
std::vector<std::int64_t> NoteOnTimes(const RecordingOutput& output) {
    std::vector<std::int64_t> times;
    for (const RecordingOutput::Sent& sent : output.Messages()) {
        if ((sent.word & 0xF0) == 0x90 && (sent.word >> 16 & 0x7F) != 0) times.push_back(sent.timeUs);
    }
    return times;
}

TEST_F(MiniConsoleUserTest, ItsPlayPlaysTheSongAndItsSliderSpeedsItUpWhileHeld) {
    const std::string song = ScaleSong();
    RunInPianoRoll(song, [&](CMainFrame& frame) {
        CMiniConsoleBar& bar = frame.MiniConsole();
        EXPECT_TRUE(bar.isVisible());
        frame.OnIdleUpdateCmdUI();
        CMCButton* play = bar.Button(kMiniPlayPauseId);
        CMCButton* stop = bar.Button(kMiniStopId);
        ASSERT_TRUE(play->isEnabled()) << "an opened song enables the bar";
        EXPECT_EQ(play->GetState(), 0);

        const std::int64_t start = timer.clock.Now();
        const auto runTo = [&](std::int64_t us) {
            for (std::int64_t t = timer.clock.Now(); t < start + us; t += 20000) {
                timer.module.RunUntil(timer.clock, std::min(t + 20000, start + us));
                timer.poster.Deliver();
            }
        };
        timer.output->Clear();
        Click(play, QPoint(10, 10));
        ASSERT_TRUE(doc->Transport().Player().IsPlaying());
        EXPECT_EQ(play->GetState(), 2) << "playing";
        EXPECT_EQ(stop->GetState(), 1);

        // Past the second note (0.5 s): the cursor has followed.
        runTo(600000);
        ASSERT_EQ(NoteOnTimes(*timer.output).size(), 2u);
        EXPECT_GT(view->DrawnPlayCursor(), 96);
        EXPECT_GT(doc->m_nCurTime, 96);

        // The slider held at the far right: three times as fast; let go at
        // the third note, as fast as before.
        CMCScrollBar* slider = bar.TempoSlider();
        const RECT thumb = slider->ThumbRect();
        Press(slider, QPoint((thumb.left + thumb.right) / 2, 10));
        Drag(slider, QPoint(slider->width() + 20, 10));
        std::vector<std::int64_t> times;
        for (int step = 0; step < 20 && times.size() < 3; ++step) {
            runTo(600000 + 20000 * (step + 1));
            times = NoteOnTimes(*timer.output);
        }
        ASSERT_EQ(times.size(), 3u);
        Release(slider, QPoint(slider->width() + 20, 10));
        EXPECT_EQ(slider->GetScrollPos(), kTempoSliderCentre);
        runTo(times[2] - start + 600000);
        times = NoteOnTimes(*timer.output);
        ASSERT_EQ(times.size(), 4u);
        // 0.1 s at speed 1, then the beat's other 0.4 s at speed 3.
        EXPECT_NEAR(static_cast<double>(times[2] - times[1]), 100000 + 400000 / 3.0, 20000);
        EXPECT_NEAR(static_cast<double>(times[3] - times[2]), 500000, 20000);

        // Play pauses, Stop stops; the buttons follow.
        Click(play, QPoint(10, 10));
        EXPECT_TRUE(doc->Transport().Player().IsPaused());
        EXPECT_EQ(play->GetState(), 1);
        Click(stop, QPoint(10, 10));
        EXPECT_FALSE(doc->Transport().Player().IsPlaying());
        EXPECT_EQ(play->GetState(), 0);
        EXPECT_EQ(stop->GetState(), 0);
        EXPECT_TRUE(messages.shown.empty());
    });
}

}  // namespace
}  // namespace lyr::test
