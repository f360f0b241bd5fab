#pragma once
// The main of a benchmark program that draws with Qt: an offscreen
// application (unless the environment names a platform), then the benchmarks.

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <cstdlib>

namespace lyr::bench {

// `App` is QApplication for programs that show widgets. `setUp` runs once
// the application exists; what it answers is kept until the benchmarks end.
template <class App = QGuiApplication, class SetUp = int (*)()>
int RunQtBenchmarks(int argc, char** argv, SetUp setUp = [] { return 0; }) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 0);
    App app(argc, argv);
    [[maybe_unused]] const auto kept = setUp();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace lyr::bench
