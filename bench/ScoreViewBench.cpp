// Redraws of a two-page score view at 100 %: the score view of a score
// document whose two score parts have one dense page each (four systems of
// four staves, 8 measures of quarter notes per staff), the pages stacked
// down, drawn as the program draws them (its hooks installed). The users'
// goal for every repaint is one frame of the screen, 16 ms (the goal_ms
// counter), the first one after opening included.
//
// - BM_RedrawTwoPageScoreView: the view's own painting into an offscreen
//   image, from a 1200 x 900 window: /0 the window's area where the first
//   page ends and the second begins; /1 both whole pages at once (2400 x
//   7000 pixels).
// - BM_RepaintScoreWindow: a real repaint of the view's window (its paint
//   event, the program's widget device context, Qt's backing store), /0 a
//   1200 x 900 window, /1 a window holding both whole pages: "first" is the
//   first repaint of a score just opened (each iteration opens it again),
//   "warm" a repaint of a window that has been painted before.
// - BM_RepaintScoreWindowScrollBar: the vertical scroll bar of a window one
//   pixel shorter than both pages repainted alone, after the window's first
//   repaint (the window holding both pages has nothing to scroll and shows no
//   bar).
// - BM_OpenScoreWindowToFirstRepaint: File > Open of the score until that
//   first repaint and the events the opening posted, as a whole (/0 and /1
//   as above).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <vector>

#include "app/CompositionRoot.h"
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

constexpr double kGoalMs = 16.0;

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

// The program's score template and main frame, as the program makes them.
struct ScoreApp {
    lyr::CWinApp app{"Lyrandelle Bench"};
    lyr::CDocTemplate* score = nullptr;
    lyr::CMDIFrameWnd* main = nullptr;

    explicit ScoreApp(int width, int height) {
        score = app.AddDocTemplate(std::make_unique<lyr::CDocTemplate>(
            129, "\nVOV\nVOV\nVOV Files (*.vov)\n.vov\nenffile\nEnhanced Notation Format",
            [] { return new lyr::CEMFDoc; }, [] { return new lyr::CEMFFrame; }, &lyr::CEMFView::CreateObject));
        main = new lyr::CMDIFrameWnd;
        app.m_pMainWnd = main;
        main->resize(width, height);
        main->show();
        // Widgets paint once their window is exposed.
        for (int turn = 0; turn < 100 && !(main->windowHandle() != nullptr && main->windowHandle()->isExposed()); ++turn) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
    }
    ~ScoreApp() {
        app.CloseAllDocuments(true);
        main->DestroyWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The bench score's view at 100 %, pages down, or null.
    lyr::CEMFView* Open() {
        auto* doc = dynamic_cast<lyr::CEMFDoc*>(score->OpenDocumentFile(ScoreFile().string()));
        if (doc == nullptr || doc->GetViews().empty()) return nullptr;
        auto* view = dynamic_cast<lyr::CEMFView*>(doc->GetViews().front());
        view->SetZoom(9, nullptr, nullptr);  // 100 %
        view->SetPagesDown();
        return view;
    }
};

void BM_RedrawTwoPageScoreView(benchmark::State& state) {
    ScoreApp app(1200, 900);
    lyr::CEMFView* view = app.Open();
    if (view == nullptr) return state.SkipWithError("the score did not open");
    const lyr::POINT content = view->GetContentPixelSize();
    const int pageEnd = view->Zoom().Scale(100 + 3300);
    // The window's area, or both pages.
    const bool window = state.range(0) == 0;
    const lyr::RECT area = window ? lyr::RECT{(content.x - 1200) / 2, pageEnd - 450, (content.x + 1200) / 2, pageEnd + 450}
                                  : lyr::RECT{0, 0, content.x, std::min<int>(content.y, 2 * view->Zoom().Scale(3300 + 200))};
    QImage image(area.right - area.left, area.bottom - area.top, QImage::Format_RGB32);
    const auto redraw = [&] {
        lyr::QtImageDC dc(&image);
        dc.SetViewportOrg(-area.left, -area.top);
        view->SetPaintRect(area);
        view->DrawPage(dc);
    };
    // Once untimed: the image's memory is touched, and a paint larger than
    // the window makes the view's back buffer that large (and keeps it).
    redraw();
    for (auto _ : state) redraw();
    // Dark pixels: the notation was drawn.
    long ink = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) ink += qGray(line[x]) < 100;
    }
    state.counters["ink"] = static_cast<double>(ink);
    state.counters["width"] = image.width();
    state.counters["height"] = image.height();
    state.counters["goal_ms"] = kGoalMs;
}
BENCHMARK(BM_RedrawTwoPageScoreView)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

double ThreadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

struct Repaint {
    double wallMs = 0;
    double cpuMs = 0;  // this thread's: on a busy machine the wall time also holds other programs' turns
};

