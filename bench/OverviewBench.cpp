// The overview of a 16-track song in a 1920 x 1080 window: every track a
// band of 1,000 notes over 100 measures, the whole window repainted (its
// paint event, the widget device context, Qt's backing store). The users'
// goal is one frame, 16 ms (goal_ms).

#include <benchmark/benchmark.h>

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <vector>

#include "bench/MidiViewBenchApp.h"
#include "bench/QtBenchMain.h"
#include "midi/sequencer/MidiNoteEvent.h"
#include "midi/sequencer/MidiSystemEvents.h"
#include "midi/views/roll/OverView.h"

namespace {

constexpr double kGoalMs = 16.0;
constexpr int kWidth = 1920, kHeight = 1080;
constexpr int kTracks = 16;
constexpr int kMeasures = 100;
constexpr int kNotesPerMeasure = 10;
constexpr std::int32_t kMeasureTicks = 384;

// Tracks 1 to 16: ten notes a measure each, on keys climbing through
// the track's own octave-wide range.
void Fill(lyr::CMidDoc& doc) {
    lyr::CMidiSong& song = doc.m_Song;
    lyr::bench::AddBenchTracks(song, kTracks);
    for (int t = 1; t <= kTracks; ++t) {
        lyr::CMidiTrack& track = *song.m_tracks[static_cast<std::size_t>(t)];
        for (int m = 0; m < kMeasures; ++m) {
            for (int n = 0; n < kNotesPerMeasure; ++n) {
                lyr::CNoteEvent note(lyr::CNoteEvent::kOn, lyr::CNoteEvent::kNoVoice);
                note.m_byPitch = static_cast<std::uint8_t>(36 + 3 * t + (n * 5 + m) % 12);
                note.m_byVelocity = 100;
                note.m_byChannel = static_cast<std::uint8_t>(t % 16);
                note.m_nOffset = m * kMeasureTicks + n * (kMeasureTicks / kNotesPerMeasure);
                note.InsertNote(track, true, false, lyr::kEndNode, kMeasureTicks / 12, false, false);
            }
        }
    }
    doc.m_nSongLength = kMeasures * kMeasureTicks;
    doc.RebuildMeasures();
}

void BM_OverviewFullPaint(benchmark::State& state) {
    lyr::bench::MidiViewBenchApp<lyr::COverView> overview(20753, kWidth, kHeight, Fill);
    if (!overview.view) return state.SkipWithError("the overview did not open");
    overview.view->viewport()->repaint();
    std::vector<double> times;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        overview.view->viewport()->repaint();
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        times.push_back(ms);
        state.SetIterationTime(ms / 1000);
    }
    state.counters["median_ms"] = lyr::bench::MedianOf(times);
    state.counters["max_ms"] = *std::max_element(times.begin(), times.end());
    state.counters["bands"] = static_cast<double>(overview.view->Bands().size());
    state.counters["width"] = overview.view->viewport()->width();
    state.counters["height"] = overview.view->viewport()->height();
    state.counters["goal_ms"] = kGoalMs;
}
BENCHMARK(BM_OverviewFullPaint)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return lyr::bench::RunQtBenchmarks<QApplication>(argc, argv); }
