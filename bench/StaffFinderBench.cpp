// The staff pass (long runs, stave candidates, end finding) and the system
// finder on a 300-dpi A4 page of twelve slightly skewed staves, as the page
// analysis runs them for every page it recognises.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "recognition/analysis/PageHeader.h"
#include "recognition/analysis/PageStaveTable.h"
#include "recognition/analysis/RlePageImage.h"
#include "recognition/analysis/RunImageBuild.h"
#include "recognition/analysis/StaffFinder.h"
#include "recognition/analysis/SystemFinder.h"

namespace {

constexpr int kWidth = 2480;
constexpr int kHeight = 3508;

// Six piano systems: pairs of staves joined by a bar at the left and at the
// right, with barlines, note heads with stems, and specks. A set bit is white.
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
            const int bottom = stave % 2 ? top + 104 : top + 270 + 104;
            for (int bar = 150; bar <= 2330; bar += 545) Fill(bar, top, bar + 4, stave % 2 ? top + 104 : bottom);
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

void Prepare() {
    static const A4Page page;
    static bool built = false;
    lyr::EmfSetPageResolution(300);
    lyr::AnalysisPageHeader() = page.header;
    if (!built) built = lyr::RebuildRunImages(page.header, page.bits) == 1;
}

void BM_StaffPass(benchmark::State& state) {
    Prepare();
    for (auto _ : state) {
        benchmark::DoNotOptimize(lyr::RunStaffPass());
        benchmark::DoNotOptimize(lyr::AnalysisStaveTable().m_nStaves);
    }
    state.counters["staves"] = lyr::AnalysisStaveTable().m_nStaves;
}
BENCHMARK(BM_StaffPass)->Unit(benchmark::kMillisecond);

void BM_GetSystems(benchmark::State& state) {
    Prepare();
    lyr::RunStaffPass();
    const lyr::PageStaveTable found = lyr::AnalysisStaveTable();
    lyr::PageStaveTable table;
    for (auto _ : state) {
        table = found;
        benchmark::DoNotOptimize(lyr::GetSystems(table));
    }
}
BENCHMARK(BM_GetSystems)->Unit(benchmark::kMicrosecond);

}  // namespace
