// The whole-score walks of structure editing and the score tools over the
// bench score (pages of 4 systems of 4 staves, 8 measures of 4 quarters
// each, all of them right):
// - the rhythm error check over a clean 100-page score, to its end (goal
//   50 ms, goal_ms);
// - the clean-up after a recognition over a 20-page score: the five passes
//   and the Join Voices marking pass (goal 200 ms).

#include <benchmark/benchmark.h>

#include <memory>

#include "bench/BenchScore.h"
#include "structure/passes/CleanUpPasses.h"
#include "structure/passes/JoinVoicesPass.h"
#include "tools/check/ErrorCheckWalk.h"

namespace {

using lyr::bench::BenchScore;
using lyr::bench::BuildBenchScore;

void BM_ErrorCheckOverACleanScore(benchmark::State& state) {
    const std::unique_ptr<BenchScore> score = BuildBenchScore(50);  // 2 score parts
    for (auto _ : state) {
        lyr::ErrorCheckPosition position;
        lyr::MeasureFault fault;
        if (!lyr::FindNextRhythmError(*score->score, position, fault)) {
            state.SkipWithError("the bench score has a faulty measure");
            break;
        }
    }
    state.counters["pages"] = 100;
    state.counters["goal_ms"] = 50;
}
BENCHMARK(BM_ErrorCheckOverACleanScore)->Unit(benchmark::kMillisecond);

template <class Pass>
void Run(lyr::CEMFScore& score) {
    Pass pass(&score, 0);
    pass.RunAll();
}

void BM_CleanUpAfterRecognition(benchmark::State& state) {
    const std::unique_ptr<BenchScore> score = BuildBenchScore(20);
    lyr::CEMFScore& s = *score->score;
    for (auto _ : state) {
        Run<lyr::CRelayoutEmptyChordsPass>(s);
        Run<lyr::CSignatureChordPass>(s);
        lyr::CJoinVoicesPass join(&s, 0);
        join.SetLimits(5, 1);
        join.RunAll();
        Run<lyr::CBreakSlurTiePass>(s);
        Run<lyr::CSlurBeamPass>(s);
        Run<lyr::CSplitStemAccidentalPass>(s);
    }
    state.counters["pages"] = 20;
    state.counters["goal_ms"] = 200;
}
BENCHMARK(BM_CleanUpAfterRecognition)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
