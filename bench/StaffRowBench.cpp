// Notation drawing of a dense two-page score into an offscreen image at
// 100 % zoom: every staff through the staff-row renderer (records only), and
// the whole page through page drawing (staff lines, group marks, labels and
// the records through the renderer). Each figure is per page.

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>

#include <cstdlib>
#include <memory>

#include "bench/BenchScore.h"
#include "notation/layout/NotationDrawOptions.h"
#include "notation/layout/PageDrawing.h"
#include "notation/layout/StaffGeometry.h"
#include "notation/layout/StaffRowRenderer.h"
#include "notation/layout/SystemDrawing.h"
#include "platform/core/HookSlot.h"
#include "platform/gfx/MusicFontPaths.h"
#include "platform/gfx/qt/QtFonts.h"
#include "platform/gfx/qt/QtImageDC.h"

namespace {

using lyr::bench::BenchScore;

// Score parts of one page each: the score is two pages.
constexpr int kParts = 2;
// The page frame of the bench score, in page units.
constexpr int kPageWidth = 2400;
constexpr int kPageHeight = 3300;

BenchScore& Score() {
    static const std::unique_ptr<BenchScore> score = [] {
        auto s = std::make_unique<BenchScore>();
        for (int part = 0; part < kParts; ++part) s->AddPart(1);
        return s;
    }();
    return *score;
}

QImage& Page() {
    static QImage image(kPageWidth, kPageHeight, QImage::Format_RGB32);
    return image;
}

// An iteration draws every page once; the last page's inked pixels show that
// the drawing reached the records.
void SecondsPerPage(benchmark::State& state) {
    state.counters["per_page"] =
        benchmark::Counter(kParts, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    long ink = 0;
    const QImage& image = Page();
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) ink += line[x] != qRgb(255, 255, 255);
    }
    state.counters["ink"] = static_cast<double>(ink);
}

void BM_DrawStaffRowsPerPage(benchmark::State& state) {
    BenchScore& score = Score();
    QImage& image = Page();
    const lyr::ZoomRatio zoom{100, 100};
    const lyr::NotationDrawOptions options;
    long staves = 0;
    for (auto _ : state) {
        for (int part = 0; part < kParts; ++part) {
            state.PauseTiming();
            image.fill(Qt::white);
            state.ResumeTiming();
            lyr::QtImageDC dc(&image);
            for (int system = 0; system < lyr::bench::kSystemsPerPage; ++system) {
                for (int staff = 0; staff < lyr::bench::kStavesPerSystem; ++staff) {
                    if (!score.On(part, 0, system, staff)) state.SkipWithError("seek");
                    lyr::CStaffGeometry g;
                    if (g.Init(score.score.get(), 0, &zoom) != 1 ||
                        lyr::DrawStaffRow(score.score.get(), 0, &dc, g, options) != 1) {
                        state.SkipWithError("staff not drawn");
                    }
                    ++staves;
                }
            }
        }
    }
    state.counters["staves"] = benchmark::Counter(static_cast<double>(staves), benchmark::Counter::kAvgIterations);
    SecondsPerPage(state);
}

void BM_DrawPage(benchmark::State& state) {
    BenchScore& score = Score();
    QImage& image = Page();
    const lyr::ZoomRatio zoom{100, 100};
    for (auto _ : state) {
        for (int part = 0; part < kParts; ++part) {
            state.PauseTiming();
            image.fill(Qt::white);
            state.ResumeTiming();
            lyr::QtImageDC dc(&image);
            if (!score.On(part, 0, 0, 0)) state.SkipWithError("seek");
            lyr::DrawPage(*score.score, 0, &dc, zoom, false);
        }
    }
    SecondsPerPage(state);
}

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    lyr::RegisterFontFile(QString::fromUtf8(lyr::kBuildMusicFontFile));
    benchmark::RegisterBenchmark("BM_DrawStaffRowsPerPage", BM_DrawStaffRowsPerPage)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_DrawPage", BM_DrawPage)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
