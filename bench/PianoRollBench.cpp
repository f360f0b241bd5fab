// The piano roll of a 10,000-note song in a 1920 x 1080 window: the piano
// roll view of a MIDI document (its paint event, the widget device context,
// Qt's backing store), showing 20 measures of a 100-measure track.
//
// - BM_PianoRollFullPaint: the whole window repainted.
// - BM_PianoRollPageScroll: one page to the right (the scroll bar's page
//   step) and the repaint it causes: the window's pixels move and the
//   uncovered strip is painted.
// - BM_PianoRollRubberBandDrag: one mouse move of a rubber band dragged
//   over the notes area, its frame redrawn in the view's feedback layer
//   and the window repainted.
// The users' goal for the scrolling and dragging redraws is one frame,
// 16 ms (goal_ms).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QMdiSubWindow>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

#include "bench/MidiViewBenchApp.h"
#include "bench/QtBenchMain.h"
#include "midi/document/MidDoc.h"
#include "midi/sequencer/MidiNoteEvent.h"
#include "midi/sequencer/MidiSystemEvents.h"
#include "midi/views/roll/MidView.h"
#include "platform/gfx/qt/QtWidgetDC.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/MDIChildWnd.h"
#include "platform/ui/MDIFrameWnd.h"
#include "platform/ui/ViewPaint.h"
#include "platform/ui/WinApp.h"

namespace {

constexpr double kGoalMs = 16.0;
constexpr int kWidth = 1920, kHeight = 1080;
constexpr int kMeasures = lyr::bench::kRollBenchMeasures;
constexpr std::int32_t kMeasureTicks = lyr::bench::kRollBenchMeasureTicks;

// Track 1: the piano-roll benches' 10,000 notes.
void Fill(lyr::CMidDoc& doc) {
    lyr::CMidiSong& song = doc.m_Song;
    lyr::bench::AddBenchTracks(song, 1);
    lyr::bench::AddRollBenchNotes(*song.m_tracks[1]);
    doc.m_nSongLength = kMeasures * kMeasureTicks;
    doc.RebuildMeasures();
}

// The piano roll at the bench's size on track 1.
struct RollApp : lyr::bench::MidiViewBenchApp<lyr::CMidView> {
    RollApp() : MidiViewBenchApp(20483, kWidth, kHeight, Fill) {
        if (!view) return;
        view->ShowTrack(1);
        QCoreApplication::processEvents();
    }
};

template <typename Step>
double TimedMs(Step step) {
    const auto start = std::chrono::steady_clock::now();
    step();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void Report(benchmark::State& state, const RollApp& roll, const std::vector<double>& times) {
    state.counters["median_ms"] = lyr::bench::MedianOf(times);
    state.counters["max_ms"] = *std::max_element(times.begin(), times.end());
    state.counters["width"] = roll.view->viewport()->width();
    state.counters["height"] = roll.view->viewport()->height();
    state.counters["items"] = static_cast<double>(roll.view->Items().Count());
    state.counters["goal_ms"] = kGoalMs;
}

void BM_PianoRollFullPaint(benchmark::State& state) {
    RollApp roll;
    if (!roll.view) return state.SkipWithError("the piano roll did not open");
    roll.view->viewport()->repaint();
    std::vector<double> times;
    for (auto _ : state) {
        const double ms = TimedMs([&] { roll.view->viewport()->repaint(); });
        times.push_back(ms);
        state.SetIterationTime(ms / 1000);
    }
    Report(state, roll, times);
}
BENCHMARK(BM_PianoRollFullPaint)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_PianoRollPageScroll(benchmark::State& state) {
    RollApp roll;
    if (!roll.view) return state.SkipWithError("the piano roll did not open");
    roll.view->viewport()->repaint();
    std::vector<double> times;
    for (auto _ : state) {
        // Back to the start (untimed) when the next page would pass the end.
        if (roll.view->horizontalScrollBar()->value() >= roll.view->horizontalScrollBar()->maximum()) {
            roll.view->OnHScroll(lyr::SB_TOP, 0);
            roll.view->viewport()->repaint();
        }
        // The scroll moves the pixels; the event loop's turn paints what it uncovered.
        const double ms = TimedMs([&] {
            roll.view->OnHScroll(lyr::SB_PAGEDOWN, 0);
            QCoreApplication::processEvents();
        });
        times.push_back(ms);
        state.SetIterationTime(ms / 1000);
    }
    Report(state, roll, times);
}
BENCHMARK(BM_PianoRollPageScroll)->UseManualTime()->Unit(benchmark::kMillisecond);

// A mouse event of the left button at a point of the view's window.
void SendMouse(lyr::CMidView& view, QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
    QMouseEvent event(type, QPointF(at), QPointF(view.viewport()->mapToGlobal(at)), Qt::LeftButton, buttons,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(view.viewport(), &event);
}

void BM_PianoRollRubberBandDrag(benchmark::State& state) {
    RollApp roll;
    if (!roll.view) return state.SkipWithError("the piano roll did not open");
    lyr::CMidView& view = *roll.view;
    view.viewport()->repaint();
    // From above the highest note row (key 95) near the left edge.
    const QPoint anchor(view.KeybWidth + 4, view.AxesWidth + 2);
    SendMouse(view, QEvent::MouseButtonPress, anchor, Qt::LeftButton);
    if (!view.Band().Active()) return state.SkipWithError("the press did not start a rubber band");
    std::vector<double> times;
    int turn = 0;
    for (auto _ : state) {
        // The corner wanders over most of the window, a few pixels a move.
        const int step = turn++ % 200;
        const QPoint corner(kWidth / 2 + step * 4, kHeight / 2 + step * 2);
        const double ms = TimedMs([&] {
            SendMouse(view, QEvent::MouseMove, corner, Qt::LeftButton);
            QCoreApplication::processEvents();
        });
        times.push_back(ms);
        state.SetIterationTime(ms / 1000);
    }
    SendMouse(view, QEvent::MouseButtonRelease, anchor, Qt::NoButton);
    Report(state, roll, times);
}
BENCHMARK(BM_PianoRollRubberBandDrag)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return lyr::bench::RunQtBenchmarks<QApplication>(argc, argv); }
