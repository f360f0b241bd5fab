// The playback console over the piano-roll benches' song.
//
// - BM_ConsoleOpen32Rows: the console opened over two tracks that use all
//   16 channel slots each (32 rows), until its first paint. The users' goal
//   is 100 ms (goal_ms).
// - BM_PianoRollFrameWithConsole: the piano roll of the 10,000-note song in
//   a 1920 x 1080 window playing on a virtual clock with the console open:
//   each frame the clock moves a 60th of a second, the timer module's
//   notifications reach the document (the play position goes to the piano
//   roll and the console) and the event loop paints. The goal is one frame,
//   16 ms (goal_ms).

#include <benchmark/benchmark.h>

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "bench/MidiViewBenchApp.h"
#include "bench/QtBenchMain.h"
#include "midi/document/MidiDocumentSeams.h"
#include "midi/document/MidiTimerMessages.h"
#include "midi/sequencer/MidiPlayer.h"
#include "midi/views/console/ConsoleTrackRow.h"
#include "midi/views/console/PlaybackConsole.h"
#include "midi/views/console/PlaybackConsoleDlg.h"
#include "midi/views/roll/MidView.h"
#include "platform/midi/MidiOutput.h"
#include "platform/midi/TimerClock.h"
#include "platform/midi/TimerEntries.h"
#include "platform/midi/TimerModule.h"

namespace {

constexpr int kWidth = 1920, kHeight = 1080;
constexpr std::int64_t kFrameUs = 1000000 / 60;

// The document's console calls reach the console, as the program's seams do.
struct ConsoleSeams : lyr::MidiDocumentSeams {
    void NotifyTransport(int, int kind, int value) override { lyr::NotifyPlaybackConsole(kind, value); }
    void RefreshConsolePosition() override { lyr::RefreshPlaybackConsolePosition(); }
    void RefreshConsoleTempo() override { lyr::RefreshPlaybackConsoleTempo(); }
    void ConsoleUpdateRows(int key, int first, int last) override { lyr::ConsoleUpdateRows(key, first, last); }
};

struct KeptPosts : lyr::TimerPoster {
    void Post(void*, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override {
        posts.push_back({message, wParam, lParam});
    }
    void Deliver() {
        std::vector<Posted> taken;
        taken.swap(posts);
        for (const Posted& post : taken) lyr::HandleMidiTimerMessage(post.message, post.wParam, post.lParam);
    }
    struct Posted {
        std::uint32_t message;
        std::uintptr_t wParam;
        std::intptr_t lParam;
    };
    std::vector<Posted> posts;
};

// Tracks 1 and 2 each use all 16 slots; track 1 holds the 10,000 notes.
void Fill(lyr::CMidDoc& doc) {
    lyr::CMidiSong& song = doc.m_Song;
    lyr::bench::AddBenchTracks(song, 2);
    lyr::bench::AddRollBenchNotes(*song.m_tracks[1]);
    for (int track = 1; track <= 2; ++track) {
        for (int slot = 0; slot < 16; ++slot) {
            lyr::CNoteEvent note(lyr::CNoteEvent::kOn, lyr::CNoteEvent::kNoVoice);
            note.m_byPitch = 40;
            note.m_byVelocity = 90;
            note.m_byChannel = static_cast<std::uint8_t>(slot);
            note.m_nOffset = slot * 24;
            note.InsertNote(*song.m_tracks[static_cast<std::size_t>(track)], true, false, lyr::kEndNode, 24, false,
                            false);
        }
    }
    doc.m_nSongLength = lyr::bench::kRollBenchMeasures * lyr::bench::kRollBenchMeasureTicks;
    doc.RebuildMeasures();
}

struct RollApp : lyr::bench::MidiViewBenchApp<lyr::CMidView> {
    RollApp() : MidiViewBenchApp(20483, kWidth, kHeight, Fill) {
        if (!view) return;
        view->ShowTrack(1);
        doc->MakeCurrent();
        QCoreApplication::processEvents();
    }
    ~RollApp() {
        lyr::ClosePlaybackConsole(false);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    ConsoleSeams seams;
    lyr::ScopedMidiDocumentSeams install{&seams};
};

void Report(benchmark::State& state, const std::vector<double>& times, double goal) {
    state.counters["median_ms"] = lyr::bench::MedianOf(times);
    state.counters["max_ms"] = *std::max_element(times.begin(), times.end());
    state.counters["goal_ms"] = goal;
}

void BM_ConsoleOpen32Rows(benchmark::State& state) {
    RollApp roll;
    if (!roll.view) return state.SkipWithError("the piano roll did not open");
    std::vector<double> times;
    int rows = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        lyr::ShowPlaybackConsole(true, false);
        lyr::PlaybackConsole()->repaint();
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        rows = lyr::PlaybackConsole()->Panel()->RowCount();
        lyr::ClosePlaybackConsole(false);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        times.push_back(ms);
        state.SetIterationTime(ms / 1000);
    }
    state.counters["rows"] = rows;
    Report(state, times, 100.0);
}
BENCHMARK(BM_ConsoleOpen32Rows)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_PianoRollFrameWithConsole(benchmark::State& state) {
    RollApp roll;
    if (!roll.view) return state.SkipWithError("the piano roll did not open");
    lyr::VirtualClock clock;
    lyr::TimerModule module{clock};
    auto output = std::make_shared<lyr::RecordingOutput>();
    KeptPosts posts;
    module.SetOutputs({output});
    module.SetPoster(&posts);
    lyr::InstallTimerModule(&module);
    lyr::ShowPlaybackConsole(true, false);
    roll.view->viewport()->repaint();
    roll.doc->Transport().OnPlay();
    if (!roll.doc->Transport().Player().IsPlaying()) {
        lyr::InstallTimerModule(nullptr);
        return state.SkipWithError("the song did not play");
    }
    std::int64_t now = 0;
    std::vector<double> times;
    for (auto _ : state) {
        now += kFrameUs;
        const auto start = std::chrono::steady_clock::now();
        module.RunUntil(clock, now);
        posts.Deliver();
        QCoreApplication::processEvents();
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        times.push_back(ms);
        state.SetIterationTime(ms / 1000);
    }
    state.counters["position"] = roll.doc->m_nCurTime;
    roll.doc->Transport().StopPlayer();
    lyr::InstallTimerModule(nullptr);
    Report(state, times, 16.0);
}
BENCHMARK(BM_PianoRollFrameWithConsole)->UseManualTime()->Iterations(600)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return lyr::bench::RunQtBenchmarks<QApplication>(argc, argv); }
