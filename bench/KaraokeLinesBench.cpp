// The karaoke lines of a 10-minute song rebuilt, as every Play does: 4/4 at
// 120 a minute (300 measures), three tracks of a quarter note with its
// syllable on every beat, and a repeated four-measure section every 16
// measures that the lines follow. The users' goal is 20 ms (goal_ms): it
// runs before the first note sounds.

#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/KaraokeBenchSong.h"
#include "bench/ProgramBenchMain.h"
#include "midi/document/MidDoc.h"
#include "midi/document/MidiDocTemplates.h"
#include "midi/sequencer/MeasureTable.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/MDIFrameWnd.h"
#include "platform/ui/WinApp.h"

namespace {

constexpr double kGoalMs = 20.0;
void BM_BuildKaraokeLines(benchmark::State& state) {
    lyr::CWinApp app("Lyrandelle Bench");
    app.AddDocTemplate(lyr::MakeMidiDocTemplate(lyr::MidiViewKind::PianoRoll));
    lyr::CMDIFrameWnd* main = lyr::bench::ShowBenchMainFrame(app);
    auto* doc = dynamic_cast<lyr::CMidDoc*>(app.OpenDocumentFile(lyr::bench::KaraokeSongFile().string()));
    if (doc == nullptr) return state.SkipWithError("the song did not open");
    // Measures 4k+1 to 4k+4 of every 16 are played twice.
    lyr::CMeasureTable& table = doc->m_MeasureTable;
    for (int first = 0; first + 4 < table.GetCount(); first += 16) {
        lyr::CMeasureEvent& start = *table.MeasureAt(first);
        start.m_byFlags |= lyr::CMeasureEvent::kRepeatStart;
        start.m_byRepeatCount = 2;
        table.MeasureAt(first + 3)->m_byFlags |= lyr::CMeasureEvent::kRepeatEnd;
    }
    std::size_t entries = 0;
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        doc->BuildKaraokeLines();
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
        state.SetIterationTime(ms / 1000);
        entries = 0;
        for (const auto& line : doc->m_KaraokeLines) entries += line.size();
    }
    state.counters["entries"] = static_cast<double>(entries);
    state.counters["goal_ms"] = kGoalMs;
    app.CloseAllDocuments(true);
    main->DestroyWindow();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
BENCHMARK(BM_BuildKaraokeLines)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return lyr::bench::RunProgramBenchmarks(argc, argv); }
