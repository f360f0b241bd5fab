// Converting a MIDI file into notation end to end: the 16-track song of
// 20,000 notes converted with the options' opening choices (1/16 grid, two
// voices, automatic layout) into a new score linked to its MIDI document
// (a real CMidDoc through the program's factory) with notation editing's
// hooks: every staff written, the tempo and parts set, the score rendered
// into MIDI and every chord laid out again. The progress steps the three
// stages report are counted. Users' goal: 3 s, with progress.
//
// To check that a change leaves the converted scores as they were:
// LYR_CONVERSION_SCORE_DUMP=<file> writes the score the first run converted
// (its ".vov" bytes); LYR_CONVERSION_MIDI=<file.mid> converts that file in
// place of the bench song; LYR_CONVERSION_CHOICES takes comma-separated
// changes to the opening choices: tuplets, channel, beats, nobeats, smooth,
// nosmooth, duration, voices=N (1..4), quantum=N (index of both quanta),
// overlaps (the document looks for overlapping notes).

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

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
#include "model/vov/VovFile.h"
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

const char* Setting(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

// The opening choices, changed by LYR_CONVERSION_CHOICES.
class OpeningChoices : public ConversionOptions {
public:
    bool Run(ConversionChoices& choices) override {
        ConversionOptionsModel model(choices);
        model.Init(GetVoicesPerStaff());
        const char* changes = Setting("LYR_CONVERSION_CHOICES");
        std::stringstream list(changes ? changes : "");
        bool tuplets = false;
        for (std::string change; std::getline(list, change, ',');) {
            tuplets = tuplets || change == "tuplets";
            if (change == "channel") choices.byMidiChannel = 1;
            if (change == "beats" || change == "nobeats") choices.divideByBeats = change == "beats";
            if (change == "smooth" || change == "nosmooth") choices.smoothVoices = change == "smooth";
            if (change == "duration") model.SetNoteOffMode(1);
            if (change.rfind("voices=", 0) == 0) choices.maximumVoices = std::atoi(change.c_str() + 7) - 1;
            if (change.rfind("quantum=", 0) == 0) {
                model.SetNoteOnQuantum(std::atoi(change.c_str() + 8));
                model.SetNoteDurationQuantum(std::atoi(change.c_str() + 8));
            }
        }
        // After the quanta, which choose it too.
        if (tuplets) choices.interpretTuplets = 1;
        return true;
    }
};

bool ChoiceListed(const std::string& word) {
    const char* changes = Setting("LYR_CONVERSION_CHOICES");
    std::stringstream list(changes ? changes : "");
    for (std::string change; std::getline(list, change, ',');) {
        if (change == word) return true;
    }
    return false;
}

// The song to convert: the file LYR_CONVERSION_MIDI names, else the bench's.
std::vector<std::uint8_t> SongBytes() {
    const char* path = Setting("LYR_CONVERSION_MIDI");
    if (!path) return bench::ConversionSongFile();
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The converted score's bytes into the file LYR_CONVERSION_SCORE_DUMP names.
bool DumpScore(CEMFScore& score) {
    const char* path = Setting("LYR_CONVERSION_SCORE_DUMP");
    if (!path) return true;
    std::vector<std::uint8_t> bytes;
    if (WriteScoreBytes(score, nullptr, bytes) != 1) return false;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}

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
    if (document.song.ReadMemory(SongBytes()) != 1) {
        run.SkipWithError("the song could not be read");
        return;
    }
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
    bool dumped = false;
    MidiConversionSource source;
    source.checkOverlaps = ChoiceListed("overlaps");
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
            converted = MidiToScore_Convert(score, source).result == ConversionResult::kConverted &&
                        converted;
            run.PauseTiming();
            if (!dumped) {
                dumped = true;
                if (!DumpScore(score)) run.SkipWithError("the converted score could not be written");
            }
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
