// Opening a 100-page score as a document: the file read, the page-image
// check, the MIDI link and rendering (stand-ins that only count, so that the
// figure is the document's own), the page walk and the undo baseline. The
// users' goal: at most 100 ms.

#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include "bench/BenchScore.h"
#include "document/EMFDoc.h"
#include "document/MidiLinkHooks.h"
#include "model/vov/AutoSave.h"
#include "store/hooks/ScoreMidiHooks.h"

namespace {

constexpr int kPagesPerPart = 50;  // 2 score parts: the 100-page score

class CountingRenderer : public lyr::ScoreMidiHooks {
public:
    void Rebuild(lyr::ScoreData, int, int) override { ++rebuilds; }
    int rebuilds = 0;
};

class CountingLink : public lyr::MidiLinkHooks {
public:
    lyr::CDocument* Create(lyr::CEMFDoc*, lyr::ScoreData) override {
        ++links;
        return nullptr;
    }
    int links = 0;
};

// The saved 100-page score in a file of its own, written once.
const std::filesystem::path& ScoreFile() {
    static const std::filesystem::path path = [] {
        const auto file = std::filesystem::temp_directory_path() / "lyr-bench-100-pages.vov";
        const std::vector<std::uint8_t> bytes = lyr::bench::BuildBenchScore(kPagesPerPart)->Save();
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
        return file;
    }();
    return path;
}

void BM_OpenScoreDocument(benchmark::State& state) {
    CountingRenderer renderer;
    lyr::ScopedHook<lyr::ScoreMidiHooks> rendererGuard(lyr::ScoreMidiSlot(), &renderer);
    CountingLink link;
    lyr::ScopedHook<lyr::MidiLinkHooks> linkGuard(lyr::MidiLinkSlot(), &link);
    const std::string path = ScoreFile().string();
    for (auto _ : state) {
        state.PauseTiming();
        auto doc = std::make_unique<lyr::CEMFDoc>();
        state.ResumeTiming();
        if (!doc->OnOpenDocument(path)) state.SkipWithError("the score did not open");
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(ScoreFile()));
    state.counters["renderings"] = benchmark::Counter(renderer.rebuilds, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_OpenScoreDocument)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Backups of the opened documents go to a folder of their own.
    lyr::AutoSaveConfig().folder = std::filesystem::temp_directory_path() / "lyr-bench-backups";
    std::filesystem::create_directories(lyr::AutoSaveConfig().folder);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove(ScoreFile());
    return 0;
}
