// One drag step of the Score Structure dialog: the mouse moves a selected
// part one row (hit test, the selection moved, the graph composed again
// into its cached picture) in an arrangement of 8 documents of 36 parts of
// 4 voices each, voices shown. The users' goal is 16 ms a step.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QMouseEvent>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "bench/QtBenchMain.h"
#include "structure/arranger/StructureGraph.h"
#include "structure/dialogs/ScoreStructureDlg.h"
#include "structure/dialogs/StructureView.h"

namespace {

using namespace lyr::structure;

// Rows run on across documents without restarting. Each part takes four, one per voice, and shares
// its first row with its first voice: part 6 of document 4 starts at row 4 * (4 * 36 + 6) = 600.
void Collect(lyr::CStructureModel& model) {
    int row = 0;
    for (int d = 0; d < 8; ++d) {
        const std::string name = "Score" + std::to_string(d);
        const int document = model.AddCollected(kDocuments, -1, row, name + ".vov");
        const int scorePart = model.AddCollected(kScoreParts, document, row, "Super System");
        for (int p = 0; p < 36; ++p) {
            const int part = model.AddCollected(kParts, scorePart, row, "Part " + std::to_string(p));
            for (int v = 0; v < 4; ++v) model.AddCollected(kVoices, part, row + v, "Acoustic Grand Piano", 0x00C000);
            row += 4;
        }
    }
}

// sendEvent delivers synchronously, so the view's handler has finished when this returns; the step
// timing relies on that. A move names no button of its own, and `held` carries the buttons that
// are down.
void Send(lyr::CScoreStructureDlg& dialog, QEvent::Type type, QPoint at, Qt::MouseButtons held) {
    QWidget* view = dialog.View();
    QMouseEvent event(type, at, view->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(view, &event);
}

QPoint CellPoint(const lyr::CScoreStructureDlg& dialog, int column, int row) {
    const lyr::RECT box = dialog.View()->Graph().ItemBox(column, row);
    return QPoint((box.left + box.right) / 2, (box.top + box.bottom) / 2);
}

void BM_StructureDragStep(benchmark::State& state) {
    lyr::CScoreStructureDlg dialog;
    Collect(dialog.m_collected);
    dialog.Create();
    dialog.ShowVoicesBox()->click();
    // A part half-way down, scrolled into the middle of the view.
    const lyr::StructureItem& part = *dialog.m_working.FindItemById(kParts, 150);
    // Puts the top of the part's row half a view height below the upper edge, leaving room for the
    // drag in both directions.
    dialog.View()->Graph().scroll = part.row * kRowHeight - dialog.View()->Graph().viewHeight / 2;
    dialog.View()->Redraw();
    Send(dialog, QEvent::MouseButtonPress, CellPoint(dialog, kParts, part.row), Qt::LeftButton);
    std::vector<double> times;
    int step = 1;
    for (auto _ : state) {
        // Looked up again before the clock starts, because the previous step may have changed the
        // part's row.
        const int row = dialog.m_working.FindItemById(kParts, 150)->row;
        const auto start = std::chrono::steady_clock::now();
        Send(dialog, QEvent::MouseMove, CellPoint(dialog, kParts, row + step), Qt::LeftButton);
        // constBits reads the pixels without detaching the image, so no copy is timed.
        benchmark::DoNotOptimize(dialog.View()->Picture().constBits());
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        times.push_back(ms);
        state.SetIterationTime(ms / 1000);
        // Alternating +1 and -1 aims each move back the other way, so the drag does not drift
        // through the arrangement.
        step = -step;
    }
    Send(dialog, QEvent::MouseButtonRelease, CellPoint(dialog, kParts, 0), Qt::NoButton);
    std::sort(times.begin(), times.end());
    // With 200 samples this is index 100, the upper of the two middle values. The fixed iteration
    // count keeps the vector from being empty here.
    state.counters["median_ms"] = times[times.size() / 2];
    state.counters["max_ms"] = times.back();
    state.counters["goal_ms"] = 16.0;
    state.counters["items"] = static_cast<double>(dialog.m_working.Items(kParts).size() + dialog.m_working.Items(kVoices).size());
}
BENCHMARK(BM_StructureDragStep)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);

}  // namespace

// The dialog is made of widgets, which need a QApplication rather than a QCoreApplication.
int main(int argc, char** argv) { return lyr::bench::RunQtBenchmarks<QApplication>(argc, argv); }
