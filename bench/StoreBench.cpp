// Costs of building, saving, loading and closing a large score, and of the
// single edits (note entry, barline insert) whose cost must not grow with it.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/BenchScore.h"
#include "store/cursor/ScoreCursor.h"
#include "store/edits/Barlines.h"
#include "store/edits/NotesAtPoint.h"
#include "store/records/RecordLayouts.h"

namespace {

using lyr::bench::BenchScore;
using lyr::bench::BuildBenchScore;

constexpr int kPagesPerPart = 50;  // 2 score parts: the 100-page score

// The saved bytes of the 100-page score, built once.
const std::vector<std::uint8_t>& SavedScore() {
    static const std::vector<std::uint8_t> bytes = BuildBenchScore(kPagesPerPart)->Save();
    return bytes;
}

// The whole score through the public routines; the argument is the pages per score part.
void BM_BuildScore(benchmark::State& state) {
    for (auto _ : state) {
        auto score = BuildBenchScore(static_cast<int>(state.range(0)));
        state.PauseTiming();
        score.reset();
        state.ResumeTiming();
    }
    state.counters["pages"] = static_cast<double>(2 * state.range(0));
}
BENCHMARK(BM_BuildScore)->Arg(6)->Arg(12)->Arg(25)->Arg(50)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_SaveScore(benchmark::State& state) {
    auto score = lyr::bench::BenchScore{};
    score.Load(SavedScore());
    for (auto _ : state) benchmark::DoNotOptimize(score.Save());
    state.counters["bytes"] = static_cast<double>(SavedScore().size());
}
BENCHMARK(BM_SaveScore)->Unit(benchmark::kMillisecond);

// Into a document opened for it.
void BM_LoadIntoNewDocument(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto score = std::make_unique<BenchScore>();
        state.ResumeTiming();
        benchmark::DoNotOptimize(score->Load(SavedScore()));
        state.PauseTiming();
        score.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadIntoNewDocument)->Unit(benchmark::kMillisecond);

// Into a document that holds the score already: what it held goes first.
void BM_ReloadIntoOpenDocument(benchmark::State& state) {
    BenchScore score;
    score.Load(SavedScore());
    for (auto _ : state) benchmark::DoNotOptimize(score.Load(SavedScore()));
}
BENCHMARK(BM_ReloadIntoOpenDocument)->Unit(benchmark::kMillisecond);

void BM_CloseDocument(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto score = std::make_unique<BenchScore>();
        score->Load(SavedScore());
        state.ResumeTiming();
        score->Close();
        state.PauseTiming();
        score.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CloseDocument)->Unit(benchmark::kMillisecond);

// Quarter notes into one staff of an empty page, left to right in 8-pixel
// steps, pass after pass one step higher (the later passes add notes to the
// chords), until the staff refuses one; the time is per note.
void BM_NoteEntryUntilFull(benchmark::State& state) {
    std::int64_t notes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto score = std::make_unique<BenchScore>();
        score->AddEmptyPart(1);
        score->On(0, 0, 0, 0);
        state.ResumeTiming();
        bool full = false;
        for (int pass = 0; pass < 9 && !full; ++pass) {
            for (int x = 40; x < 2330 && !full; x += 8) {
                const int result = lyr::EmfPutNoteAtPoint(score->data, score->StaffPoint(x, 40 - 5 * pass), 4, 0,
                                                          lyr::rec::stem::kStemUp | lyr::rec::stem::kOwnFlags, 1, 0,
                                                          lyr::kPlaceByPitch, 0);
                full = (result & 0xFFFF) == 0xFFFF;
                if (!full) ++notes;
            }
        }
        state.PauseTiming();
        score.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(notes);
    state.counters["notes"] = benchmark::Counter(static_cast<double>(notes), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_NoteEntryUntilFull)->Unit(benchmark::kMillisecond);

// One barline column into the middle system of a full score part of the
// given number of pages, taken out again untimed.
void BM_BarlineInsert(benchmark::State& state) {
    const int pages = static_cast<int>(state.range(0));
    BenchScore score;
    score.AddPart(pages);
    const int x = lyr::bench::ChordX(3, 1) + 25;
    for (auto _ : state) {
        score.On(0, pages / 2, 1, 0);
        const int at = lyr::EmfInsertBarlineAtPoint(score.data, score.StaffPoint(x), lyr::rec::barl::kSingle);
        state.PauseTiming();
        if (at == 0xFFFF) {
            state.SkipWithError("barline refused");
            break;
        }
        score.On(0, pages / 2, 1, 0);
        lyr::EmfDeleteBarlineAtPoint(score.data, score.StaffPoint(x + 1));
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BarlineInsert)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond);

}  // namespace
