// The first step of converting a MIDI file into notation: a 16-track song of
// 20,000 notes (chords, off-grid onsets, lengths across barlines and beats)
// read track by track into work items, quantised to 16ths, split into two
// voices, cut into measures and written values. Users' goal: 200 ms.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "bench/MidiBenchSong.h"
#include "bench/OneTrackDocument.h"
#include "midi/playback/convert/MeasureItems.h"
#include "midi/playback/convert/MidiToScoreState.h"
#include "midi/playback/convert/TrackReading.h"
#include "midi/sequencer/MeasureTable.h"

namespace {

using namespace lyr;

constexpr int kTracks = 16;
constexpr int kNotesPerTrack = 1250;
constexpr int kQuarter = 96;

using Bytes = std::vector<std::uint8_t>;

struct Event {
    std::uint32_t tick;
    std::uint8_t status, key, velocity;
};

// A track of notes: mostly single notes and two- or three-note chords a
// played eighth or quarter apart, a few ticks off the grid, some long.
Bytes NoteTrack(int track) {
    std::uint32_t seed = 12345u + static_cast<std::uint32_t>(track) * 7919u;
    auto next = [&seed](std::uint32_t range) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % range;
    };
    std::vector<Event> events;
    std::uint32_t tick = 0;
    const std::uint8_t channel = static_cast<std::uint8_t>(track % 9);
    int notes = 0;
    while (notes < kNotesPerTrack) {
        const int chord = 1 + static_cast<int>(next(3));
        const std::uint32_t start = tick + next(5);
        for (int n = 0; n < chord && notes < kNotesPerTrack; ++n, ++notes) {
            const std::uint32_t length = (kQuarter / 2) * (1 + next(6)) - next(4);
            const auto key = static_cast<std::uint8_t>(40 + next(40));
            events.push_back({start, static_cast<std::uint8_t>(0x90 | channel), key, 90});
            events.push_back({start + length, static_cast<std::uint8_t>(0x80 | channel), key, 0});
        }
        tick += (kQuarter / 2) * (1 + next(2));
    }
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.tick < b.tick; });
    Bytes body;
    std::uint32_t now = 0;
    for (const Event& event : events) {
        bench::PutVarLen(body, event.tick - now);
        now = event.tick;
        body.insert(body.end(), {event.status, event.key, event.velocity});
    }
    body.insert(body.end(), {0x00, 0xFF, 0x2F, 0x00});
    return body;
}

Bytes SongFile() {
    Bytes file;
    bench::PutChunk(file, "MThd", {0, 1, 0, kTracks + 1, 0, kQuarter});
    bench::PutChunk(file, "MTrk", {0x00, 0xFF, 0x58, 0x04, 4, 2, 24, 8, 0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,
                         0x00, 0xFF, 0x2F, 0x00});
    for (int track = 1; track <= kTracks; ++track) bench::PutChunk(file, "MTrk", NoteTrack(track));
    return file;
}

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
    const Bytes file = SongFile();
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
        for (int track = 1; track <= kTracks; ++track) {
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
