// The score's tempo curve on the bench score of 16 pages: 4 staves of 512
// measures, a user point in every measure.
// - the derivation: the stored points read and every staff walked for its
//   tempo marks and spans (what a score object does when it attaches);
// - the full rebuild into the linked MIDI document with the curve active,
//   every measure asking it for its points (compare lyr_score_render_bench's
//   rebuild, which has no curve); goal: the curve adds at most 20 ms.

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <memory>

#include "bench/BenchScore.h"
#include "bench/QtBenchMain.h"
#include "midi/document/MidDocFactory.h"
#include "midi/playback/link/LinkedDocFactory.h"
#include "midi/playback/link/MidiLinkTable.h"
#include "midi/playback/render/ScoreRender.h"
#include "midi/views/controllers/TempoBuffer.h"
#include "midi/views/controllers/TempoBufferFactory.h"
#include "model/score/EditScore.h"
#include "platform/core/HookSlot.h"
#include "store/cursor/ScoreCursor.h"

namespace {

using namespace lyr;

constexpr int kPages = 16;
constexpr int kMeasures = bench::kSystemsPerPage * kPages * bench::kMeasuresPerStaff;
constexpr double kCurveGoalMs = 20.0;

// The bench score with a tempo point in every measure, stored.
class CurveBenchScore {
public:
    CurveBenchScore() {
        m_score.AddPart(kPages);
        m_score.NumberStaves();
        TempoBuffer points;
        points.SetData(m_score.data, 0);
        for (int measure = 1; measure <= kMeasures; ++measure) points.AddPoint(measure, 0, 60 + measure % 120);
        points.Rebuild();
    }
    ScoreHeader Header() const { return m_score.header; }
    ScoreData Data() const { return m_score.data; }

private:
    bench::BenchScore m_score;
};

void BM_TempoDerivation(benchmark::State& state) {
    CurveBenchScore score;
    TempoBuffer buffer;
    for (auto _ : state) {
        buffer.SetData(score.Data(), 1);
        benchmark::DoNotOptimize(buffer.Points().data());
    }
    if (buffer.Points().size() != static_cast<std::size_t>(kMeasures)) state.SkipWithError("points were lost");
    state.counters["measures"] = kMeasures;
    state.counters["staves"] = bench::kStavesPerSystem;
}
BENCHMARK(BM_TempoDerivation)->Unit(benchmark::kMillisecond);

// The rebuild with or without the curve (argument 1 or 0): the score open
// as a document's score object is, so that rendering finds its curve.
void BM_FullRebuild(benchmark::State& state) {
    const bool curve = state.range(0) == 1;
    CurveBenchScore score;
    std::unique_ptr<ScopedHook<ControllerFactory>> factory;
    if (curve) factory = std::make_unique<ScopedHook<ControllerFactory>>(ControllerFactorySlot(), &ProgramControllerFactory());
    CEMFEditScore open(score.Header(), score.Data());
    MidiLink_Create(score.Header(), score.Data());
    bool rendered = true;
    for (auto _ : state) rendered = ScoreMidi_Rebuild(score.Header(), score.Data(), kEditRow) == 1 && rendered;
    if (!rendered) state.SkipWithError("a rebuild failed");
    MidiLink_CloseScore(score.Header());
    state.counters["measures"] = kMeasures;
    state.counters["goal_added_ms"] = kCurveGoalMs;
}
BENCHMARK(BM_FullRebuild)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return lyr::bench::RunQtBenchmarks<QCoreApplication>(argc, argv, [] {
        return std::make_unique<ScopedHook<LinkedDocFactory>>(LinkedDocFactorySlot(), &ProgramMidDocFactory());
    });
}
