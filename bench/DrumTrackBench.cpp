// The automatic drum track of a 500-measure score: the demo styles "Rock"
// (one measure) for the first half and "Pop" (two measures) for the second
// read from their files and played into a real linked MIDI document (the
// program's factory) as its "Drums" track. Part of a full rendering, with
// the tempo derivation (goal for both 20 ms).

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <memory>

#include "bench/QtBenchMain.h"
#include "midi/document/MidDocFactory.h"
#include "midi/playback/drums/DrumTrackGenerator.h"
#include "midi/playback/link/LinkedDocFactory.h"
#include "midi/playback/link/LinkedMidiDoc.h"
#include "midi/playback/link/MidiLinkTable.h"
#include "midi/playback/render/ScoreMidiTracks.h"
#include "midi/sequencer/MidiEvent.h"
#include "midi/sequencer/MidiSong.h"
#include "midi/sequencer/MidiTrack.h"
#include "model/vov/DrumPlan.h"
#include "platform/core/HookSlot.h"
#include "platform/core/MemBlock.h"

namespace {

using namespace lyr;

constexpr int kMeasures = 500;
constexpr std::int32_t kMeasureTicks = 384;  // 4/4 at 96 ticks a quarter
constexpr double kGoalMs = 20.0;

// A linked document whose song runs 500 measures of 4/4.
class LongSong {
public:
    LongSong() {
        MidiLink_Create(m_header, m_data);
        m_doc = MidiLink_Find(m_header, m_data);
        if (!m_doc || ScoreMidi_EnsureTrack(m_header, m_data, 0, 0) != 1) {
            m_doc = nullptr;
            return;
        }
        m_doc->Song().GetTrack(1)->InsertControlChange(0, kMeasures * kMeasureTicks, 7, 100);
        m_doc->RebuildMeasureTable();
        m_plan.DeleteAll();
        m_plan.InsertFrom("Rock", 0);
        m_plan.InsertFrom("Pop", kMeasures / 2);
    }
    ~LongSong() {
        MidiLink_CloseScore(m_header);
        m_header.block.Free();
        m_data.block.Free();
    }
    LongSong(const LongSong&) = delete;
    LongSong& operator=(const LongSong&) = delete;

    LinkedMidiDoc* Doc() const { return m_doc; }
    const DrumSegmentList& Plan() const { return m_plan; }

private:
    ScoreHeader m_header{MemBlock::Alloc(16)};
    ScoreData m_data{MemBlock::Alloc(16)};
    LinkedMidiDoc* m_doc = nullptr;
    DrumSegmentList m_plan;
};

int NoteOns(const CMidiTrack& track) {
    int count = 0;
    MidiNode pos = track.m_objects.Head();
    while (const CMidiEvent* event = track.StepEvent(pos, true)) count += event->IsNoteOn();
    return count;
}

void BM_DrumTrackOf500Measures(benchmark::State& state) {
    LongSong song;
    if (!song.Doc()) return state.SkipWithError("no linked document");
    CMidiSong& midi = song.Doc()->Song();
    int notes = 0;
    for (auto _ : state) {
        int number = -1;
        {
            const MidiBusyScope busy(*song.Doc());
            number = GenerateDrumTrack(*song.Doc(), song.Plan());
        }
        state.PauseTiming();
        if (number < 0) return state.SkipWithError("no drum track: the demo styles were not found");
        notes = NoteOns(*midi.GetTrack(number));
        midi.DeleteTrack(number, false, false);
        state.ResumeTiming();
    }
    state.counters["measures"] = kMeasures;
    state.counters["notes"] = notes;
    state.counters["goal_ms"] = kGoalMs;
}
BENCHMARK(BM_DrumTrackOf500Measures)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return lyr::bench::RunQtBenchmarks<QCoreApplication>(argc, argv, [] {
        return std::make_unique<ScopedHook<LinkedDocFactory>>(LinkedDocFactorySlot(), &ProgramMidDocFactory());
    });
}