Repaint RepaintNow(lyr::CEMFView* view) {
    const double cpu = ThreadCpuMs();
    const auto start = std::chrono::steady_clock::now();
    view->viewport()->repaint();
    return Repaint{std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count(),
                   ThreadCpuMs() - cpu};
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The bench score opened in a window whose view holds both whole pages
// (`whole`) or 1200 x 900 pixels; null when it did not open at that size.
lyr::CEMFView* OpenSized(ScoreApp& app, bool whole) {
    lyr::CEMFView* view = app.Open();
    if (view == nullptr) return nullptr;
    auto* frame = dynamic_cast<lyr::CEMFFrame*>(view->GetParentFrame());
    const lyr::POINT content = view->GetContentPixelSize();
    // The viewport: both pages and the margins around them, or the window.
    const QSize wanted = whole ? QSize(content.x, content.y) : QSize(1200, 900);
    QMdiSubWindow* sub = frame->GetSubWindow();
    sub->resize(sub->size() + wanted - view->viewport()->size());
    return view->viewport()->size() == wanted ? view : nullptr;
}

// A score window whose view holds both whole pages (range 1) or 1200 x 900
// pixels (range 0); "first" opens the score anew each time.
void RepaintScoreWindow(benchmark::State& state, bool first) {
    const bool whole = state.range(0) == 1;
    ScoreApp app(whole ? 2700 : 1300, whole ? 7500 : 1100);
    lyr::CEMFView* view = OpenSized(app, whole);
    if (view == nullptr) return state.SkipWithError("the score did not open at its size");
    const QSize size = view->viewport()->size();
    if (!first) RepaintNow(view);  // the first repaint after opening is the other figure
    std::vector<double> wall;
    std::vector<double> cpu;
    for (auto _ : state) {
        if (first) {
            // Not timed: manual time counts the repaint alone.
            app.app.CloseAllDocuments(true);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            view = OpenSized(app, whole);
            if (view == nullptr) return state.SkipWithError("the score did not open at its size");
        }
        const Repaint repaint = RepaintNow(view);
        wall.push_back(repaint.wallMs);
        cpu.push_back(repaint.cpuMs);
        state.SetIterationTime(repaint.wallMs / 1000);
    }
    state.counters["median_ms"] = Median(wall);
    state.counters["max_ms"] = *std::max_element(wall.begin(), wall.end());
    state.counters["cpu_median_ms"] = Median(cpu);
    state.counters["width"] = size.width();
    state.counters["height"] = size.height();
    state.counters["goal_ms"] = kGoalMs;
}

void BM_RepaintScoreWindowFirst(benchmark::State& state) { RepaintScoreWindow(state, true); }
void BM_RepaintScoreWindowWarm(benchmark::State& state) { RepaintScoreWindow(state, false); }
// Opening takes far longer than the repaint: a fixed number of openings.
BENCHMARK(BM_RepaintScoreWindowFirst)->Arg(0)->Arg(1)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepaintScoreWindowWarm)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The pane's vertical scroll bar of a window one pixel shorter than both
// pages (6,957 pixels tall), repainted alone after the window's first
// repaint: what a bar that tall costs each time it is painted (a warm
// repaint of the view does not paint it; the window holding both pages
// shows none).
void BM_RepaintScoreWindowScrollBar(benchmark::State& state) {
    ScoreApp app(2700, 7500);
    lyr::CEMFView* view = OpenSized(app, true);
    if (view == nullptr) return state.SkipWithError("the score did not open at its size");
    QMdiSubWindow* sub = dynamic_cast<lyr::CEMFFrame*>(view->GetParentFrame())->GetSubWindow();
    sub->resize(sub->width(), sub->height() - 1);
    QScrollBar* bar = view->GetScrollBarCtrl(lyr::SB_VERT);
    if (bar == nullptr || !bar->isVisible()) return state.SkipWithError("the pane shows no vertical scroll bar");
    RepaintNow(view);
    std::vector<double> wall;
    std::vector<double> cpu;
    for (auto _ : state) {
        const double cpuStart = ThreadCpuMs();
        const auto start = std::chrono::steady_clock::now();
        bar->repaint();
        const double wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        wall.push_back(wallMs);
        cpu.push_back(ThreadCpuMs() - cpuStart);
        state.SetIterationTime(wallMs / 1000);
    }
    state.counters["median_ms"] = Median(wall);
    state.counters["cpu_median_ms"] = Median(cpu);
    state.counters["height"] = bar->height();
}
BENCHMARK(BM_RepaintScoreWindowScrollBar)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

// File > Open of the score until the first repaint of its window, as a
// whole: the file read, the document and its window made and sized, the
// repaint and what the opening left to the event loop (the figure that work moved from the paint into the opening must
// not make worse). The window is closed again untimed.
void BM_OpenScoreWindowToFirstRepaint(benchmark::State& state) {
    const bool whole = state.range(0) == 1;
    ScoreApp app(whole ? 2700 : 1300, whole ? 7500 : 1100);
    std::vector<double> wall;
    std::vector<double> cpu;
    for (auto _ : state) {
        const double cpuStart = ThreadCpuMs();
        const auto start = std::chrono::steady_clock::now();
        lyr::CEMFView* view = OpenSized(app, whole);
        if (view == nullptr) return state.SkipWithError("the score did not open at its size");
        RepaintNow(view);
        // What the opening left to the event loop belongs to it too.
        QCoreApplication::processEvents();
        const double wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        wall.push_back(wallMs);
        cpu.push_back(ThreadCpuMs() - cpuStart);
        state.SetIterationTime(wallMs / 1000);
        app.app.CloseAllDocuments(true);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    state.counters["median_ms"] = Median(wall);
    state.counters["cpu_median_ms"] = Median(cpu);
}
BENCHMARK(BM_OpenScoreWindowToFirstRepaint)->Arg(0)->Arg(1)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    // The notation is drawn as the program draws it (its hooks draw the staves' records).
    const std::unique_ptr<lyr::ProgramHooks> hooks = lyr::InstallProgramHooks();
    lyr::RegisterFontFile(QString::fromUtf8(lyr::kBuildMusicFontFile));
    lyr::ViewSettings().SetDWord(lyr::vovviewblock::ColourAt(lyr::vovviewblock::kPaperColour), 0x00FFFFFF);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

