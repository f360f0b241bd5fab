// File > Open of a Standard MIDI File of about 100,000 events (the file of
// the SMF bench, 16 tracks) until its piano roll has painted once, as the
// program does it: its hooks installed, the MIDI templates, a 1920 x 1080
// main frame. The users' goal is 300 ms (goal_ms). Each iteration closes
// the song and opens it again; the paint is the view's window repainted.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "bench/MidiBenchSong.h"
#include "bench/ProgramBenchMain.h"
#include "midi/document/MidDoc.h"
#include "midi/document/MidiDocTemplates.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/MDIFrameWnd.h"
#include "platform/ui/View.h"
#include "platform/ui/WinApp.h"

namespace {

constexpr double kGoalMs = 300.0;

const std::filesystem::path& SongFile() {
    static const std::filesystem::path path = [] {
        const auto file = std::filesystem::temp_directory_path() / "lyr-bench-100000-events.mid";
        const std::vector<std::uint8_t> bytes = lyr::bench::MakeMidiBenchFile();
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
        return file;
    }();
    return path;
}

void BM_OpenMidiFileUntilFirstPaint(benchmark::State& state) {
    lyr::CWinApp app("Lyrandelle Bench");
    for (const lyr::MidiViewKind kind : {lyr::MidiViewKind::Overview, lyr::MidiViewKind::PianoRoll})
        app.AddDocTemplate(lyr::MakeMidiDocTemplate(kind));
    lyr::CMDIFrameWnd* main = lyr::bench::ShowBenchMainFrame(app);
    const std::string path = SongFile().string();
    int events = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        lyr::CDocument* doc = app.OpenDocumentFile(path);
        if (doc == nullptr || doc->GetViews().empty()) return state.SkipWithError("the song did not open");
        lyr::CView* view = doc->GetViews().front();
        view->viewport()->repaint();
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(ms / 1000);
        events = 0;
        const auto* song = &dynamic_cast<lyr::CMidDoc*>(doc)->m_Song;
        for (int track = 0; track < song->CountTracks(); ++track)
            if (const lyr::CMidiTrack* pTrack = song->GetTrack(track)) events += static_cast<int>(pTrack->m_objects.Count());
        // Not timed: the song closes for the next opening.
        app.CloseAllDocuments(true);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    state.counters["objects"] = events;
    state.counters["goal_ms"] = kGoalMs;
    main->DestroyWindow();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
BENCHMARK(BM_OpenMidiFileUntilFirstPaint)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return lyr::bench::RunProgramBenchmarks(argc, argv); }
