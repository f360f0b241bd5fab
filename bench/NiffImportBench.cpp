// Importing a large NIFF file: the 40-page score of the export benchmark
// (four staves a system, every staff of eight measures of quarter notes),
// exported once and imported into a fresh score each round, the layout of
// every chord included. The users' goal, printed beside the figure: at most 1 s.

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "bench/BenchScore.h"
#include "model/elements/ElementLayoutHooks.h"
#include "model/score/EditScore.h"
#include "niff/export/NiffExporter.h"
#include "niff/import/NiffImporter.h"
#include "store/blocks/BlockFields.h"
#include "store/blocks/BlockLayouts.h"
#include "notation/edit/EditingHooks.h"
#include "notation/edit/operations/ScoreApi.h"
#include "store/hooks/NotationLayoutHooks.h"
#include "store/hooks/ScoreApiHooks.h"
#include "store/undo/UndoRing.h"

namespace {

void NiffImport40Pages(benchmark::State& state) {
    // The editing calls the program installs at start-up, which the import's layout goes through.
    const lyr::ScopedHook<lyr::ElementLayoutHooks> elementLayout(lyr::ElementLayoutSlot(), &lyr::EditingElementLayoutHooks());
    const lyr::ScopedHook<lyr::NotationLayoutHooks> notationLayout(lyr::NotationLayoutSlot(), &lyr::EditingStoreLayoutHooks());
    const lyr::ScopedHook<lyr::ScoreApiHooks> scoreApi(lyr::ScoreApiSlot(), &lyr::EditingScoreApiCalls());
    std::string folder = (std::filesystem::temp_directory_path() / "lyr-niff-import-bench-XXXXXX").string();
    if (!mkdtemp(folder.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    std::string path = folder + "/score.nif";
    {
        auto source = lyr::bench::BuildBenchScore(40);
        // The staves play instrument 0, which a file names as its part (a file needs its parts).
        const auto instruments = lyr::EmfInstrumentTable(source->score->GetData());
        namespace in = lyr::layout::instruments;
        lyr::fld::SetU16(instruments, in::kCount, 1);
        lyr::StoreFixedText(instruments.subspan(in::Entry(0) + in::kName, in::kNameSize), "Piano");
        lyr::CNiffExporter exporter;
        if (exporter.ExportNiff(*source->score, path, lyr::NiffExportOptions{true, false, false, false}) != lyr::kNiffExported) {
            state.SkipWithError(("export failed: " + exporter.FailureCause()).c_str());
            std::filesystem::remove_all(folder);
            return;
        }
    }
    // A score of several score parts is written one file a part: the first one is imported.
    for (const auto& file : std::filesystem::directory_iterator(folder)) {
        if (!std::filesystem::exists(path) || file.path().string() < path) path = file.path().string();
    }
    for (auto _ : state) {
        state.PauseTiming();
        const lyr::ScoreHeader header = lyr::EmfAllocScoreHeader();
        const lyr::ScoreData data = lyr::EmfInitScoreHeader(header);
        lyr::SetCurrentScore(header);
        state.ResumeTiming();
        bool imported = false;
        {
            lyr::CEMFEditScore score(header, data);
            lyr::CNiffImporter importer(score);
            imported = importer.Import(path);
        }
        state.PauseTiming();
        lyr::EmfFreeScoreHeader(header);
        lyr::SetCurrentScore({});
        state.ResumeTiming();
        if (!imported) {
            state.SkipWithError("the import failed");
            break;
        }
    }
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
    state.SetLabel("goal <= 1 s");
    std::filesystem::remove_all(folder);
}
BENCHMARK(NiffImport40Pages)->Unit(benchmark::kMillisecond);

}  // namespace
