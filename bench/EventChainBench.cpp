// The inner loop of the conversion of a MIDI file into notation: a voice of
// 20,000 notes (chords of three with ends apart, and notes overlapped by
// their followers) lined up in an event chain and cut into chord segments.
// Goal: 50 ms.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/EventChainItem.h"
#include "midi/sequencer/EventChain.h"

namespace {

using lyr::bench::ChainItem;
using lyr::bench::ChainSettings;

constexpr int kNotes = 20000;
constexpr std::int32_t kSixteenth = 96;  // of a 1,536-tick whole note

// Chords of three every eighth, played a little early or late, their notes
// held one, two and three eighths: each overlaps the chords after it.
void FillChain(lyr::CEventChain<ChainItem>& chain) {
    for (int i = 0; i < kNotes; ++i) {
        const int chord = i / 3;
        const int voice = i % 3;
        const std::int32_t jitter = (chord * 7) % 11 - 5;
        const std::int32_t from = chord * 2 * kSixteenth + jitter;
        const std::int32_t to = from + (voice + 1) * 2 * kSixteenth - 3;
        chain.Append(new ChainItem(static_cast<std::uint32_t>(i), from, to, static_cast<std::uint8_t>(48 + voice * 4)));
    }
}

void BM_SplitChords(benchmark::State& state) {
    ChainSettings settings;
    settings.regionEnd = 1536;
    std::int64_t items = 0;
    for (auto _ : state) {
        state.PauseTiming();
        lyr::CEventChain<ChainItem> chain;
        FillChain(chain);
        state.ResumeTiming();
        chain.SplitChords(settings);
        state.PauseTiming();
        items = chain.DeleteAll();
        state.ResumeTiming();
    }
    state.counters["items after"] = static_cast<double>(items);
}
BENCHMARK(BM_SplitChords)->Unit(benchmark::kMillisecond);

}  // namespace
