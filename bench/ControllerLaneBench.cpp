// The graphical controllers' frames.
//
// - BM_ControllerLaneScroll: the controllers view of the 10,000-note song
//   (velocities shown, one bar a chord) in a 1920 x 1080 window: each
//   iteration scrolls a page to the right and repaints it, the pane taking
//   the new ticks. The goal is one frame, 16 ms (goal_ms).
// - BM_EightVelocityPanes: eight velocity panes of a score page (400 chords
//   each, 1,800 by 60 pixels) drawn again into the page's picture, as the
//   score view does after an edit. The goal is one frame, 16 ms (goal_ms).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "bench/MidiViewBenchApp.h"
#include "bench/QtBenchMain.h"
#include "midi/views/controllers/panes/ControllersView.h"
#include "platform/gfx/qt/QtImageDC.h"
#include "platform/ui/WinDefs.h"

namespace {

constexpr int kWidth = 1920, kHeight = 1080;

void Fill(lyr::CMidDoc& doc) {
    lyr::CMidiSong& song = doc.m_Song;
    lyr::bench::AddBenchTracks(song, 1);
    lyr::bench::AddRollBenchNotes(*song.m_tracks[1]);
    doc.m_nSongLength = lyr::bench::kRollBenchMeasures * lyr::bench::kRollBenchMeasureTicks;
    doc.RebuildMeasures();
}

void Report(benchmark::State& state, const std::vector<double>& times, double goal) {
    state.counters["median_ms"] = lyr::bench::MedianOf(times);
    state.counters["max_ms"] = *std::max_element(times.begin(), times.end());
    state.counters["goal_ms"] = goal;
}

void BM_ControllerLaneScroll(benchmark::State& state) {
    lyr::bench::MidiViewBenchApp<lyr::CGrCtView> lane(20483, kWidth, kHeight, Fill);
    if (!lane.view) return state.SkipWithError("the controllers view did not open");
    lane.view->ShowTrack(1);
    lane.view->ReloadPane();
    lane.view->viewport()->repaint();
    std::vector<double> times;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        lane.view->OnHScroll(lyr::SB_PAGEDOWN, 0);
        lane.view->viewport()->repaint();
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        times.push_back(ms);
        state.SetIterationTime(ms / 1000);
    }
    state.counters["points"] = lane.view->Pane()->CountUserPoints();
    Report(state, times, 16.0);
}
BENCHMARK(BM_ControllerLaneScroll)->UseManualTime()->Iterations(60)->Unit(benchmark::kMillisecond);

void BM_EightVelocityPanes(benchmark::State& state) {
    std::vector<std::unique_ptr<lyr::CGrCtPane>> panes;
    for (int staff = 0; staff < 8; ++staff) {
        auto pane = std::make_unique<lyr::CGrCtPane>();
        pane->SetScrollOptions(false, 0, 0, 1.0);
        pane->SetRanges(0, 1800, 0, 127);
        pane->SetValueAxis(1, 100.0, 127.0);
        pane->SetTimeAxis(1, 100.0, 0);
        pane->SetDrawOptions(true, true, false, true, false);
        pane->resize(1800, 60);
        pane->LayOut();
        for (int chord = 0; chord < 400; ++chord) pane->AddPoint(chord * 4.5, 40 + (chord * 7 + staff) % 80);
        panes.push_back(std::move(pane));
    }
    QImage page(2000, 2800, QImage::Format_RGB32);
    lyr::QtImageDC dc(&page);
    std::vector<double> times;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (std::size_t i = 0; i < panes.size(); ++i) panes[i]->Paint(&dc, 100, 100 + 300 * static_cast<int>(i), true);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        times.push_back(ms);
        state.SetIterationTime(ms / 1000);
    }
    Report(state, times, 16.0);
}
BENCHMARK(BM_EightVelocityPanes)->UseManualTime()->Iterations(100)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return lyr::bench::RunQtBenchmarks<QApplication>(argc, argv); }
