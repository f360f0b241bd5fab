#pragma once
// The benchmarks of a program that opens score documents, run with the
// documents' backups in a folder of their own.

#include <benchmark/benchmark.h>

#include <filesystem>

#include "model/vov/AutoSave.h"

namespace lyr::bench {

inline void RunDocumentBenchmarks(int& argc, char** argv) {
    AutoSaveConfig().folder = std::filesystem::temp_directory_path() / "lyr-bench-backups";
    std::filesystem::create_directories(AutoSaveConfig().folder);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}

}  // namespace lyr::bench
