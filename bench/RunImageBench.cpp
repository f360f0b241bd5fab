// Building the row and column run images of a 300-dpi A4 page, as the page
// analysis does for every page it recognises.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "recognition/analysis/PageHeader.h"
#include "recognition/analysis/RlePageImage.h"
#include "recognition/analysis/RunImageBuild.h"

namespace {

constexpr int kWidth = 2480;
constexpr int kHeight = 3508;

// A page of music in the page analysis polarity (a set bit is white): twelve
// staves with a little skew, barlines, note heads with stems, and specks.
struct A4Page {
    lyr::PageHeader header = lyr::MakePageHeader(kWidth, kHeight, lyr::kSetBitWhite);
    std::vector<std::uint8_t> bits = std::vector<std::uint8_t>(header.imageSize, 0xFF);

    void Black(int x, int y) {
        if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) return;
        bits[std::size_t(kHeight - 1 - y) * header.bytesPerLine + x / 8] &= static_cast<std::uint8_t>(~(0x80 >> (x % 8)));
    }
    void Fill(int left, int top, int right, int bottom) {
        for (int y = top; y < bottom; ++y) {
            for (int x = left; x < right; ++x) Black(x, y);
        }
    }

    A4Page() {
        std::mt19937 random(1);
        for (int stave = 0; stave < 12; ++stave) {
            const int top = 200 + stave * 270;
            for (int line = 0; line < 5; ++line) {
                for (int x = 150; x < 2330; ++x) Fill(x, top + line * 25 + x / 600, x + 1, top + line * 25 + x / 600 + 3);
            }
            for (int bar = 150; bar <= 2330; bar += 545) Fill(bar, top, bar + 4, top + 104);
            for (int note = 0; note < 24; ++note) {
                const int cx = 220 + note * 88;
                const int cy = top + static_cast<int>(random() % 9) * 12 + 6;
                Fill(cx - 15, cy - 11, cx + 15, cy + 11);
                Fill(cx + 13, cy - 85, cx + 16, cy);
            }
        }
        for (int i = 0; i < 20000; ++i) Black(static_cast<int>(random() % kWidth), static_cast<int>(random() % kHeight));
    }
};

const A4Page& Page() {
    static const A4Page page;
    return page;
}

void BM_BuildRowRuns(benchmark::State& state) {
    const A4Page& page = Page();
    lyr::RlePageImage image;
    for (auto _ : state) benchmark::DoNotOptimize(lyr::BuildRowRuns(page.header, page.bits, image));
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
        rows.m_nCapacity = page.header.imageSize / 2;
        columns.m_hImage = lyr::MemBlock::Alloc(page.header.imageSize / 2);
        columns.m_nCapacity = page.header.imageSize / 2;
        benchmark::DoNotOptimize(lyr::RebuildRunImages(page.header, page.bits));
        lyr::FreeRunImage(rows);
        lyr::FreeRunImage(columns);
    }
}
BENCHMARK(BM_RunImagesOfANewPage)->Unit(benchmark::kMillisecond);

}  // namespace
