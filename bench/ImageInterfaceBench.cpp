// The image interface layer on a 300-dpi A4 page of music: the staff spacing
// and skew measure of a fresh scan, and (with the user interface) the
// preview rendering of the whole page for a 200 × 250 control.

#include <benchmark/benchmark.h>

#include <cstring>

#include "bench/A4MusicPage.h"
#include "imaging/interface/StaffSpacing.h"
#ifdef LYR_BENCH_PREVIEW
#include "imaging/ui/PreviewRendering.h"
#endif

namespace {

// The page as an image of the layer (a set bit is white, as the page's own).
struct LayerA4Page {
    lyr::ImageObject image;
    lyr::ImageObject* cell = &image;
    LayerA4Page() {
        const lyr::bench::A4MusicPage page(false);
        lyr::ImgAlloc(&image, page.kHeight, page.kWidth, lyr::kImgBilevel);
        std::memcpy(image.m_pBits, page.bits.data(), page.bits.size());
    }
    ~LayerA4Page() { lyr::ImgFreeData(&image); }
};

void BM_MeasureStaffSpacing(benchmark::State& state) {
    LayerA4Page page;
    for (auto _ : state) {
        int spacing = 0;
        benchmark::DoNotOptimize(lyr::MeasureStaffSpacing(&page.cell, true, &spacing, 300));
        benchmark::DoNotOptimize(spacing);
    }
}
BENCHMARK(BM_MeasureStaffSpacing)->Unit(benchmark::kMicrosecond);

#ifdef LYR_BENCH_PREVIEW
void BM_PreviewRendering(benchmark::State& state) {
    LayerA4Page page;
    const int factor = lyr::PreviewFactor(lyr::bench::A4MusicPage::kWidth, lyr::bench::A4MusicPage::kHeight, 200, 250);
    for (auto _ : state) {
        const QImage preview = lyr::RenderBilevelPreview(&page.image, factor);
        benchmark::DoNotOptimize(preview.constBits());
    }
}
BENCHMARK(BM_PreviewRendering)->Unit(benchmark::kMillisecond);
#endif

}  // namespace

BENCHMARK_MAIN();
