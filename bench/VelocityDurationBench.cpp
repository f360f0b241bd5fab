// Velocity and Duration over the 10,000 selected notes of a piano roll's
// track in a 1920 x 1080 window (the piano-roll bench's song), the dialog's
// answer scripted:
//
// - BM_VelocityDurationEdit: the command from the dialog's OK to the end of
//   its one undo group (velocities and lengths halved, then doubled back, in
//   turn), the views told; goal 100 ms (goal_ms). `undone_at_once` is 1 when
//   one Undo brought every note back.
// - BM_VelocityDurationRedraw: the piano roll's repaint after the edit (the
//   event loop's turn after it, then the whole window painted once more);
//   goal one frame, 16 ms.

#include <benchmark/benchmark.h>

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <vector>

#include "bench/MidiViewBenchApp.h"
#include "bench/QtBenchMain.h"
#include "midi/document/MidDoc.h"
#include "midi/document/MidiDialogs.h"
#include "midi/sequencer/MidUndoList.h"
#include "midi/sequencer/MidiNoteEvent.h"
#include "midi/sequencer/MidiSystemEvents.h"
#include "midi/sequencer/EventIterator.h"
#include "midi/views/roll/MidView.h"

namespace {

constexpr int kWidth = 1920, kHeight = 1080;
constexpr int kMeasures = lyr::bench::kRollBenchMeasures;
constexpr int kNotesPerMeasure = lyr::bench::kRollBenchNotesPerMeasure;
constexpr std::int32_t kMeasureTicks = lyr::bench::kRollBenchMeasureTicks;

void Fill(lyr::CMidDoc& doc) {
    lyr::CMidiSong& song = doc.m_Song;
    lyr::bench::AddBenchTracks(song, 1);
    lyr::CMidiTrack& track = *song.m_tracks[1];
    lyr::bench::AddRollBenchNotes(track);
    // The track ends as a read file's does.
    lyr::CMetaEvent end(lyr::CMetaEvent::kEndOfTrack, 0, nullptr);
    end.m_nOffset = kMeasures * kMeasureTicks;
    end.AddToTrack(track, false, lyr::kEndNode);
    doc.m_nSongLength = kMeasures * kMeasureTicks;
    doc.RebuildMeasures();
}

// Halves, then doubles back, velocities and lengths in turn.
class AlternatingScale : public lyr::MidiDialogs {
public:
    bool HasDialog(lyr::MidiDialogKind kind) override { return kind == lyr::MidiDialogKind::VelocityDuration; }
    bool RunVelocityDuration(lyr::CMidDoc& /*document*/, lyr::VelocityDurationFields& fields) override {
        fields.velocity = fields.duration = m_halve ? 50 : 200;
        fields.anchor = 0;
        m_halve = !m_halve;
        return true;
    }

private:
    bool m_halve = true;
};

struct RollApp : lyr::bench::MidiViewBenchApp<lyr::CMidView> {
    RollApp() : MidiViewBenchApp(20483, kWidth, kHeight, Fill) {
        if (!view) return;
        view->ShowTrack(1);
        doc->m_bSnap = false;
        doc->m_Song.SelectTracks(1, 1, lyr::CTrackCursor::kAllObjects);
        QCoreApplication::processEvents();
        view->viewport()->repaint();
    }
};

template <typename Step>
double TimedMs(Step step) {
    const auto start = std::chrono::steady_clock::now();
    step();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

int VelocitiesAt(const lyr::CMidDoc& doc, int velocity) {
    int count = 0;
    const lyr::CMidiTrack& track = *doc.m_Song.GetTrack(1);
    lyr::MidiNode pos = track.m_objects.Head();
    while (const lyr::CMidiEvent* event = track.StepEvent(pos, true)) {
        if (event->IsNote() && !event->GetNoteOn() && event->GetVelocity() == velocity) ++count;
    }
    return count;
}

void Report(benchmark::State& state, const std::vector<double>& times, double goal) {
    state.counters["median_ms"] = lyr::bench::MedianOf(times);
    state.counters["max_ms"] = *std::max_element(times.begin(), times.end());
    state.counters["goal_ms"] = goal;
}

void BM_VelocityDurationEdit(benchmark::State& state) {
    RollApp roll;
    if (!roll.view) return state.SkipWithError("the piano roll did not open");
    AlternatingScale dialog;
    const lyr::ScopedMidiDialogs install(&dialog);
    // Once untimed: one Undo takes the whole edit back.
    roll.doc->OnVelocityDuration(roll.view);
    const bool halved = VelocitiesAt(*roll.doc, 50) == kMeasures * kNotesPerMeasure;
    roll.doc->DocumentUndoList()->UndoLastGroup(nullptr);
    QCoreApplication::processEvents();
    state.counters["undone_at_once"] = halved && VelocitiesAt(*roll.doc, 100) == kMeasures * kNotesPerMeasure;
    roll.doc->m_Song.SelectTracks(1, 1, lyr::CTrackCursor::kAllObjects);
    std::vector<double> times;
    for (auto _ : state) {
        const double ms = TimedMs([&] { roll.doc->OnVelocityDuration(roll.view); });
        times.push_back(ms);
        state.SetIterationTime(ms / 1000);
        state.PauseTiming();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["notes"] = kMeasures * kNotesPerMeasure;
    Report(state, times, 100.0);
}
BENCHMARK(BM_VelocityDurationEdit)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_VelocityDurationRedraw(benchmark::State& state) {
    RollApp roll;
    if (!roll.view) return state.SkipWithError("the piano roll did not open");
    AlternatingScale dialog;
    const lyr::ScopedMidiDialogs install(&dialog);
    std::vector<double> times;
    for (auto _ : state) {
        roll.doc->OnVelocityDuration(roll.view);
        // What the edit left to paint, and the whole window painted with it.
        const double ms = TimedMs([&] {
            QCoreApplication::processEvents();
            roll.view->viewport()->repaint();
        });
        times.push_back(ms);
        state.SetIterationTime(ms / 1000);
    }
    Report(state, times, 16.0);
}
BENCHMARK(BM_VelocityDurationRedraw)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) { return lyr::bench::RunQtBenchmarks<QApplication>(argc, argv); }
