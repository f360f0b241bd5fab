// The Qt device contexts against QPainter doing the same work in the same
// run: a 300-dpi A4 page of one bit per pixel shrunk to the screen, a
// synthetic engraved page on a screen image, on a one-bit memory bitmap and
// into a PDF file (whose size is reported).
//
// Every figure is wall time: Qt converts and draws large images on its pool
// threads, so the calling thread's processor time would show a fraction of
// the wait (and the library would repeat the loop until that fraction added
// up to its minimum time).

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>

#include <cstdlib>
#include <memory>

#include "bench/QtBenchMain.h"
#include "bench/EngravedPage.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/MusicFontPaths.h"
#include "platform/gfx/qt/QtFonts.h"
#include "platform/gfx/qt/QtImageDC.h"
#include "platform/gfx/qt/QtPrinterDC.h"

namespace {

using lyr::Bitmap;
using lyr::bench::EngravedPage;

constexpr int kPageWidth = 2480, kPageHeight = 3508;  // A4 at 300 dpi
constexpr int kScreenWidth = 800, kScreenHeight = 1131;

// A one-bit scan of staves: white paper (bit 1), black lines and blobs.
const Bitmap& ScannedPage() {
    static const Bitmap page = [] {
        Bitmap bitmap(kPageWidth, kPageHeight, 1);
        bitmap.Fill(0xFFFFFF);
        for (int staff = 0; staff < 12; ++staff) {
            const int top = 200 + staff * 270;
            for (int line = 0; line < 5; ++line) {
                for (int y = top + line * 25; y < top + line * 25 + 3; ++y) {
                    for (int x = 150; x < 2330; ++x) bitmap.SetIndex(x, y + x / 600, 0);
                }
            }
            for (int note = 0; note < 40; ++note) {
                const int cx = 220 + note * 52, cy = top + (note * 7) % 100;
                for (int y = cy - 10; y < cy + 10; ++y) {
                    for (int x = cx - 14; x < cx + 14; ++x) bitmap.SetIndex(x, y, 0);
                }
            }
        }
        return bitmap;
    }();
    return page;
}

QImage MonoImageOf(const Bitmap& bitmap) {
    QImage image(bitmap.Bits().data(), bitmap.Width(), bitmap.Height(), bitmap.Stride(), QImage::Format_Mono);
    image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    return image;
}

const EngravedPage& Page() {
    static const EngravedPage page = [] {
        EngravedPage p;
        p.musicFamily = lyr::RegisterFontFile(QString::fromUtf8(lyr::kBuildMusicFontFile)).toStdString();
        return p;
    }();
    return page;
}

void BM_StretchBltOneBitPage(benchmark::State& state) {
    Bitmap page = ScannedPage();
    QImage screen(kScreenWidth, kScreenHeight, QImage::Format_RGB32);
    screen.fill(Qt::black);  // its memory touched before the timing
    lyr::QtImageDC screenDC(&screen);
    auto memory = screenDC.CreateCompatibleDC();
    memory->SelectBitmap(&page);
    for (auto _ : state) {
        screenDC.StretchBlt(0, 0, kScreenWidth, kScreenHeight, memory.get(), 0, 0, kPageWidth, kPageHeight,
                            lyr::gdi::SRCCOPY);
        benchmark::DoNotOptimize(screen.constBits());
    }
}
BENCHMARK(BM_StretchBltOneBitPage)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_DrawImageOneBitPage(benchmark::State& state) {
    const QImage page = MonoImageOf(ScannedPage());
    QImage screen(kScreenWidth, kScreenHeight, QImage::Format_RGB32);
    screen.fill(Qt::black);  // its memory touched before the timing
    for (auto _ : state) {
        QPainter painter(&screen);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(QRect(0, 0, kScreenWidth, kScreenHeight), page);
        painter.end();
        benchmark::DoNotOptimize(screen.constBits());
    }
}
BENCHMARK(BM_DrawImageOneBitPage)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_BitBltOneBitMemoryPage(benchmark::State& state) {
    Bitmap page = ScannedPage();
    QImage screen(kPageWidth, kPageHeight, QImage::Format_RGB32);
    screen.fill(Qt::black);  // its memory touched before the timing
    lyr::QtImageDC screenDC(&screen);
    auto memory = screenDC.CreateCompatibleDC();
    memory->SelectBitmap(&page);
    for (auto _ : state) {
        screenDC.BitBlt(0, 0, kPageWidth, kPageHeight, memory.get(), 0, 0, lyr::gdi::SRCCOPY);
        benchmark::DoNotOptimize(screen.constBits());
    }
}
BENCHMARK(BM_BitBltOneBitMemoryPage)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_DrawImageOneBitPageUnscaled(benchmark::State& state) {
    const QImage page = MonoImageOf(ScannedPage());
    QImage screen(kPageWidth, kPageHeight, QImage::Format_RGB32);
    screen.fill(Qt::black);  // its memory touched before the timing
    for (auto _ : state) {
        QPainter painter(&screen);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(0, 0, page);
        painter.end();
        benchmark::DoNotOptimize(screen.constBits());
    }
}
BENCHMARK(BM_DrawImageOneBitPageUnscaled)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_EngravedPageImageDC(benchmark::State& state) {
    QImage image(EngravedPage::kWidth, EngravedPage::kHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (auto _ : state) {
        lyr::QtImageDC dc(&image);
        Page().Draw(dc);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_EngravedPageImageDC)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_EngravedPageRawPainter(benchmark::State& state) {
    QImage image(EngravedPage::kWidth, EngravedPage::kHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (auto _ : state) {
        QPainter painter(&image);
        Page().Draw(painter);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_EngravedPageRawPainter)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_EngravedPageOneBitMemoryDC(benchmark::State& state) {
    Bitmap bitmap(EngravedPage::kWidth, EngravedPage::kHeight, 1);
    bitmap.Fill(0xFFFFFF);
    QImage screen(1, 1, QImage::Format_RGB32);
    lyr::QtImageDC screenDC(&screen);
    auto memory = screenDC.CreateCompatibleDC();
    memory->SelectBitmap(&bitmap);
    for (auto _ : state) {
        Page().Draw(*memory);
        benchmark::DoNotOptimize(bitmap.Bits().data());
    }
}
BENCHMARK(BM_EngravedPageOneBitMemoryDC)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_EngravedPageRawPainterOneBit(benchmark::State& state) {
    QImage image(EngravedPage::kWidth, EngravedPage::kHeight, QImage::Format_Mono);
    image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    image.fill(1);
    for (auto _ : state) {
        QPainter painter(&image);
        Page().Draw(painter);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_EngravedPageRawPainterOneBit)->UseRealTime()->Unit(benchmark::kMillisecond);

// At the writer's resolution (state.range(0) dots per inch), the page drawn
// to that scale as for printing.
void BM_EngravedPagePdf(benchmark::State& state) {
    const int dpi = static_cast<int>(state.range(0));
    EngravedPage page = Page();
    page.scale = dpi / 96.0;
    qint64 bytes = 0;
    for (auto _ : state) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        {
            QPdfWriter writer(&buffer);
            writer.setResolution(dpi);
            lyr::QtPdfDC dc(&writer);
            page.Draw(dc);
        }
        bytes = buffer.size();
        // LYR_BENCH_PDF=path keeps the file for a look at its contents.
        if (const char* path = std::getenv("LYR_BENCH_PDF")) {
            QFile file(QString::fromLocal8Bit(path) + QString::number(dpi) + QStringLiteral(".pdf"));
            if (file.open(QIODevice::WriteOnly)) file.write(buffer.data());
        }
    }
    state.counters["pdf_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_EngravedPagePdf)->Arg(96)->Arg(300)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return lyr::bench::RunQtBenchmarks(argc, argv); }
