// Key transposition of the 100-page score (two score parts of 50 pages, 4
// systems of 4 staves a page, 51,200 chords): C major to D major, Closest,
// every note re-spelled, every chord laid out again and a key signature
// written on every staff. The users' goal: at most 1 s.

#include <benchmark/benchmark.h>

#include <memory>

#include "bench/BenchScore.h"
#include "model/elements/ElementLayoutHooks.h"
#include "notation/layout/ElementGeometry.h"
#include "tools/transpose/TransposeJob.h"

namespace {

using lyr::bench::BenchScore;
using lyr::bench::BuildBenchScore;

constexpr int kPagesPerPart = 50;

void BM_TransposeKey(benchmark::State& state) {
    const lyr::ScopedHook<lyr::ElementLayoutHooks> geometry{lyr::ElementLayoutSlot(), &lyr::ElementGeometryHooks()};
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<BenchScore> score = BuildBenchScore(kPagesPerPart);
        score->NumberStaves();
        state.ResumeTiming();
        for (int part = 0; part < 2; ++part) {
            score->On(part, 0, 0, 0);
            lyr::TransposeScope scope;
            scope.scorePart = part;
            scope.mode = 1;
            scope.newKey = 2;
            lyr::TransposeJob job(*score->score, scope);
            job.Run(2, 2, false);
        }
        state.PauseTiming();
        score.reset();
        state.ResumeTiming();
    }
    state.counters["pages"] = 2 * kPagesPerPart;
    state.counters["goal_ms"] = 1000;
}
BENCHMARK(BM_TransposeKey)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
