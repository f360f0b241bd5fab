// The image view's redraw of a 300-dpi A4 page of music: the page bitmap
// made at the zoom, then drawn into a window-sized client area. Wall time:
// Qt converts large images on its pool threads while this thread waits.

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>

#include <cstdlib>
#include <cstring>

#include "bench/A4MusicPage.h"
#include "imaging/library/ImageInvert.h"
#include "imaging/library/ImageObject.h"
#include "imaging/ui/PageBitmaps.h"
#include "platform/gfx/qt/QtImageDC.h"

namespace {

// The page as the image document holds it (a set bit is black).
struct DocumentA4Page {
    lyr::ImageObject image;
    DocumentA4Page() {
        const lyr::bench::A4MusicPage page(false);
        lyr::ImgAlloc(&image, page.kHeight, page.kWidth, lyr::kImgBilevel);
        std::memcpy(image.m_pBits, page.bits.data(), page.bits.size());
        lyr::ImgInvert(&image);
    }
    ~DocumentA4Page() { lyr::ImgFreeData(&image); }
};

void BM_ImageViewRedraw(benchmark::State& state) {
    DocumentA4Page page;
    const int percent = static_cast<int>(state.range(0));
    QImage client(1280, 1024, QImage::Format_RGB32);
    for (auto _ : state) {
        const QImage bitmap = lyr::ZoomedPageBitmap(&page.image, lyr::bench::A4MusicPage::kWidth * percent / 100,
                                                    lyr::bench::A4MusicPage::kHeight * percent / 100);
        lyr::QtImageDC dc(&client);
        benchmark::DoNotOptimize(lyr::DrawPageBitmap(dc, bitmap, 0, 0));
    }
}
BENCHMARK(BM_ImageViewRedraw)->Arg(100)->Arg(25)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
