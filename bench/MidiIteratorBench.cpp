// The event iterator walking a song as the player does: 100,000 events in
// 16 tracks, in repeat mode over a measure table with a repeat every eight
// bars.

#include <benchmark/benchmark.h>

#include "midi/sequencer/EventIterator.h"
#include "midi/sequencer/MeasureTable.h"
#include "midi/sequencer/MidiEvent.h"
#include "midi/sequencer/MidiSequencerHooks.h"
#include "midi/sequencer/MidiSong.h"

namespace {

constexpr int kTracks = 16;
constexpr int kEvents = 100000;
constexpr std::int32_t kSpacing = 24;  // ticks between the events of a track
// A bar spans 16 event steps of a track (384 / 24).
constexpr std::int32_t kBar = 384;

// Holds the song and its measure table together and offers both through the hooks, since the
// iterator is handed only the song.
class BenchDocument : public lyr::MidiSequencerHooks {
public:
    BenchDocument() {
        for (int n = 0; n < kTracks; ++n) {
            auto* track = new lyr::CMidiTrack();
            track->m_nNumber = static_cast<std::int8_t>(n);
            song.m_tracks.push_back(track);
            // Events are dealt out in turn, 6,250 to a track. Track 3 takes i = 3, 19, 35 at ticks
            // 3, 27, 51; as n stays below kSpacing, the tracks interleave without sharing a tick,
            // and each is filled in time order.
            for (int i = n; i < kEvents; i += kTracks) {
                lyr::CMidiEvent event(0xF8);
                event.m_nOffset = (i / kTracks) * kSpacing + n;
                event.AddToTrack(*track, false, lyr::kEndNode);
            }
        }
        measures.SetAt(lyr::CMeasureEvent(0, kBar, 192, 4, 2));
        // 6,250 * 24 = 150,000 ticks, just past the last event at 149,991.
        measures.ExtendToTick(kEvents / kTracks * kSpacing);
        // In each group of eight bars the first four form the repeat, bars 0 to 3, then 8 to 11.
        // The m + 3 bound keeps a start from being set without its end.
        for (int m = 0; m + 3 < measures.GetCount(); m += 8) {
            measures.MeasureAt(m)->m_byFlags = lyr::CMeasureEvent::kRepeatStart;
            measures.MeasureAt(m)->m_byRepeatCount = 2;
            measures.MeasureAt(m + 3)->m_byFlags = lyr::CMeasureEvent::kRepeatEnd;
        }
    }
    ~BenchDocument() override { song.Clear(); }

    bool HasDocument() override { return true; }
    lyr::CMidiTrack* GetTrack(int index) override { return song.GetTrack(index); }
    lyr::CMeasureTable* MeasureTable() override { return &measures; }

    lyr::CMidiSong song;
    lyr::CMeasureTable measures;
};

void BM_IterateRepeats(benchmark::State& state) {
    BenchDocument document;
    lyr::ScopedMidiSequencerHooks install(&document);
    std::int64_t delivered = 0;
    for (auto _ : state) {
        lyr::CEventIterator walk(&document.song, 0, 127, 0x3FFFF, 0, 0, 2147483647, 0, 0, true);
        // Current is asked before the first Next, or the opening event would be missed. A null
        // Current is passed over uncounted.
        do {
            if (const lyr::CMidiEvent* event = walk.Current()) {
                benchmark::DoNotOptimize(event);
                ++delivered;
            }
        } while (walk.Next());
    }
    // Counts events as delivered, so those met again in a repeat count each time.
    state.SetItemsProcessed(delivered);
}
BENCHMARK(BM_IterateRepeats)->Unit(benchmark::kMillisecond);

}  // namespace
