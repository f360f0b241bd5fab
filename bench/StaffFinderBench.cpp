// The staff pass (long runs, stave candidates, end finding) and the system
// finder on a 300-dpi A4 page of twelve slightly skewed staves, as the page
// analysis runs them for every page it recognises.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "bench/A4MusicPage.h"
#include "recognition/analysis/AnalysisPage.h"
#include "recognition/analysis/PageHeader.h"
#include "recognition/analysis/PageStaveTable.h"
#include "recognition/analysis/RlePageImage.h"
#include "recognition/analysis/RunImageBuild.h"
#include "recognition/analysis/StaffFinder.h"
#include "recognition/analysis/SystemFinder.h"

namespace {

constexpr int kWidth = lyr::bench::A4MusicPage::kWidth;
constexpr int kHeight = lyr::bench::A4MusicPage::kHeight;

struct A4Page : lyr::bench::A4MusicPage {
    A4Page() : A4MusicPage(true) {}
};

void Prepare() {
    static const A4Page page;
    static bool built = false;
    lyr::EmfSetPageResolution(300);
    lyr::AnalysisPageHeader() = page.header;
    if (!built) built = lyr::RebuildRunImages(page.header, page.bits, lyr::CurrentAnalysisPage()) == 1;
}

void BM_StaffPass(benchmark::State& state) {
    Prepare();
    for (auto _ : state) {
        benchmark::DoNotOptimize(lyr::RunStaffPass(lyr::AnalysisStaveTable(), lyr::CurrentAnalysisPage()));
        benchmark::DoNotOptimize(lyr::AnalysisStaveTable().m_nStaves);
    }
    state.counters["staves"] = lyr::AnalysisStaveTable().m_nStaves;
}
BENCHMARK(BM_StaffPass)->Unit(benchmark::kMillisecond);

void BM_GetSystems(benchmark::State& state) {
    Prepare();
    lyr::RunStaffPass(lyr::AnalysisStaveTable(), lyr::CurrentAnalysisPage());
    const lyr::PageStaveTable found = lyr::AnalysisStaveTable();
    lyr::PageStaveTable table;
    for (auto _ : state) {
        table = found;
        benchmark::DoNotOptimize(lyr::GetSystems(table, lyr::CurrentAnalysisPage()));
    }
}
BENCHMARK(BM_GetSystems)->Unit(benchmark::kMicrosecond);

}  // namespace
