// One page recognised as a new score's page is, through the recognition job
// with the program's hooks installed (bench/accuracy's RecognizeCorpusPage):
// the seconds are those recognition_accuracy prints for the page, the job
// and page analysis with symbol recognition, loading the file apart (the
// walk and rendering of what was read are not timed). Goal: under 0.5 s a
// page on one core. Run it pinned: taskset -c <core> lyr_recognition_page_bench.
// Beside the wall-clock time (the timed figure) each page gives the
// processor time of the same span (cpu_ms), which other programs on a busy
// machine do not add to.
//
// The pages: the slowest of the fixed corpus (tests/data/recognition/corpus)
// in each copy, the turned one made here as the accuracy tool makes it, and
// the slowest pages of fresh-seed runs (bench/pages, with the seeds that
// made them). `--page <tif>` (repeatable) adds pages of any corpus, for
// instance the slowest of a new fresh-seed run.

#include <benchmark/benchmark.h>

#include <QApplication>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/CompositionRoot.h"
#include "bench/QtBenchMain.h"
#include "bench/accuracy/CorpusPageRun.h"

namespace {

namespace fs = std::filesystem;

const fs::path kSource = LYR_SOURCE_DIR;

void RecognizePage(benchmark::State& state, const fs::path& tiff) {
    if (!fs::exists(tiff)) {
        state.SkipWithError(("no page " + tiff.string()).c_str());
        return;
    }
    int pages = 0;
    double cpu = 0;
    for (auto _ : state) {
        const lyr::accuracy::CorpusPageRun run = lyr::accuracy::RecognizeCorpusPage(tiff);
        state.SetIterationTime(run.analysisSeconds + run.symbolSeconds);
        cpu += run.cpuSeconds;
        pages = run.pages;
    }
    if (pages != 1) state.SkipWithError("the page was not recognised");
    // The processor's milliseconds of the same span, a steadier figure on a busy machine.
    state.counters["cpu_ms"] = benchmark::Counter(cpu * 1000, benchmark::Counter::kAvgIterations);
}

void Register(const std::string& name, const fs::path& tiff) {
    benchmark::RegisterBenchmark(("BM_RecognizePage/" + name).c_str(),
                                 [tiff](benchmark::State& state) { RecognizePage(state, tiff); })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<fs::path> extra;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--page") == 0 && i + 1 < argc)
            extra.emplace_back(argv[++i]);
        else
            argv[kept++] = argv[i];
    }
    argc = kept;

    const fs::path corpus = kSource / "tests/data/recognition/corpus";
    Register("corpus/melodies", corpus / "melodies.tif");
    Register("corpus/chorale-musejazz-scan", corpus / "musescore/chorale-musejazz-scan.tif");
    Register("corpus/trio-musejazz-scan", corpus / "musescore/trio-musejazz-scan.tif");
    const fs::path temp = fs::temp_directory_path() / ("lyr-page-bench-" + std::to_string(getpid()));
    fs::create_directories(temp);
    const fs::path turned = temp / "chorale-musejazz-200-2.tif";
    if (lyr::accuracy::MakeCorpusTurnedCopy(corpus / "musescore/chorale-musejazz-200.tif", 2.0, turned))
        Register("corpus/chorale-musejazz-200-turned-2", turned);
    std::vector<fs::path> fresh;
    for (const fs::directory_entry& page : fs::directory_iterator(kSource / "bench/pages"))
        if (page.path().extension() == ".tif") fresh.push_back(page.path());
    std::sort(fresh.begin(), fresh.end());
    for (const fs::path& page : fresh) Register("fresh/" + page.stem().string(), page);
    for (const fs::path& page : extra) Register(page.parent_path().filename().string() + "/" + page.stem().string(), page);

    const int result = lyr::bench::RunQtBenchmarks<QApplication>(argc, argv, [] { return lyr::InstallProgramHooks(); });
    fs::remove_all(temp);
    return result;
}
