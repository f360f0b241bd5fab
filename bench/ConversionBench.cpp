// The first step of converting a MIDI file into notation: a 16-track song of
// 20,000 notes (chords, off-grid onsets, lengths across barlines and beats)
// read track by track into work items, quantised to 16ths, split into two
// voices, cut into measures and written values. Users' goal: 200 ms.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "bench/ConversionBenchSong.h"
#include "bench/OneTrackDocument.h"
#include "midi/playback/convert/MeasureItems.h"
#include "midi/playback/convert/MidiToScoreState.h"
#include "midi/playback/convert/TrackReading.h"
#include "midi/sequencer/MeasureTable.h"

namespace {

using namespace lyr;

using bench::ConversionSongFile;
using bench::kConversionTracks;
constexpr int kQuarter = bench::kConversionQuarter;

class ConversionDocument : public bench::OneTrackDocument {
public:
    ConversionDocument() : OneTrackDocument(1 << 24) {}
    CMeasureTable* MeasureTable() override { return &table; }
    CMeasureTable table;
};

void BM_ReadQuantiseSplitAndCut(benchmark::State& run) {
    ConversionDocument document;
    ScopedMidiSequencerHooks install(&document);
    // The song read while the document's hooks answer (its time base).
    document.song.Clear();
    const std::vector<std::uint8_t> file = ConversionSongFile();
    document.song.ReadMemory(file);
    document.song.RebuildMeasureTable(document.table);
    const int measures = document.table.FindMeasure(document.song.GetEndTime() - 1) + 1;
    std::int64_t items = 0;
    for (auto _ : run) {
        MidiToScoreState state(measures);
        ScopedConversionState current(state);
        state.wholeNote = 4 * kQuarter;
        state.onsetGrid = state.durationGrid = state.wholeNote / 16;
        state.quantisationMode = MidiToScoreState::kNoteOnNoteOff;
        state.voicesPerStaff = 2;
        state.divideByBeats = 1;
        state.smoothVoices = 1;
        state.song = &document.song;
        state.measures = &document.table;
        items = 0;
        for (int track = 1; track <= kConversionTracks; ++track) {
            VoiceChains voices;
            ResetVoiceChains(voices);
            int count = 0;
            if (MidiToScore_ReadTrack(*document.song.GetTrack(track), kAllChannels, voices, count)) {
                MidiToScore_FillRests(voices, count);
            }
            for (const MidiToScoreChain& voice : voices) {
                for (const MidiToScoreItem* item = voice.GetHead(); item; item = item->next) ++items;
            }
        }
        benchmark::DoNotOptimize(items);
    }
    run.counters["items"] = static_cast<double>(items);
    run.counters["measures"] = measures;
}
BENCHMARK(BM_ReadQuantiseSplitAndCut)->Unit(benchmark::kMillisecond);

}  // namespace
