// Score Structure merging two 50-page sources (four staves a system, eight
// measures a staff) measure by measure into one score part of two parts,
// the first part of each: every measure of both sources found, laid out,
// copied and numbered in a new score.
// The users' goal, printed beside the figure: at most 2 s.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/BenchScore.h"
#include "model/clipboard/PasteState.h"
#include "model/elements/ElementLayoutHooks.h"
#include "notation/layout/ElementGeometry.h"
#include "structure/arranger/ScoreStructureBuilder.h"
#include "structure/arranger/StructureDocuments.h"

namespace {

using lyr::bench::BenchScore;

// Runs the structure builder on a plan that takes one part from each of two in-memory sources. The
// builder reaches its documents through BenchDocuments; asked for a new score, that class makes an
// empty document and hands it back to the active builder to fill. The result stays in `built`
// until the benchmark drops it, untimed, at the end of the iteration.
class BenchDocument final : public lyr::StructureDocument {
public:
    explicit BenchDocument(std::string title) : m_title(std::move(title)) {}
    std::string Title() const override { return m_title; }
    void SetTitle(const std::string& title) override { m_title = title; }
    lyr::CEMFScore* Score() override { return score.score.get(); }
    bool WorkCopyStep() override { return true; }
    void RenderMidi(int) override {}

    BenchScore score;

private:
    std::string m_title;
};

class BenchDocuments final : public lyr::StructureDocuments {
public:
    std::vector<lyr::StructureDocument*> OpenScores() override { return {&first, &second}; }
    bool NewScore() override {
        built = std::make_unique<BenchDocument>("");
        // The builder at work is looked up rather than passed in; with none active the call
        // returns false and the new document stays unfilled.
        lyr::ScoreStructureBuilder* builder = lyr::ActiveStructureBuilder();
        return builder != nullptr && builder->BuildNewScore(*built);
    }
    bool TitleTaken(const std::string&) override { return false; }

    BenchDocument first{"First.vov"}, second{"Second.vov"};
    std::unique_ptr<BenchDocument> built;
};

// Plans the first part of the document's first score part, with its first voice as the only one.
// The plan keeps plain pointers to the document, which must outlive it.
lyr::PlanPart PartOf(BenchDocument& document) {
    lyr::PlanPart part;
    part.sourceDocument = &document;
    part.sourceScorePart = 0;
    part.sourcePart = 0;
    part.name = document.Title();
    lyr::PlanVoice& voice = part.voices.emplace_back();
    voice.sourceDocument = &document;
    voice.sourceScorePart = 0;
    voice.sourcePart = 0;
    voice.sourceVoice = 0;
    return part;
}

void MergeTwo50PageSources(benchmark::State& state) {
    lyr::ClipStateScope clip;
    lyr::ScopedHook<lyr::ElementLayoutHooks> geometry{lyr::ElementLayoutSlot(), &lyr::ElementGeometryHooks()};
    BenchDocuments documents;
    for (BenchDocument* source : {&documents.first, &documents.second}) {
        source->score.AddPart(50);
        source->score.NumberStaves();
    }
    lyr::PlanDocument plan;
    plan.name = "Merged.vov";
    lyr::PlanScorePart& merged = plan.scoreParts.emplace_back();
    merged.name = "Merged";
    merged.parts = {PartOf(documents.first), PartOf(documents.second)};
    // Puts the second source's part after the first, which keeps its default index.
    merged.parts[1].index = 1;
    for (auto _ : state) {
        lyr::ScoreStructureBuilder builder(documents);
        // One plan goes in, so a result other than 1 means no score was built, and the loop ends
        // early.
        if (builder.Run({plan}) != 1) {
            state.SkipWithError("the merge built no score");
            break;
        }
        state.PauseTiming();
        // The merged score is freed outside the timing; the builder is destroyed only at the end
        // of the iteration, with the timer running again.
        documents.built.reset();
        state.ResumeTiming();
    }
    state.SetLabel("goal <= 2 s");
}
BENCHMARK(MergeTwo50PageSources)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
