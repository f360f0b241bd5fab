// Stopping a take of 10,000 events (5,000 notes) recorded into the middle
// of a track of 100,000 events, its piano roll open: the take's notes are
// closed, put among the track's objects in time order and the views told.
// The users' goal is 100 ms (goal_ms). The take is recorded through the
// timer module on a virtual clock before each stop and taken back after
// it, neither of them timed.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "bench/MidiBenchSong.h"
#include "bench/ProgramBenchMain.h"
#include "midi/document/MidDoc.h"
#include "midi/document/MidiDocTemplates.h"
#include "midi/document/MidiRecorder.h"
#include "midi/sequencer/MidUndoList.h"
#include "midi/sequencer/MidiPlayer.h"
#include "midi/sequencer/items/MidiView.h"
#include "platform/midi/MidiOutput.h"
#include "platform/midi/TimerClock.h"
#include "platform/midi/TimerEntries.h"
#include "platform/midi/TimerModule.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/MDIFrameWnd.h"
#include "platform/ui/View.h"
#include "platform/ui/WinApp.h"

namespace {

constexpr double kGoalMs = 100.0;
constexpr int kTrackNotes = 50000;   // 100,000 events
constexpr int kTakeNotes = 5000;     // 10,000 events
constexpr std::int32_t kSpacing = 48;  // ticks between the track's notes
constexpr std::int32_t kTakeStart = kTrackNotes / 2 * kSpacing;

// One track of notes every 48 ticks at 96 ticks a quarter, 120 a minute.
const std::filesystem::path& SongFile() {
    static const std::filesystem::path path = [] {
        std::vector<std::uint8_t> notes;
        for (int i = 0; i < kTrackNotes; ++i) {
            const auto key = static_cast<std::uint8_t>(48 + i % 24);
            lyr::bench::PutVarLen(notes, i == 0 ? 0 : 8);
            notes.insert(notes.end(), {0x90, key, 0x50});
            lyr::bench::PutVarLen(notes, 40);
            notes.insert(notes.end(), {0x80, key, 0x40});
        }
        notes.insert(notes.end(), {0x00, 0xFF, 0x2F, 0x00});
        std::vector<std::uint8_t> bytes = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96};
        lyr::bench::PutChunk(bytes, "MTrk", notes);
        const auto file = std::filesystem::temp_directory_path() / "lyr-bench-record-100000-events.mid";
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
        return file;
    }();
    return path;
}

void BM_StopATakeIntoALongTrack(benchmark::State& state) {
    lyr::CWinApp app("Lyrandelle Bench");
    app.AddDocTemplate(lyr::MakeMidiDocTemplate(lyr::MidiViewKind::PianoRoll));
    lyr::CMDIFrameWnd* main = lyr::bench::ShowBenchMainFrame(app);

    lyr::VirtualClock clock;
    lyr::TimerModule module(clock);
    module.SetOutputs({std::make_shared<lyr::NullOutput>()});
    lyr::InstallTimerModule(&module);
    lyr::CMidiPlayer::s_leadInMeasures = 0;

    auto* doc = dynamic_cast<lyr::CMidDoc*>(app.OpenDocumentFile(SongFile().string()));
    if (doc == nullptr || doc->GetViews().empty()) return state.SkipWithError("the song did not open");
    auto* view = dynamic_cast<lyr::MidiView*>(doc->GetViews().front());
    auto* recorder = dynamic_cast<lyr::CMidiRecorder*>(&doc->Transport().Recorder());
    if (view == nullptr || recorder == nullptr) return state.SkipWithError("no piano roll or recorder");
    recorder->m_activeView = [view] { return view; };
    view->m_track = 0;
    lyr::CMidiTrack& track = *doc->m_Song.GetTrack(0);
    const std::uint32_t before = track.m_objects.Count();

    std::uint32_t objects = 0;
    for (auto _ : state) {
        // The take, not timed: 5,000 notes at the rate of a quick player.
        doc->m_nCurTime = kTakeStart;
        clock.Set(0);
        doc->Transport().OnRecord();
        doc->Transport().StartPlayOrRecord();
        for (int i = 0; i < kTakeNotes; ++i) {
            const auto key = static_cast<std::uint32_t>(60 + i % 12);
            const std::int64_t at = static_cast<std::int64_t>(std::ceil(i * 30 * 1e6 / 192));
            clock.Set(at);
            module.ReceiveInput(0x90u | key << 8 | 90u << 16);
            clock.Set(at + 100000);
            module.ReceiveInput(0x80u | key << 8 | 64u << 16);
            if (i % 100 == 99) doc->Transport().OnInput();
        }
        doc->Transport().OnInput();

        const auto start = std::chrono::steady_clock::now();
        doc->Transport().OnRealtimeStop();
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(ms / 1000);
        objects = track.m_objects.Count();

        // Not timed: the take taken back for the next one.
        doc->m_Song.m_undoList.UndoLastGroup(nullptr);
        doc->m_Song.m_undoList.Clear();
        if (track.m_objects.Count() != before) return state.SkipWithError("the take was not taken back");
    }
    state.counters["objects"] = objects;
    state.counters["take"] = objects - before;
    state.counters["goal_ms"] = kGoalMs;
    doc->SetModifiedFlag(false);
    app.CloseAllDocuments(true);
    lyr::InstallTimerModule(nullptr);
    main->DestroyWindow();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
BENCHMARK(BM_StopATakeIntoALongTrack)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return lyr::bench::RunProgramBenchmarks(argc, argv); }
