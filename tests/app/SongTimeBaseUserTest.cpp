// Songs of every usual division play in their own time, as the user meets
// them in the program (offscreen, the timer module on a virtual clock):
// File > Open of a song written by mido at 96 to 960 ticks a quarter with
// three tempo changes, its piano roll and Window > Karaoke View open, Play
// on the playback console. The song ends when mido says it ends, and the
// karaoke view and the piano roll's play cursor stand at the tick mido says
// sounds at each moment.

#include <gtest/gtest.h>

#include <QTest>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "midi/document/MidiCommandIds.h"
#include "midi/sequencer/MidiPlayer.h"
#include "midi/views/console/ConsoleButtons.h"
#include "midi/views/console/PlaybackConsole.h"
#include "midi/views/console/PlaybackConsoleDlg.h"
#include "midi/views/roll/KaraokeView.h"
#include "midi/views/roll/RollCommandIds.h"
#include "tests/app/AppTestFolders.h"
#include "tests/app/ProgramTimerFakes.h"
#include "tests/support/TestPaths.h"

namespace lyr::test {
namespace {

// What mido makes of one song of tests/data/midi-timebase (timing.txt).
struct SongTiming {
    std::string file;
    int division = 0;
    double length = 0;  // seconds
    struct Probe {
        double seconds;
        std::int32_t tick;
    };
    std::vector<Probe> probes;
};

std::string TimeBaseData(const std::string& name) { return SourcePath("tests/data/midi-timebase/" + name).string(); }

std::vector<SongTiming> ReadTimings() {
    std::vector<SongTiming> timings;
    std::ifstream in(TimeBaseData("timing.txt"));
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        SongTiming timing;
        fields >> timing.file >> timing.length;
        timing.division = std::stoi(timing.file.substr(timing.file.find('-') + 1));
        std::string probe;
        while (fields >> probe) {
            const std::size_t colon = probe.find(':');
            timing.probes.push_back({std::stod(probe.substr(0, colon)), std::stoi(probe.substr(colon + 1))});
        }
        timings.push_back(timing);
    }
    return timings;
}

bool IsNoteOff(std::uint32_t word) {
    return (word & 0xF0) == 0x80 || ((word & 0xF0) == 0x90 && (word >> 16 & 0x7F) == 0);
}

// The module's time of the last note-off the output got, in microseconds.
std::int64_t LastNoteOff(const RecordingOutput& output) {
    std::int64_t last = -1;
    for (const RecordingOutput::Sent& sent : output.Messages()) {
        if (IsNoteOff(sent.word)) last = std::max(last, sent.timeUs);
    }
    return last;
}

constexpr std::int64_t kStepUs = 10000;
constexpr std::int64_t kGiveUpUs = 30000000;

struct Played {
    std::int64_t stoppedUs = -1;  // from the start, when the player had stopped
    std::vector<std::int32_t> karaokeTicks;  // at each probe
    std::vector<std::int32_t> cursorTicks;
};

// Runs the clock in small steps, handing the module's notifications on as
// the main frame does, until the document's player stops; the karaoke
// view's and the piano roll's positions at the probes' times.
Played RunUntilStopped(VirtualTimerModule& timer, CMidDoc& doc, const SongTiming& timing,
                       const CKaraokeView* karaoke, const CMidView* roll) {
    Played played;
    std::size_t probe = 0;
    const std::int64_t start = timer.clock.Now();
    for (std::int64_t t = start; t - start <= kGiveUpUs; t += kStepUs) {
        timer.module.RunUntil(timer.clock, t);
        timer.poster.Deliver();
        QCoreApplication::processEvents();
        if (probe < timing.probes.size() && t - start >= std::llround(timing.probes[probe].seconds * 1e6)) {
            played.karaokeTicks.push_back(karaoke ? karaoke->CurrentTick() : -1);
            played.cursorTicks.push_back(roll ? roll->DrawnPlayCursor() : -1);
            ++probe;
        }
        if (!doc.Transport().Player().IsPlaying()) {
            played.stoppedUs = t - start;
            break;
        }
    }
    return played;
}

// The end of the song as played against mido's length: within 2 ms; and
// the player stopped right after.
void ExpectEndsInTime(const VirtualTimerModule& timer, const Played& played, std::int64_t startUs,
                      const SongTiming& timing) {
    const std::int64_t expected = std::llround(timing.length * 1e6);
    EXPECT_NEAR(static_cast<double>(LastNoteOff(*timer.output) - startUs), static_cast<double>(expected), 2000.0);
    ASSERT_GE(played.stoppedUs, 0) << "still playing after " << kGiveUpUs / 1000000 << " s";
    EXPECT_LE(played.stoppedUs, expected + 2 * kStepUs);
}

void PressConsolePlay() {
    CPlaybackConsoleDlg* console = PlaybackConsole();
    ASSERT_NE(console, nullptr);
    ASSERT_TRUE(console->isVisible());
    QTest::mouseClick(console->TransportButton(2), Qt::LeftButton);
}

TEST(SongTimeBaseUserTest, EveryDivisionPlaysInMidosTimeWithKaraokeAndCursorOnTheClock) {
    const std::vector<SongTiming> timings = ReadTimings();
    ASSERT_EQ(timings.size(), 6u);
    for (const SongTiming& timing : timings) {
        SCOPED_TRACE(timing.file);
        ScopedXdgFolders folders;
        ShownMessages messages;
        VirtualTimerModule timer;
        RunProgramOnVirtualTimer(timer, messages, [&](CMainFrame& frame) {
            CMidDoc* doc = nullptr;
            CMidView* roll = OpenSongInPianoRoll(frame, TimeBaseData(timing.file), doc);
            ASSERT_NE(roll, nullptr);
            ASSERT_EQ(doc->m_timeBase.wholeNoteTicks, 4 * timing.division);
            FindMenuAction(frame.menuBar(), kWindowKaraokeCommand)->trigger();
            QCoreApplication::processEvents();
            auto* karaoke = dynamic_cast<CKaraokeView*>(doc->FindView(4, 127));
            ASSERT_NE(karaoke, nullptr);

            timer.output->Clear();
            const std::int64_t start = timer.clock.Now();
            PressConsolePlay();
            ASSERT_TRUE(doc->Transport().Player().IsPlaying());
            const Played played = RunUntilStopped(timer, *doc, timing, karaoke, roll);
            ExpectEndsInTime(timer, played, start, timing);

            // Both show the tick sounding then: within 20 ms at the fastest
            // tempo (the position arrives once a step).
            const std::int32_t near = timing.division / 20 + 1;
            ASSERT_EQ(played.karaokeTicks.size(), timing.probes.size());
            for (std::size_t i = 0; i < timing.probes.size(); ++i) {
                SCOPED_TRACE(timing.probes[i].seconds);
                EXPECT_NEAR(played.karaokeTicks[i], timing.probes[i].tick, near);
                EXPECT_NEAR(played.cursorTicks[i], timing.probes[i].tick, near);
            }
            EXPECT_TRUE(messages.shown.empty());
        });
    }
}

}  // namespace
}  // namespace lyr::test
