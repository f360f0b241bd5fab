// Converting a MIDI file into notation end to end: the 16-track song of
// 20,000 notes converted with the options' opening choices (1/16 grid, two
// voices, automatic layout) into a new score linked to its MIDI document
// (a real CMidDoc through the program's factory) with notation editing's
// hooks: every staff written, the tempo and parts set, the score rendered
// into MIDI and every chord laid out again. The progress steps the three
// stages report are counted. Users' goal: 3 s, with progress.

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <memory>

#include "bench/ConversionBenchSong.h"
#include "bench/OneTrackDocument.h"
#include "bench/QtBenchMain.h"
#include "midi/document/MidDocFactory.h"
#include "midi/playback/PlaybackScoreMidi.h"
#include "midi/playback/convert/ConversionDriver.h"
#include "midi/playback/convert/ConversionOptions.h"
#include "midi/playback/convert/MidiToScoreState.h"
#include "midi/playback/link/LinkedDocFactory.h"
#include "midi/playback/link/MidiLinkTable.h"
#include "midi/playback/render/RendererState.h"
#include "midi/sequencer/MeasureTable.h"
#include "model/elements/ElementLayoutHooks.h"
#include "model/score/EditScore.h"
#include "notation/edit/EditingHooks.h"
#include "notation/edit/operations/ScoreApi.h"
#include "notation/layout/NotationServices.h"
#include "platform/core/HookSlot.h"
#include "platform/core/Progress.h"
#include "store/blocks/ScoreBlocks.h"
#include "store/hooks/NotationLayoutHooks.h"
#include "store/hooks/ScoreApiHooks.h"
#include "store/hooks/ScoreMidiHooks.h"
#include "store/hooks/ScoreObjectHooks.h"
#include "store/undo/UndoRing.h"

namespace {

using namespace lyr;

constexpr double kGoalMs = 3000.0;

class SongDocument : public bench::OneTrackDocument {
public:
    SongDocument() : OneTrackDocument(1 << 24) {}
    CMeasureTable* MeasureTable() override { return &table; }
    CMeasureTable table;
};

class OpeningChoices : public ConversionOptions {
public:
    bool Run(ConversionChoices& choices) override {
        ConversionOptionsModel(choices).Init(GetVoicesPerStaff());
        return true;
    }
};

// Counts the progress the conversion shows.
class CountingProgress : public ProgressSink {
public:
    void Begin(std::string_view) override { ++stages; }
    void SetRange(int, int) override {}
    void SetStep(int) override {}
    bool StepIt() override {
        ++steps;
        return true;
    }
    bool SetPos(int) override { return true; }
    void End() override {}
    int stages = 0;
    int steps = 0;
};

void BM_ConvertSixteenTracksEndToEnd(benchmark::State& run) {
    SongDocument document;
    ScopedMidiSequencerHooks install(&document);
    document.song.Clear();
    document.song.ReadMemory(bench::ConversionSongFile());
    document.song.RebuildMeasureTable(document.table);
    OpeningChoices options;
    const ScopedHook<ConversionOptions> dialog(ConversionOptionsSlot(), &options);
    CountingProgress progress;
    const ScopedHook<ProgressSink> shown(ProgressSinkSlot(), &progress);
    const ScopedHook<ScoreObjectHooks> scoreObjects(ScoreObjectSlot(), &EditingScoreObjectHooks());
    const ScopedHook<ElementLayoutHooks> elementLayout(ElementLayoutSlot(), &EditingElementLayoutHooks());
    const ScopedHook<NotationLayoutHooks> notationLayout(NotationLayoutSlot(), &EditingStoreLayoutHooks());
    const ScopedHook<ScoreApiHooks> scoreApi(ScoreApiSlot(), &EditingScoreApiCalls());
    const ScopedHook<NotationServices> services(NotationServicesSlot(), &EditingServices());
    const ScopedHook<ScoreMidiHooks> program(ScoreMidiSlot(), &ProgramScoreMidi());
    bool converted = true;
    for (auto _ : run) {
        run.PauseTiming();
        progress = CountingProgress{};
        ScoreMidi_State() = ScoreMidiState{};
        const ScoreHeader header = EmfAllocScoreHeader();
        const ScoreData data = EmfInitScoreHeader(header);
        MidiLink_Create(header, data);
        {
            CEMFEditScore score(header, data);
            // The song converted is the document's; the linked one is rendered into.
            SetMidiSequencerHooks(&document);
            run.ResumeTiming();
            converted = MidiToScore_Convert(score, MidiConversionSource{}).result == ConversionResult::kConverted &&
                        converted;
            run.PauseTiming();
        }
        MidiLink_SetLock(false);
        MidiLink_CloseScore(header);
        EmfFreeScoreHeader(header);
        run.ResumeTiming();
    }
    if (!converted) run.SkipWithError("the song was not converted");
    run.counters["stages"] = progress.stages;
    run.counters["progress_steps"] = progress.steps;
    run.counters["goal_ms"] = kGoalMs;
}
BENCHMARK(BM_ConvertSixteenTracksEndToEnd)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    return lyr::bench::RunQtBenchmarks<QCoreApplication>(argc, argv, [] {
        return std::make_unique<ScopedHook<LinkedDocFactory>>(LinkedDocFactorySlot(), &ProgramMidDocFactory());
    });
}
