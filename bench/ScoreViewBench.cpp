// A full redraw of a two-page score view at 100 %: the score view of a score
// document whose two score parts have one dense page each (four systems of
// four staves, 8 measures of quarter notes per staff), the pages stacked
// down, drawn into an offscreen image through the view's own painting:
// - the window (1200 x 900 pixels) scrolled to where the first page ends
//   and the second begins, every pixel of it drawn: the users' goal is well
//   under 16 ms, one frame of the screen;
// - for scale, both whole pages at once (2400 x 7000 pixels).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "bench/BenchScore.h"
#include "document/EMFDoc.h"
#include "document/EMFFrame.h"
#include "document/view/EMFView.h"
#include "model/score/ViewSettings.h"
#include "platform/gfx/MusicFontPaths.h"
#include "platform/gfx/qt/QtFonts.h"
#include "platform/gfx/qt/QtImageDC.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/MDIFrameWnd.h"
#include "platform/ui/WinApp.h"

namespace {

const std::filesystem::path& ScoreFile() {
    static const std::filesystem::path path = [] {
        const auto file = std::filesystem::temp_directory_path() / "lyr-bench-2-pages.vov";
        const std::vector<std::uint8_t> bytes = lyr::bench::BuildBenchScore(1)->Save();
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
        return file;
    }();
    return path;
}

void BM_RedrawTwoPageScoreView(benchmark::State& state) {
    lyr::CWinApp app("Lyrandelle Bench");
    lyr::CDocTemplate* score = app.AddDocTemplate(std::make_unique<lyr::CDocTemplate>(
        129, "\nVOV\nVOV\nVOV Files (*.vov)\n.vov\nenffile\nEnhanced Notation Format", [] { return new lyr::CEMFDoc; },
        [] { return new lyr::CEMFFrame; }, &lyr::CEMFView::CreateObject));
    auto* main = new lyr::CMDIFrameWnd;
    app.m_pMainWnd = main;
    main->resize(1200, 900);
    main->show();
    auto* doc = dynamic_cast<lyr::CEMFDoc*>(score->OpenDocumentFile(ScoreFile().string()));
    if (doc == nullptr || doc->GetViews().empty()) return state.SkipWithError("the score did not open");
    auto* view = dynamic_cast<lyr::CEMFView*>(doc->GetViews().front());
    view->SetZoom(9, nullptr, nullptr);  // 100 %
    view->SetPagesDown();
    const lyr::POINT content = view->GetContentPixelSize();
    const int pageEnd = view->Zoom().Scale(100 + 3300);
    // The window's area, or both pages.
    const bool window = state.range(0) == 0;
    const lyr::RECT area = window ? lyr::RECT{(content.x - 1200) / 2, pageEnd - 450, (content.x + 1200) / 2, pageEnd + 450}
                                  : lyr::RECT{0, 0, content.x, std::min<int>(content.y, 2 * view->Zoom().Scale(3300 + 200))};
    QImage image(area.right - area.left, area.bottom - area.top, QImage::Format_RGB32);
    for (auto _ : state) {
        lyr::QtImageDC dc(&image);
        dc.SetViewportOrg(-area.left, -area.top);
        view->SetPaintRect(area);
        view->DrawPage(dc);
    }
    // Dark pixels: the notation was drawn.
    long ink = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) ink += qGray(line[x]) < 100;
    }
    state.counters["ink"] = static_cast<double>(ink);
    state.counters["width"] = image.width();
    state.counters["height"] = image.height();
    app.CloseAllDocuments(true);
    main->DestroyWindow();
}
BENCHMARK(BM_RedrawTwoPageScoreView)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    lyr::RegisterFontFile(QString::fromUtf8(lyr::kBuildMusicFontFile));
    lyr::ViewSettings().SetDWord(lyr::vovviewblock::ColourAt(lyr::vovviewblock::kPaperColour), 0x00FFFFFF);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
