// Start-up of the program until its main window shows, offscreen: the
// settings, the music font, the timer module, the document templates, the
// main frame with its bars and palettes. Each start runs in fresh user
// folders made once (the first start of the set counts as the user's first
// one; the others find the settings the previous one saved), and ends by
// closing the window. The users' goal: at most 0.5 s.

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <chrono>
#include <cstdlib>

#include "app/Application.h"
#include "app/MainFrame.h"

namespace {

void BM_StartUntilMainWindowShows(benchmark::State& state) {
    QTemporaryDir folders;
    const std::string root = folders.path().toStdString();
    setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    char arg0[] = "lyrandelle";
    char* argv[] = {arg0, nullptr};
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        double seconds = 0;
        lyr::RunApplication(1, argv, [&](lyr::CMainFrame& frame) {
            seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            frame.close();
        });
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(BM_StartUntilMainWindowShows)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
