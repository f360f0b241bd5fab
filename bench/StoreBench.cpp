// Costs of building, saving, loading and closing a large score, and of the
// single edits (note entry, barline insert, through the store and through the
// barline tool) whose cost must not grow with it.
// The users' goals, printed beside the figures: building 100 pages at most
// 4.4 times what 24 take, a barline insert at most 0.3 ms in a part of any
// length, the 100-page score loaded in at most 15 ms.

#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>
#include <vector>

#include "bench/BenchScore.h"
#include "model/score/EditScore.h"
#include "notation/edit/records/EditModes.h"
#include "notation/edit/tools/InsertionRoutines.h"
#include "store/cursor/ScoreCursor.h"
#include "store/edits/Barlines.h"
#include "store/edits/KeySignatures.h"
#include "store/edits/MeasureNumbers.h"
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

// This thread's processor time in milliseconds: the growth figure compares
// two builds and should not depend on what else the machine runs.
double ThreadMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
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

// How building grows with the score: 24 pages and 100 pages, built in turn;
// `ratio` is what the 100 pages took over what the 24 took (linear: 4.17).
void BM_BuildScoreGrowth(benchmark::State& state) {
    double small = 0;
    double large = 0;
    for (auto _ : state) {
        for (const int pagesPerPart : {12, 50}) {
            const double start = ThreadMs();
            auto score = BuildBenchScore(pagesPerPart);
            (pagesPerPart == 12 ? small : large) += ThreadMs() - start;
            state.PauseTiming();
            score.reset();
            state.ResumeTiming();
        }
    }
    const auto runs = static_cast<double>(state.iterations());
    state.counters["ms_24_pages"] = small / runs;
    state.counters["ms_100_pages"] = large / runs;
    state.counters["ratio"] = large / small;
    state.counters["goal_ratio"] = 4.4;
}
BENCHMARK(BM_BuildScoreGrowth)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SaveScore(benchmark::State& state) {
    auto score = lyr::bench::BenchScore{};
    score.Load(SavedScore());
    for (auto _ : state) benchmark::DoNotOptimize(score.Save());
    state.counters["bytes"] = static_cast<double>(SavedScore().size());
}
BENCHMARK(BM_SaveScore)->Unit(benchmark::kMillisecond);

// Into a document opened for it.
void BM_LoadIntoNewDocument(benchmark::State& state) {
    SavedScore();  // built before the clock runs
    for (auto _ : state) {
        state.PauseTiming();
        auto score = std::make_unique<BenchScore>();
        state.ResumeTiming();
        benchmark::DoNotOptimize(score->Load(SavedScore()));
        state.PauseTiming();
        score.reset();
        state.ResumeTiming();
    }
    state.counters["pages"] = 2 * kPagesPerPart;
    state.counters["goal_ms"] = 15;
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

// One barline column into the second system of the middle page of a score
// of the given number of pages, taken out again untimed. Up to 64 pages the
// score is one score part; 100 pages is the benchmark score, two score parts
// of 50 pages, whose middle page opens the second. The edit numbers its own
// system; the later ones owe their numbers until they are read.
// BarlineInsert times the edit alone; BarlineInsertAndPage also the numbers
// the repaint of the edited page then asks for (up to its last system),
// which is what the user waits for.
void BarlineInsertBench(benchmark::State& state, bool numberPage) {
    const int pages = static_cast<int>(state.range(0));
    const int pagesPerPart = pages > 64 ? kPagesPerPart : pages;
    BenchScore score;
    for (int added = 0; added < pages; added += pagesPerPart) score.AddPart(pagesPerPart);
    const int part = (pages / 2) / pagesPerPart;
    const int page = (pages / 2) % pagesPerPart;
    const int x = lyr::bench::ChordX(3, 1) + 25;
    score.On(part, page, 0, 0);
    const int lastSystem = lyr::EmfSystemCount(score.data, lyr::kEditRow) - 1;
    for (auto _ : state) {
        score.On(part, page, 1, 0);
        const int at = lyr::EmfInsertBarlineAtPoint(score.data, score.StaffPoint(x), lyr::rec::barl::kSingle);
        if (numberPage) lyr::EmfEnsureMeasureNumbers(score.data, part, page, lastSystem);
        state.PauseTiming();
        if (at == 0xFFFF) {
            state.SkipWithError("barline refused");
            break;
        }
        score.On(part, page, 1, 0);
        lyr::EmfDeleteBarlineAtPoint(score.data, score.StaffPoint(x + 1));
        if (numberPage) lyr::EmfEnsureMeasureNumbers(score.data, part, page, lastSystem);
        state.ResumeTiming();
    }
    state.counters["goal_ms"] = 0.3;
}
void BM_BarlineInsert(benchmark::State& state) { BarlineInsertBench(state, false); }
void BM_BarlineInsertAndPage(benchmark::State& state) { BarlineInsertBench(state, true); }
BENCHMARK(BM_BarlineInsert)->Arg(16)->Arg(64)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BarlineInsertAndPage)->Arg(16)->Arg(64)->Arg(100)->Unit(benchmark::kMillisecond);

