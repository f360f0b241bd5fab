// Score playback's measure closing in a score's linked MIDI document (a real
// CMidDoc through the program's factory), in a song of 4 parts on systems
// of 4 measures, 10 systems a page:
// - closing a lengthened first measure of a 200-measure song, which moves
//   every later anchor of the 4 part tracks and of the conductor track's
//   copies, and rebuilds the measure table (goal: 2 ms, goal_ms);
// - a full pass as a rebuild of the score makes it, system by system: the
//   system's barline anchors added for every part, then its measures closed,
//   with the measure table rebuilt once at the end; at 50 to 800 measures,
//   whose time per measure (per_measure) must not grow with the song.

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <cstdlib>
#include <vector>

#include "midi/document/MidDoc.h"
#include "midi/document/MidDocFactory.h"
#include "midi/playback/link/LinkedDocFactory.h"
#include "midi/playback/link/LinkedMidiDoc.h"
#include "midi/playback/link/MidiLinkTable.h"
#include "midi/playback/render/MeasureAnchors.h"
#include "midi/playback/render/MeasureClosing.h"
#include "midi/playback/render/ScoreMidiTracks.h"
#include "midi/sequencer/MidiSong.h"
#include "midi/sequencer/ScoreAnchor.h"
#include "platform/core/HookSlot.h"
#include "platform/core/MemBlock.h"

namespace {

using namespace lyr;

constexpr int kParts = 4;
constexpr int kMeasuresPerSystem = 4;
constexpr int kSystemsPerPage = 10;
constexpr std::int32_t kBar = 384;  // a 4/4 measure at 96 ticks a quarter
constexpr double kGoalMs = 2.0;

// A made-up score linked to a new MIDI document with the tracks of its parts.
class LinkedSong {
public:
    LinkedSong() : m_header{MemBlock::Alloc(16)}, m_data{MemBlock::Alloc(16)} {
        MidiLink_Create(m_header, m_data);
        m_doc = MidiLink_Find(m_header, m_data);
        CMidDoc::FromLinked(m_doc)->m_bUndoOn = false;  // as the renderer switches it off
        for (int part = 0; part < kParts; ++part) ScoreMidi_EnsureTrack(m_header, m_data, 0, part);
        m_ids.resize(kParts);
    }
    ~LinkedSong() {
        MidiLink_CloseScore(m_header);
        m_header.block.Free();
        m_data.block.Free();
    }
    LinkedSong(const LinkedSong&) = delete;
    LinkedSong& operator=(const LinkedSong&) = delete;

    // As a rebuild renders a system: its begin and barlines in every part
    // at the system's start, then its measures closed part by part (and the
    // next system's begin brought onto the last barline of the one before).
    void RenderSystem(int system, std::uint32_t content) {
        const std::int32_t start = m_end;
        for (int part = 0; part < kParts; ++part) {
            for (int k = 0; k <= kMeasuresPerSystem; ++k) {
                BarlineAnchor barline;
                barline.part = part;
                barline.staffIndex = part;
                barline.page = system / kSystemsPerPage;
                barline.system = system % kSystemsPerPage;
                barline.tick = start;
                m_ids[static_cast<std::size_t>(part)].push_back(ScoreMidi_AddEvent(m_header, m_data, barline));
            }
        }
        for (int part = 0; part < kParts; ++part) {
            const std::vector<std::uint16_t>& ids = m_ids[static_cast<std::size_t>(part)];
            const std::size_t first = ids.size() - kMeasuresPerSystem - 1;
            if (first > 0) ScoreMidi_CloseMeasure(m_header, m_data, 0, part, ids[first - 1], 0, 0, part);
            for (std::size_t k = first; k + 1 < ids.size(); ++k)
                ScoreMidi_CloseMeasure(m_header, m_data, 0, part, ids[k], 0, content, part);
        }
        m_end = start + kMeasuresPerSystem * kBar;
    }
    void Render(int measures) {
        m_doc->SetMeasureRebuildSuppressed(true);
        for (int system = 0; system * kMeasuresPerSystem < measures; ++system) RenderSystem(system, kBar);
        m_doc->SetMeasureRebuildSuppressed(false);
        m_doc->RebuildMeasureTable();
    }
    std::int32_t CloseFirstMeasure(std::uint32_t content) {
        return ScoreMidi_CloseMeasure(m_header, m_data, 0, 0, m_ids[0][0], 0, content, 0);
    }
    std::int32_t LastAnchorTick(int part) const {
        return ScoreMidi_GetAnchorTick(m_header, m_data, 0, part, m_ids[static_cast<std::size_t>(part)].back());
    }

private:
    ScoreHeader m_header;
    ScoreData m_data;
    LinkedMidiDoc* m_doc = nullptr;
    std::vector<std::vector<std::uint16_t>> m_ids;
    std::int32_t m_end = 0;
};

void BM_CloseLengthenedFirstMeasure(benchmark::State& state) {
    LinkedSong song;
    song.Render(200);
    const std::int32_t last = song.LastAnchorTick(kParts - 1);
    bool lengthen = true;
    for (auto _ : state) {
        // A fifth beat in the first measure, then back to four: every
        // iteration moves every later anchor by a beat.
        benchmark::DoNotOptimize(song.CloseFirstMeasure(lengthen ? kBar + kBar / 4 : kBar));
        lengthen = !lengthen;
    }
    song.CloseFirstMeasure(kBar + kBar / 4);
    if (song.LastAnchorTick(kParts - 1) != last + kBar / 4) state.SkipWithError("the later anchors did not move");
    state.counters["goal_ms"] = kGoalMs;
}
BENCHMARK(BM_CloseLengthenedFirstMeasure)->Unit(benchmark::kMillisecond);

void BM_RenderAndCloseEveryMeasure(benchmark::State& state) {
    const auto measures = static_cast<int>(state.range(0));
    const std::int32_t end = (measures + kMeasuresPerSystem - 1) / kMeasuresPerSystem * kMeasuresPerSystem * kBar;
    bool inPlace = true;
    for (auto _ : state) {
        state.PauseTiming();
        {
            LinkedSong song;
            state.ResumeTiming();
            song.Render(measures);
            state.PauseTiming();
            inPlace = inPlace && song.LastAnchorTick(kParts - 1) == end;
        }
        state.ResumeTiming();
    }
    if (!inPlace) state.SkipWithError("the measures are not in place");
    state.SetComplexityN(measures);
    // Seconds per measure (printed with its SI prefix: u, m).
    state.counters["per_measure"] = benchmark::Counter(static_cast<double>(measures) * state.iterations(),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RenderAndCloseEveryMeasure)
    ->RangeMultiplier(2)
    ->Range(50, 1600)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oAuto);

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QCoreApplication app(argc, argv);
    ScopedHook<LinkedDocFactory> factory(LinkedDocFactorySlot(), &ProgramMidDocFactory());
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
