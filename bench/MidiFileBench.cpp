// Reading and writing a Standard MIDI File of 100,000 events (notes,
// controllers and a few metas in 16 tracks), in memory, against python3-mido
// reading and writing the same file (bench/midi_file_mido.py, run first on
// the same core: pin the bench with taskset and mido runs there too).
// BM_ReadAndWriteSmf gives the figure: mido's read and write time over ours,
// `ratio`, against `goal_ratio` (100); both sides count processor time.

#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "bench/MidiBenchSong.h"
#include "midi/sequencer/MidiEventPool.h"
#include "midi/sequencer/SlabPool.h"

namespace {

constexpr double kGoalRatio = 100;

// mido's best read and write times, from its script's one line of output.
struct MidoTimes {
    bool measured = false;
    double readMs = 0;
    double writeMs = 0;
    std::size_t bytes = 0;
};

MidoTimes& Mido() {
    static MidoTimes times;
    return times;
}

void RunMido() {
    const std::string command = "'" LYR_SOURCE_DIR "/bench/midi_file_mido.py' 2>&1";
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return;
    char line[256] = {};
    MidoTimes times;
    while (std::fgets(line, sizeof line, pipe)) {
        if (std::sscanf(line, "mido read %lf ms, write %lf ms (%zu bytes)", &times.readMs, &times.writeMs,
                        &times.bytes) == 3) {
            times.measured = true;
        }
    }
    if (pclose(pipe) == 0 && times.measured) Mido() = times;
}

// Processor time: mido's figures are processor time too, so that other work
// on a shared machine counts on neither side.
double ThreadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// `freshMemory`: each read goes into memory the process has not touched
// before, as the first song opened does (the events' pool keeps no spare
// slabs of the song before).
void BM_ReadSmf(benchmark::State& state, bool freshMemory) {
    const std::vector<std::uint8_t> file = lyr::bench::MakeMidiBenchFile();
    lyr::bench::SongDocument document;
    lyr::ScopedMidiSequencerHooks install(&document);
    for (auto _ : state) {
        lyr::CMidiSong song;
        document.song = &song;
        benchmark::DoNotOptimize(song.ReadMemory(file));
        state.PauseTiming();  // freeing the song is not reading
        song.Clear();
        if (freshMemory) lyr::MidiEventPool().ReleaseSpares();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * lyr::bench::kMidiBenchEvents);
}
BENCHMARK_CAPTURE(BM_ReadSmf, after_another_song, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadSmf, into_fresh_memory, true)->Unit(benchmark::kMillisecond);

void BM_WriteSmf(benchmark::State& state) {
    const std::vector<std::uint8_t> file = lyr::bench::MakeMidiBenchFile();
    lyr::bench::SongDocument document;
    lyr::ScopedMidiSequencerHooks install(&document);
    lyr::CMidiSong song;
    document.song = &song;
    song.ReadMemory(file);
    std::vector<std::uint8_t> written;
    for (auto _ : state) {
        benchmark::DoNotOptimize(song.WriteMemory(lyr::kSaveFormat1, written));
    }
    state.SetItemsProcessed(state.iterations() * lyr::bench::kMidiBenchEvents);
    song.Clear();
}
BENCHMARK(BM_WriteSmf)->Unit(benchmark::kMillisecond);

// What mido's figures measure: the file read into a song and the song written.
void BM_ReadAndWriteSmf(benchmark::State& state) {
    const std::vector<std::uint8_t> file = lyr::bench::MakeMidiBenchFile();
    lyr::bench::SongDocument document;
    lyr::ScopedMidiSequencerHooks install(&document);
    std::vector<std::uint8_t> written;
    double spentMs = 0;
    for (auto _ : state) {
        lyr::CMidiSong song;
        document.song = &song;
        const double start = ThreadCpuMs();
        benchmark::DoNotOptimize(song.ReadMemory(file));
        benchmark::DoNotOptimize(song.WriteMemory(lyr::kSaveFormat1, written));
        spentMs += ThreadCpuMs() - start;
        state.PauseTiming();
        song.Clear();
        state.ResumeTiming();
    }
    const MidoTimes& mido = Mido();
    if (!mido.measured) {
        state.SetLabel("python3-mido did not run: no ratio");
        return;
    }
    const double ours = spentMs / static_cast<double>(state.iterations());
    state.counters["ratio"] = (mido.readMs + mido.writeMs) / ours;
    state.counters["goal_ratio"] = kGoalRatio;
    state.counters["mido_ms"] = mido.readMs + mido.writeMs;
    if (mido.bytes != file.size()) state.SetLabel("mido's file differs in size: the ratio compares other work");
}
BENCHMARK(BM_ReadAndWriteSmf)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    const bool listing = std::any_of(argv, argv + argc, [](const char* argument) {
        return std::string_view(argument).starts_with("--benchmark_list_tests");
    });
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    if (!listing) {
        RunMido();
        const MidoTimes& mido = Mido();
        if (mido.measured) {
            std::printf("python3-mido: read %.1f ms, write %.1f ms of processor time (%zu bytes)\n", mido.readMs,
                        mido.writeMs, mido.bytes);
        } else {
            std::printf("python3-mido did not run (install python3-mido): no ratio\n");
        }
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
