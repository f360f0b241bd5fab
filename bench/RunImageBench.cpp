// Building the row and column run images of a 300-dpi A4 page, as the page
// analysis does for every page it recognises.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "bench/A4MusicPage.h"
#include "recognition/analysis/AnalysisPage.h"
#include "recognition/analysis/PageHeader.h"
#include "recognition/analysis/RlePageImage.h"
#include "recognition/analysis/RunImageBuild.h"

namespace {

// Times the run image builders on one page bitmap that all three benchmarks share. The row and the
// column benchmark each keep a single local image through the whole loop and free it afterwards,
// so little but the build call is timed. The third goes through the shared row and column images
// instead, and its time also covers allocating and freeing their blocks.
constexpr int kWidth = lyr::bench::A4MusicPage::kWidth;
constexpr int kHeight = lyr::bench::A4MusicPage::kHeight;

struct A4Page : lyr::bench::A4MusicPage {
    A4Page() : A4MusicPage(false) {}
};

const A4Page& Page() {
    // Made on the first call, which each benchmark makes before its loop, so making the page is
    // not timed.
    static const A4Page page;
    return page;
}

void BM_BuildRowRuns(benchmark::State& state) {
    const A4Page& page = Page();
    lyr::RlePageImage image;
    for (auto _ : state) benchmark::DoNotOptimize(lyr::BuildRowRuns(page.header, page.bits, image));
    // Throughput is counted in bytes of the source bitmap, not of the runs made from it.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * page.header.imageSize);
    lyr::FreeRunImage(image);
}
BENCHMARK(BM_BuildRowRuns)->Unit(benchmark::kMillisecond);

void BM_BuildColumnRuns(benchmark::State& state) {
    const A4Page& page = Page();
    lyr::RlePageImage image;
    for (auto _ : state) benchmark::DoNotOptimize(lyr::BuildColumnRuns(page.header, page.bits, image));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * page.header.imageSize);
    lyr::FreeRunImage(image);
}
BENCHMARK(BM_BuildColumnRuns)->Unit(benchmark::kMillisecond);

// Both images into blocks allocated afresh at half the bitmap size, as for a new page.
void BM_RunImagesOfANewPage(benchmark::State& state) {
    const A4Page& page = Page();
    for (auto _ : state) {
        lyr::RlePageImage& rows = lyr::RowRunImage();
        lyr::RlePageImage& columns = lyr::ColumnRunImage();
        rows.m_hImage = lyr::MemBlock::Alloc(page.header.imageSize / 2);
        // The capacity has to state the size the block was allocated with.
        rows.m_nCapacity = page.header.imageSize / 2;
        columns.m_hImage = lyr::MemBlock::Alloc(page.header.imageSize / 2);
        columns.m_nCapacity = page.header.imageSize / 2;
        benchmark::DoNotOptimize(lyr::RebuildRunImages(page.header, page.bits, lyr::CurrentAnalysisPage()));
        // Freed inside the loop because the next iteration overwrites both handles, which would
        // lose these blocks.
        lyr::FreeRunImage(rows);
        lyr::FreeRunImage(columns);
    }
}
BENCHMARK(BM_RunImagesOfANewPage)->Unit(benchmark::kMillisecond);

}  // namespace
