// The karaoke lines of a 10-minute song rebuilt, as every Play does: 4/4 at
// 120 a minute (300 measures), three tracks of a quarter note with its
// syllable on every beat, and a repeated four-measure section every 16
// measures that the lines follow. The users' goal is 20 ms (goal_ms): it
// runs before the first note sounds.

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "bench/MidiBenchSong.h"
#include "bench/ProgramBenchMain.h"
#include "midi/document/MidDoc.h"
#include "midi/document/MidiDocTemplates.h"
#include "midi/sequencer/MeasureTable.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/MDIFrameWnd.h"
#include "platform/ui/WinApp.h"

namespace {

constexpr double kGoalMs = 20.0;
constexpr int kMeasures = 300;
constexpr int kLyricTracks = 3;

std::vector<std::uint8_t> KaraokeSong() {
    using lyr::bench::PutChunk;
    using lyr::bench::PutVarLen;
    std::vector<std::uint8_t> file;
    PutChunk(file, "MThd", {0, 1, 0, kLyricTracks + 1, 0x00, 0x60});
    // 120 a minute, 4/4.
    PutChunk(file, "MTrk", {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x00, 0xFF, 0x58, 0x04, 4, 2, 24, 8, 0x00,
                            0xFF, 0x2F, 0x00});
    for (int t = 0; t < kLyricTracks; ++t) {
        std::vector<std::uint8_t> track;
        const auto channel = static_cast<std::uint8_t>(t);
        for (int beat = 0; beat < kMeasures * 4; ++beat) {
            const auto pitch = static_cast<std::uint8_t>(48 + (beat * 5 + t) % 36);
            const std::uint8_t syllable[3] = {static_cast<std::uint8_t>('a' + beat % 26), 'o',
                                              static_cast<std::uint8_t>(beat % 4 == 3 ? ' ' : '-')};
            PutVarLen(track, 0);
            track.insert(track.end(), {0xFF, 0x05, 0x03, syllable[0], syllable[1], syllable[2]});
            PutVarLen(track, 0);
            track.insert(track.end(), {static_cast<std::uint8_t>(0x90 | channel), pitch, 100});
            PutVarLen(track, 96);
            track.insert(track.end(), {static_cast<std::uint8_t>(0x80 | channel), pitch, 64});
        }
        track.insert(track.end(), {0x00, 0xFF, 0x2F, 0x00});
        PutChunk(file, "MTrk", track);
    }
    return file;
}

const std::filesystem::path& SongFile() {
    static const std::filesystem::path path = [] {
        const auto file = std::filesystem::temp_directory_path() / "lyr-bench-karaoke.mid";
        const std::vector<std::uint8_t> bytes = KaraokeSong();
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
        return file;
    }();
    return path;
}

void BM_BuildKaraokeLines(benchmark::State& state) {
    lyr::CWinApp app("Lyrandelle Bench");
    app.AddDocTemplate(lyr::MakeMidiDocTemplate(lyr::MidiViewKind::PianoRoll));
    lyr::CMDIFrameWnd* main = lyr::bench::ShowBenchMainFrame(app);
    auto* doc = dynamic_cast<lyr::CMidDoc*>(app.OpenDocumentFile(SongFile().string()));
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
