// The page entry on a 300-dpi A4 page of six piano systems (twelve staves,
// barlines joining each pair, note heads with stems, specks): run images,
// staff pass, barline finder, the stave and barline store passes and the
// measure numbering, and on into symbol recognition (the localizer and its
// page driver) as the program installs it. The whole recognition of a page
// aims at a second at most.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/A4MusicPage.h"
#include "imaging/library/DibHeader.h"
#include "recognition/RecognitionSteps.h"
#include "recognition/analysis/PageAnalysisEntry.h"
#include "recognition/analysis/PageRecognitionHooks.h"
#include "recognition/RecognitionInstall.h"
#include "store/blocks/LevelEdits.h"
#include "store/blocks/ScoreBlocks.h"
#include "store/cursor/ScoreCursor.h"

namespace {

// The page as a DIB: info header, colour table (black, white: a set bit is
// white), rows bottom-up.
std::vector<std::uint8_t> PageDib() {
    const lyr::bench::A4MusicPage page(true);
    const lyr::BitmapInfoHeader info = lyr::bench::A4MusicPage::DibInfo();
    std::vector<std::uint8_t> dib(lyr::BitmapInfoHeader::kSize + 8, 0);
    lyr::WriteInfoHeader(dib, info);
    for (std::size_t i = lyr::BitmapInfoHeader::kSize + 4; i < lyr::BitmapInfoHeader::kSize + 7; ++i) dib[i] = 255;
    dib.insert(dib.end(), page.bits.begin(), page.bits.end());
    return dib;
}

void BM_RecognizePageImage(benchmark::State& state) {
    lyr::SymbolLocalizerHooks* previous = lyr::InstallRecognition();
    const std::vector<std::uint8_t> dib = PageDib();
    const lyr::ScoreHeader header = lyr::EmfAllocScoreHeader();
    const lyr::ScoreData data = lyr::EmfInitScoreHeader(header);
    lyr::SetCurrentScore(header);
    lyr::RecognitionJob job;
    job.pageDib = dib;
    int result = 0;
    for (auto _ : state) {
        state.PauseTiming();
        lyr::EmfResetCursor(data, lyr::kEditRow);
        lyr::EmfInsertPart(header, data, lyr::kSeekNext, "Piano", "Pno.");
        state.ResumeTiming();
        result = lyr::RecognizePageImage(header, data, job);
        state.PauseTiming();
        lyr::EmfResetCursor(data, lyr::kEditRow);
        lyr::EmfSeekPart(data, lyr::kEditRow, 0);
        lyr::EmfFreePart(header, data);
        state.ResumeTiming();
    }
    state.counters["recognised"] = result;
    // What one recognition leaves: the page's systems and staves.
    lyr::EmfResetCursor(data, lyr::kEditRow);
    lyr::EmfInsertPart(header, data, lyr::kSeekNext, "Piano", "Pno.");
    lyr::RecognizePageImage(header, data, job);
    int staves = 0;
    const int systems = lyr::EmfSystemCount(data, lyr::kEditRow);
    for (int s = 0; s < systems; ++s) {
        lyr::EmfSeekSystem(data, lyr::kEditRow, s);
        staves += lyr::EmfStaffCount(data, lyr::kEditRow);
    }
    state.counters["systems"] = systems;
    state.counters["staves"] = staves;
    lyr::EmfResetCursor(data, lyr::kEditRow);
    lyr::EmfSeekPart(data, lyr::kEditRow, 0);
    lyr::EmfFreePart(header, data);
    lyr::EmfResetCursor(data, lyr::kEditRow);
    lyr::SetCurrentScore({});
    lyr::SymbolLocalizerSlot().Set(previous);
}
BENCHMARK(BM_RecognizePageImage)->Unit(benchmark::kMillisecond);

}  // namespace
