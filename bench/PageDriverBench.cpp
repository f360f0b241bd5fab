// The page driver on a 300-dpi A4 page of six two-staff systems: the
// page's memory, the signature and measure loops and the stages, with the
// staves the staff pass found and the page's barlines in their rows.

#include <benchmark/benchmark.h>

#include <memory>

#include "bench/A4MusicPage.h"
#include "recognition/analysis/AnalysisPage.h"
#include "recognition/analysis/BarlineTables.h"
#include "recognition/analysis/PageHeader.h"
#include "recognition/analysis/PageStaveTable.h"
#include "recognition/analysis/RunImageBuild.h"
#include "recognition/analysis/StaffFinder.h"
#include "recognition/RecognitionSteps.h"
#include "recognition/localizer/PageDriver.h"
#include "recognition/localizer/RecPageContext.h"
#include "store/blocks/LevelEdits.h"
#include "store/cursor/ScoreCursor.h"

namespace {

std::int16_t Short(int value) { return static_cast<std::int16_t>(value); }

// The page's systems and staves in a score, and its barlines in the rows.
struct AnalysedPage {
    lyr::ScoreHeader header = lyr::EmfAllocScoreHeader();
    lyr::ScoreData data = lyr::EmfInitScoreHeader(header);
    std::unique_ptr<lyr::BarlineTable> barlines = std::make_unique<lyr::BarlineTable>();

    AnalysedPage() {
        static const lyr::bench::A4MusicPage page(true);
        lyr::SetCurrentScore(header);
        lyr::EmfSetPageResolution(300);
        lyr::AnalysisPageHeader() = page.header;
        lyr::RebuildRunImages(page.header, page.bits, lyr::CurrentAnalysisPage());
        lyr::RunStaffPass(lyr::AnalysisStaveTable(), lyr::CurrentAnalysisPage());
        const lyr::PageStaveTable& staves = lyr::AnalysisStaveTable();
        lyr::EmfInsertPart(header, data, lyr::kSeekNext, "Bench", "B");
        lyr::EmfInsertPage(header, data, lyr::kSeekNext);
        for (int s = 0; s < staves.m_nStaves; ++s) {
            const lyr::PageStaveEntry& e = staves.m_aEntries[s];
            const lyr::CShortRect rect{Short(e.m_nLeftX), Short(e.m_aSamples[0].m_aY[0]), Short(e.m_nRightX),
                                       Short(e.m_aSamples[0].m_aY[4])};
            if (!(e.m_nSystemLink & 0x08)) {
                lyr::EmfReleaseStaff(data, lyr::kEditRow);
                lyr::EmfInsertSystem(header, data, lyr::kSeekNext, rect);
            }
            lyr::EmfInsertStaff(data, lyr::kSeekNext, rect);
            lyr::BarlineSlot& row = barlines->m_aSlots[s];
            int k = 0;
            for (int bar = 150; bar <= 2330; bar += 545)
                row.Record(++k) = lyr::BarlineRecord{Short(bar), rect.top, Short(bar + 4), rect.bottom, lyr::kBarThin};
            row.m_aHeader[0] = static_cast<std::int16_t>(k);
            row.m_aHeader[2] = 1;
        }
        lyr::EmfReleaseSystem(data, lyr::kEditRow);
    }
};

void BM_RecognizePage(benchmark::State& state) {
    AnalysedPage page;
    const lyr::PageStaveTable staves = lyr::AnalysisStaveTable();
    auto barlines = std::make_unique<lyr::BarlineTable>();
    for (auto _ : state) {
        lyr::PageStaveTable table = staves;
        *barlines = *page.barlines;  // the driver changes the rows in place
        lyr::RecPageContext context;
        benchmark::DoNotOptimize(lyr::RecognizePage(page.data, table, *barlines, context));
    }
    state.counters["staves"] = staves.m_nStaves;
}
BENCHMARK(BM_RecognizePage)->Unit(benchmark::kMillisecond);

}  // namespace
