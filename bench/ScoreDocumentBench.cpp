// Opening a 100-page score as a document: the file read, the page-image
// check, the MIDI link and rendering (stand-ins that only count, so that the
// figure is the document's own), the page walk and the undo baseline. The
// users' goal: at most 100 ms. Then once with the program's hooks, the real
// link and renderer among them: the score rendered into its MIDI document
// as the program opens it.

#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include "app/CompositionRoot.h"
#include "bench/BenchScore.h"
#include "bench/DocumentBenchMain.h"
#include "bench/SongNoteCount.h"
#include "document/EMFDoc.h"
#include "document/MidiLinkHooks.h"
#include "midi/playback/link/LinkedMidiDoc.h"
#include "midi/playback/link/MidiLinkTable.h"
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

// The saved 100-page score in a file of its own, written once; the rendered
// run's with its staves given four parts, so that it fills four tracks.
std::filesystem::path WriteScore(const char* name, bool fourParts) {
    const auto file = std::filesystem::temp_directory_path() / name;
    const auto score = lyr::bench::BuildBenchScore(kPagesPerPart);
    if (fourParts) score->NumberStaves();
    const std::vector<std::uint8_t> bytes = score->Save();
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    return file;
}
const std::filesystem::path& ScoreFile() {
    static const std::filesystem::path path = WriteScore("lyr-bench-100-pages.vov", false);
    return path;
}
const std::filesystem::path& FourPartScoreFile() {
    static const std::filesystem::path path = WriteScore("lyr-bench-100-pages-4-parts.vov", true);
    return path;
}

// Opens the file as a new document in each iteration; making and freeing
// the document, and `look` at the opened one, stay outside the timing.
template <class Look>
void OpenEachIteration(benchmark::State& state, const std::string& path, Look look) {
    for (auto _ : state) {
        state.PauseTiming();
        auto doc = std::make_unique<lyr::CEMFDoc>();
        state.ResumeTiming();
        if (!doc->OnOpenDocument(path)) state.SkipWithError("the score did not open");
        state.PauseTiming();
        look(*doc);
        doc.reset();
        state.ResumeTiming();
    }
}

void BM_OpenScoreDocument(benchmark::State& state) {
    CountingRenderer renderer;
    lyr::ScopedHook<lyr::ScoreMidiHooks> rendererGuard(lyr::ScoreMidiSlot(), &renderer);
    CountingLink link;
    lyr::ScopedHook<lyr::MidiLinkHooks> linkGuard(lyr::MidiLinkSlot(), &link);
    OpenEachIteration(state, ScoreFile().string(), [](lyr::CEMFDoc&) {});
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(ScoreFile()));
    state.counters["renderings"] = benchmark::Counter(renderer.rebuilds, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_OpenScoreDocument)->Unit(benchmark::kMillisecond);

void BM_OpenScoreDocumentRendered(benchmark::State& state) {
    const auto hooks = lyr::InstallProgramHooks();
    int notes = 0;
    OpenEachIteration(state, FourPartScoreFile().string(), [&](lyr::CEMFDoc& doc) {
        lyr::LinkedMidiDoc* linked = lyr::MidiLink_Find(doc.GetHeader(), doc.GetScore()->GetData());
        notes = linked ? lyr::bench::CountNoteOns(linked->Song()) : 0;
    });
    if (notes == 0) state.SkipWithError("nothing was rendered");
    state.counters["notes"] = notes;
}
BENCHMARK(BM_OpenScoreDocumentRendered)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    lyr::bench::RunDocumentBenchmarks(argc, argv);
    std::filesystem::remove(ScoreFile());
    std::filesystem::remove(FourPartScoreFile());
    return 0;
}
