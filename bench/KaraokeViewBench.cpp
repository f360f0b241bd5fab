// The karaoke view of a 10-minute song with three lyric lines in a 1920 x
// 1080 window, playing: each new play position (a 60th of a second later)
// moves the lines' syllables and repaints the ball's column and the three
// rows at once (the paint event, the widget device context, Qt's backing
// store). The users' goal is one frame, 16 ms (goal_ms).

#include <benchmark/benchmark.h>

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <vector>

#include "bench/KaraokeBenchSong.h"
#include "bench/MidiViewBenchApp.h"
#include "bench/QtBenchMain.h"
#include "midi/views/roll/KaraokeView.h"

namespace {

constexpr double kGoalMs = 16.0;
constexpr int kWidth = 1920, kHeight = 1080;
// 192 ticks a second at 120 a minute, 96 a quarter: a frame's worth.
constexpr std::int32_t kTicksPerFrame = 3;

void Fill(lyr::CMidDoc& doc) {
    doc.m_Song.Clear();
    doc.m_Song.ReadFile(lyr::bench::KaraokeSongFile().string(), nullptr);
    doc.RebuildMeasures();
    doc.BuildKaraokeLines();
}

void BM_KaraokeFrame(benchmark::State& state) {
    lyr::bench::MidiViewBenchApp<lyr::CKaraokeView> karaoke(266, kWidth, kHeight, Fill);
    if (!karaoke.view) return state.SkipWithError("the karaoke view did not open");
    if (karaoke.doc->m_KaraokeLines.size() != static_cast<std::size_t>(lyr::bench::kLyricTracks))
        return state.SkipWithError("the song has no lyric lines");
    karaoke.view->viewport()->repaint();
    const std::int32_t songEnd = lyr::bench::kKaraokeMeasures * 384;
    std::int32_t tick = 0;
    std::vector<double> times;
    for (auto _ : state) {
        tick = (tick + kTicksPerFrame) % songEnd;
        const auto start = std::chrono::steady_clock::now();
        karaoke.view->SetPlayPosition(tick);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        times.push_back(ms);
        state.SetIterationTime(ms / 1000);
    }
    state.counters["median_ms"] = lyr::bench::MedianOf(times);
    state.counters["max_ms"] = *std::max_element(times.begin(), times.end());
    state.counters["lines"] = static_cast<double>(karaoke.doc->m_KaraokeLines.size());
    state.counters["width"] = karaoke.view->viewport()->width();
    state.counters["height"] = karaoke.view->viewport()->height();
    state.counters["goal_ms"] = kGoalMs;
}
BENCHMARK(BM_KaraokeFrame)->UseManualTime()->Iterations(1000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return lyr::bench::RunQtBenchmarks<QApplication>(argc, argv); }
