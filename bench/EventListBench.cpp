// The event list of a 10,000-event track in a 1200 x 900 window: the view
// of a MIDI document (its list box, rows drawn through the widget device
// context in ten columns), on a track of 5,000 notes and 5,000 controller
// changes (note-offs hidden, as a new list shows them).
//
// - BM_EventListOpen: the track shown (its rows filled from the song) and
//   the first paint.
// - BM_EventListPageScroll: one page down (the scroll bar's page step) and
//   the repaint it causes.
// The users' goal for a page is one frame, 16 ms (goal_ms).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QScrollBar>

#include <algorithm>
#include <chrono>
#include <vector>

#include "bench/MidiViewBenchApp.h"
#include "bench/QtBenchMain.h"
#include "midi/sequencer/MidiChannelEvent.h"
#include "midi/sequencer/MidiNoteEvent.h"
#include "midi/sequencer/MidiTrack.h"
#include "midi/views/eventlist/ElstView.h"
#include "midi/views/eventlist/MidListBox.h"

namespace {

constexpr double kGoalMs = 16.0;
constexpr int kWidth = 1200, kHeight = 900;
constexpr int kNotes = 5000;

// Track 1: a note every 48 ticks and a controller change between.
void Fill(lyr::CMidDoc& doc) {
    lyr::CMidiSong& song = doc.m_Song;
    lyr::bench::AddBenchTracks(song, 1);
    lyr::CMidiTrack& track = *song.m_tracks[1];
    for (int n = 0; n < kNotes; ++n) {
        lyr::CNoteEvent note(lyr::CNoteEvent::kOn, lyr::CNoteEvent::kNoVoice);
        note.m_byPitch = static_cast<std::uint8_t>(36 + n % 60);
        note.m_byVelocity = 100;
        note.m_nOffset = n * 48;
        note.InsertNote(track, true, false, lyr::kEndNode, 40, false, false);
        lyr::CControlChangeEvent change(0, 7, static_cast<std::uint8_t>(n % 128));
        change.m_nOffset = n * 48 + 24;
        change.AddToTrack(track, false, lyr::kEndNode);
    }
    doc.m_nSongLength = kNotes * 48;
    doc.RebuildMeasures();
}

template <typename Step>
double TimedMs(Step step) {
    const auto start = std::chrono::steady_clock::now();
    step();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

struct ListApp : lyr::bench::MidiViewBenchApp<lyr::CElstView> {
    ListApp() : MidiViewBenchApp(20752, kWidth, kHeight, Fill) {}
};

// The rows of the list and how many a page shows.
struct Rows {
    int count = 0;
    int page = 0;
    Rows() = default;
    explicit Rows(const lyr::CMidListBox& list)
        : count(list.RowCount()), page(list.viewport()->height() / std::max(1, list.ItemHeight())) {}
};

void Report(benchmark::State& state, Rows rows, const std::vector<double>& times) {
    if (times.empty()) return;
    state.counters["median_ms"] = lyr::bench::MedianOf(times);
    state.counters["max_ms"] = *std::max_element(times.begin(), times.end());
    state.counters["rows"] = rows.count;
    state.counters["rows_a_page"] = rows.page;
    state.counters["goal_ms"] = kGoalMs;
}

void BM_EventListOpen(benchmark::State& state) {
    std::vector<double> times;
    Rows rows;
    for (auto _ : state) {
        ListApp list;
        if (!list.view) return state.SkipWithError("the event list did not open");
        const double ms = TimedMs([&] {
            list.view->ShowTrack(1);
            list.view->List().viewport()->repaint();
        });
        times.push_back(ms);
        state.SetIterationTime(ms / 1000);
        rows = Rows(list.view->List());
    }
    Report(state, rows, times);
}
BENCHMARK(BM_EventListOpen)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

void BM_EventListPageScroll(benchmark::State& state) {
    ListApp list;
    if (!list.view) return state.SkipWithError("the event list did not open");
    list.view->ShowTrack(1);
    QScrollBar* bar = list.view->List().verticalScrollBar();
    list.view->List().viewport()->repaint();
    std::vector<double> times;
    for (auto _ : state) {
        // Back to the top (untimed) at the end.
        if (bar->value() >= bar->maximum()) {
            bar->setValue(0);
            QCoreApplication::processEvents();
        }
        const double ms = TimedMs([&] {
            bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
            QCoreApplication::processEvents();
        });
        times.push_back(ms);
        state.SetIterationTime(ms / 1000);
    }
    Report(state, Rows(list.view->List()), times);
}
BENCHMARK(BM_EventListPageScroll)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return lyr::bench::RunQtBenchmarks<QApplication>(argc, argv); }
