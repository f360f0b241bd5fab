// Exporting a large score as NIFF: a 40-page score of four staves a system,
// every staff of eight measures of quarter notes, written to a file.
// The users' goal, printed beside the figure: at most 200 ms.

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "bench/BenchScore.h"
#include "niff/export/NiffExporter.h"

namespace {

void NiffExport40Pages(benchmark::State& state) {
    auto score = lyr::bench::BuildBenchScore(40);
    std::string folder = (std::filesystem::temp_directory_path() / "lyr-niff-bench-XXXXXX").string();
    if (!mkdtemp(folder.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string path = folder + "/score.nif";
    for (auto _ : state) {
        lyr::CNiffExporter exporter;
        const int result = exporter.ExportNiff(*score->score, path, lyr::NiffExportOptions{true, false, false, false});
        if (result != lyr::kNiffExported) {
            state.SkipWithError(("export failed: " + exporter.FailureCause()).c_str());
            break;
        }
    }
    if (!std::filesystem::exists(path)) return;
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
    state.SetLabel("goal <= 200 ms");
    std::filesystem::remove_all(folder);
}
BENCHMARK(NiffExport40Pages)->Unit(benchmark::kMillisecond);

}  // namespace
