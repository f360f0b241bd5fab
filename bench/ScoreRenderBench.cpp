// Score rendering into the linked MIDI document (a real CMidDoc through the
// program's factory) on the bench score of 7 pages, 4 staves (4 parts) of
// 224 measures:
// - the full rebuild: every measure of every staff collected, timed and
//   emitted, the tracks set up before and after and the document finished
//   (goal 200 ms);
// - one measure after a note edit: a note of the middle page moved a step
//   through the store with the program's score-playback calls, which render
//   its measure again and finish the link (goal 1 ms); and the render alone,
//   the edit made outside the timing.

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <memory>

#include "bench/BenchScore.h"
#include "bench/QtBenchMain.h"
#include "bench/SongNoteCount.h"
#include "midi/document/MidDocFactory.h"
#include "midi/playback/PlaybackScoreMidi.h"
#include "midi/playback/link/LinkedDocFactory.h"
#include "midi/playback/link/LinkedMidiDoc.h"
#include "midi/playback/link/MidiLinkTable.h"
#include "midi/playback/render/RendererState.h"
#include "midi/playback/render/ScoreRender.h"
#include "midi/playback/render/StaffFromRender.h"
#include "platform/core/HookSlot.h"
#include "store/cursor/ScoreCursor.h"
#include "store/edits/NotesAtPoint.h"

namespace {

using namespace lyr;

constexpr int kPages = 7;
constexpr double kRebuildGoalMs = 200.0;
constexpr double kMeasureGoalMs = 1.0;
// The edited note: page 3, system 2, staff 1, the first chord of measure 4.
constexpr int kPage = 3;
constexpr int kSystem = 2;
constexpr int kStaff = 1;
constexpr int kNoteX = 20 + 287 * 4 + 50;
constexpr int kMiddleLine = 20;
constexpr int kStepDown = 25;  // staff y of the space below the middle line

// The bench score linked to its MIDI document, rendered once.
class LinkedBenchScore {
public:
    LinkedBenchScore() {
        m_score.AddPart(kPages);
        m_score.NumberStaves();
        MidiLink_Create(m_score.header, m_score.data);
        m_rendered = ScoreMidi_Rebuild(m_score.header, m_score.data, kEditRow) == 1;
    }
    ~LinkedBenchScore() { MidiLink_CloseScore(m_score.header); }
    LinkedBenchScore(const LinkedBenchScore&) = delete;
    LinkedBenchScore& operator=(const LinkedBenchScore&) = delete;

    bool Rendered() const { return m_rendered; }
    ScoreHeader Header() const { return m_score.header; }
    ScoreData Data() const { return m_score.data; }
    int NoteOns() const { return bench::CountNoteOns(MidiLink_Find(m_score.header, m_score.data)->Song()); }
    // Moves the edited note between the middle line and the space below it;
    // the chord offset (0xFFFF when refused).
    int MoveNote() {
        m_score.On(0, kPage, kSystem, kStaff);
        const int fromY = m_down ? kStepDown : kMiddleLine;
        const int toY = m_down ? kMiddleLine : kStepDown;
        m_down = !m_down;
        return EmfMoveNoteToPoint(m_score.data, m_score.StaffPoint(kNoteX, fromY), m_score.StaffPoint(kNoteX, toY)) &
               0xFFFF;
    }
    void OnEditedStaff() { m_score.On(0, kPage, kSystem, kStaff); }

private:
    bench::BenchScore m_score;
    bool m_rendered = false;
    bool m_down = false;
};

void BM_FullRebuild(benchmark::State& state) {
    LinkedBenchScore score;
    if (!score.Rendered()) state.SkipWithError("the score did not render");
    bool rendered = true;
    for (auto _ : state) rendered = ScoreMidi_Rebuild(score.Header(), score.Data(), kEditRow) == 1 && rendered;
    if (!rendered) state.SkipWithError("a rebuild failed");
    state.counters["measures"] = bench::kSystemsPerPage * kPages * bench::kMeasuresPerStaff;
    state.counters["staves"] = bench::kStavesPerSystem;
    state.counters["notes"] = score.NoteOns();
    state.counters["goal_ms"] = kRebuildGoalMs;
}
BENCHMARK(BM_FullRebuild)->Unit(benchmark::kMillisecond);

// The edit through the store: the program's calls render the measure and finish.
void BM_NoteEditRendersItsMeasure(benchmark::State& state) {
    LinkedBenchScore score;
    ScopedHook<ScoreMidiHooks> program(ScoreMidiSlot(), &ProgramScoreMidi());
    if (!score.Rendered()) state.SkipWithError("the score did not render");
    const int notes = score.NoteOns();
    bool moved = true;
    for (auto _ : state) moved = score.MoveNote() != 0xFFFF && moved;
    if (!moved) state.SkipWithError("the note did not move");
    if (score.NoteOns() != notes) state.SkipWithError("the song lost or gained notes");
    state.counters["goal_ms"] = kMeasureGoalMs;
}
BENCHMARK(BM_NoteEditRendersItsMeasure)->Unit(benchmark::kMillisecond);

// The measure's render alone (finishing included), the edit made untimed
// with no score-playback calls installed.
void BM_MeasureRenderAfterEdit(benchmark::State& state) {
    LinkedBenchScore score;
    if (!score.Rendered()) state.SkipWithError("the score did not render");
    bool rendered = true;
    for (auto _ : state) {
        state.PauseTiming();
        const int chord = score.MoveNote();
        score.OnEditedStaff();
        state.ResumeTiming();
        rendered = chord != 0xFFFF &&
                   ScoreMidi_RenderStaffFrom(score.Header(), score.Data(), kEditRow, chord, nullptr, 0) == 1 && rendered;
    }
    if (!rendered) state.SkipWithError("the measure did not render");
    state.counters["goal_ms"] = kMeasureGoalMs;
}
BENCHMARK(BM_MeasureRenderAfterEdit)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return lyr::bench::RunQtBenchmarks<QCoreApplication>(argc, argv, [] {
        return std::make_unique<ScopedHook<LinkedDocFactory>>(LinkedDocFactorySlot(), &ProgramMidDocFactory());
    });
}