// The palette in insert mode, as the barline tool finds it.
class InsertModePalette : public lyr::ToolStateHooks {
public:
    int ToolState() override { return lyr::editmode::kInsert; }
};

// The same column put in through the barline tool, as a click in the score
// view does: the undo step, the store's insert, the column's layout and the
// endings of the score part numbered again. Taken out again untimed.
void BM_BarlineToolInsert(benchmark::State& state) {
    const int pages = static_cast<int>(state.range(0));
    const int pagesPerPart = pages > 64 ? kPagesPerPart : pages;
    BenchScore score;
    for (int added = 0; added < pages; added += pagesPerPart) score.AddPart(pagesPerPart);
    lyr::CEMFEditScore edit(score.header, score.data);
    InsertModePalette palette;
    const lyr::ScopedHook<lyr::ToolStateHooks> paletteGuard(lyr::ToolStateSlot(), &palette);
    lyr::EditingInsertionTools tools;
    const int part = (pages / 2) / pagesPerPart;
    const int page = (pages / 2) % pagesPerPart;
    const int x = lyr::bench::ChordX(3, 1) + 25;
    score.On(part, page, 1, 0);
    const std::int32_t packed = score.StaffPoint(x);
    const lyr::RECT click{packed & 0xFFFF, packed >> 16, packed & 0xFFFF, packed >> 16};
    for (auto _ : state) {
        score.On(part, page, 1, 0);
        const int repaint = tools.InsertBarline(edit, lyr::tool::kBarline, click);
        state.PauseTiming();
        if (repaint != lyr::repaint::kAll) {
            state.SkipWithError("barline refused");
            break;
        }
        score.On(part, page, 1, 0);
        lyr::EmfDeleteBarlineAtPoint(score.data, score.StaffPoint(x + 1));
        state.ResumeTiming();
    }
    state.counters["goal_ms"] = 0.3;
}
BENCHMARK(BM_BarlineToolInsert)->Arg(16)->Arg(64)->Arg(100)->Unit(benchmark::kMillisecond);

// A key signature column at the start of the first system of a score part
// of the given number of pages that has none: the playback span of each of
// its key signatures runs to the end of the part, so the next key signature
// is looked for that far. Taken out again untimed.
void BM_KeySignatureInsert(benchmark::State& state) {
    const int pages = static_cast<int>(state.range(0));
    BenchScore score;
    score.AddPart(pages);
    const int x = lyr::bench::BarlineX(0) + 10;
    for (auto _ : state) {
        score.On(0, 0, 0, 0);
        const int at =
            lyr::EmfInsertKeySignatureAllStaves(score.data, score.StaffPoint(x), lyr::rec::kysg::kSharps, 1);
        state.PauseTiming();
        if ((at & 0xFFFF) == 0xFFFF) {
            state.SkipWithError("key signature refused");
            break;
        }
        score.On(0, 0, 0, 0);
        if ((lyr::EmfDeleteKeySignatureAtPoint(score.data, score.StaffPoint(x + 2)) & 0xFFFF) == 0xFFFF) {
            state.SkipWithError("key signature not deleted");
            break;
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_KeySignatureInsert)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond);

}  // namespace
