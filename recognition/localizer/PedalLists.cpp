// The two pedal signs: the wide "Ped." sign and the compact sign, tested
// like the dynamics by size gates, the moment distance and shape checks.

#include <algorithm>
#include <vector>

#include "recognition/analysis/PageStaveTable.h"
#include "recognition/localizer/DynamicsLists.h"
#include "recognition/localizer/MarkRuns.h"

namespace lyr {

CSignList::CSignList(int toolId, std::array<int, 6> references, int maxDistance) {
    m_nToolId = toolId;
    m_aReferences = references;
    m_nMaxDistance = maxDistance;
}

CPedalRecognizer::CPedalRecognizer() : CSignList(16532, {278, 167, 25, 13, 0, 5}, 45) {}
CPedalRecognizerAlt::CPedalRecognizerAlt() : CSignList(16533, {227, 8, 5, 2, 0, 0}, 35) {}

// Answers the moment distance when the box passes all the checks, -1 at the first that fails. At a
// spacing of 20 the size gates admit widths of 58 to 76 and heights of 32.4 to 46.
int CPedalRecognizer::Test(const AnalysisPage& runs, const RECT& box, int stave, CDynamicsRecognizer& recognizer) {
    const double s = Spacing(stave);
    const int w = box.right - box.left, h = box.bottom - box.top;
    if (w < 2.9 * s || w > 3.8 * s || h < 1.62 * s || h > 2.3 * s) return -1;
    const int d = Distance(m_aReferences, recognizer);
    if (d < 0 || !m_pStaves) return -1;
    const int x = (box.left + box.right) / 2;
    int firstTop = 0, bottom5 = 0, ownTop = 0;
    StaveTopBottomAt(m_pStaves->m_aEntries[0], x, firstTop, bottom5);
    StaveTopBottomAt(m_pStaves->m_aEntries[stave], x, ownTop, bottom5);
    // Rows count downward, so this drops a box that lies wholly above the page's first staff or
    // above its own staff, measured at the box's middle column.
    if (box.bottom < firstTop || box.bottom < ownTop) return -1;

    const std::vector<int> rows = RowProfileOf(runs, box);
    const int n = *std::max_element(rows.begin(), rows.end());
    // At a spacing of 20 the fullest row needs a count of at least 29.
    if (n < 1.6 * s - 3) return -1;
    // The bottom quarter of the box must hold a row within 3 of the fullest one.
    bool fullRow = false;
    for (int r = static_cast<int>(0.75 * h); r < h && r < static_cast<int>(rows.size()); ++r)
        fullRow = fullRow || rows[static_cast<std::size_t>(r)] >= n - 3;
    if (!fullRow) return -1;

    const std::vector<int> columns = ColumnProfileOf(runs, box);
    const int t = *std::max_element(columns.begin(), columns.end());
    // A column as tall as the tallest must stand in the left third.
    bool tallLeft = false;
    for (int c = 0; c < w / 3.0 && c < static_cast<int>(columns.size()); ++c)
        tallLeft = tallLeft || columns[static_cast<std::size_t>(c)] == t;
    if (!tallLeft) return -1;

    // Boxes without an empty column skip this. A second empty stretch rejects the box unless a
    // column of the full count t lies between the two. Columns may reach 0.9 of the height at
    // first; once an empty one follows a tallest column, the limit drops to half a spacing for the
    // rest.
    if (std::find(columns.begin(), columns.end(), 0) != columns.end()) {
        int limit = static_cast<int>(0.9 * h), stretches = 0, reference = -1;
        bool inGap = false;
        for (int c = 0; c < static_cast<int>(columns.size()); ++c) {
            const int v = columns[static_cast<std::size_t>(c)];
            if (v == t) {
                stretches = 0;
                reference = c;
            }
            if (v == 0) {
                if (!inGap && ++stretches > 1) return -1;
                inGap = true;
                if (reference >= 0 && c > reference) limit = static_cast<int>(0.5 * s);
                continue;
            }
            inGap = false;
            if (v > limit) return -1;
        }
    }

    // Looks from a third of the way down for the first row that is white from the left edge past
    // the middle. Such a row may only lie in the lowest 0.2 spacing, 4 rows at a spacing of 20.
    const int middle = (box.left + box.right) / 2;
    for (int y = box.top + h / 3; y <= box.bottom; ++y) {
        const PixelRun r = RowRunAt(runs, box.left, y);
        if (r.white && r.end > middle) {
            if (box.bottom - y > 0.2 * s) return -1;
            break;
        }
    }
    return d;
}

// Unlike the wide sign, this one has no upper size gate; the ink share and the run checks below
// limit it instead.
int CPedalRecognizerAlt::Test(const AnalysisPage& runs, const RECT& box, int stave, CDynamicsRecognizer& recognizer) {
    const double s = Spacing(stave);
    const int w = box.right - box.left, h = box.bottom - box.top;
    if (w < 0.7 * s || h < 0.7 * s) return -1;
    const int d = Distance(m_aReferences, recognizer);
    if (d < 0 || !m_pStaves) return -1;
    if (recognizer.InkCount() < 0.4 * w * h) return -1;
    int firstTop = 0, firstBottom = 0;
    StaveTopBottomAt(m_pStaves->m_aEntries[0], (box.left + box.right) / 2, firstTop, firstBottom);
    if (box.bottom < firstTop) return -1;
    // A single empty row, or one whose count reaches the box's width, rejects the box.
    for (int r : RowProfileOf(runs, box))
        if (r == 0 || r >= w) return -1;
    const int centre = (box.top + box.bottom) / 2;
    // Takes the black run at the left of the centre row, stepping over one white run. Columns
    // through it may be at most two spacings tall, which drops ink joined to a long vertical
    // stroke.
    PixelRun run = RowRunAt(runs, box.left, centre);
    if (run.white) run = RowRunAt(runs, run.end, centre);
    if (run.white) return -1;
    for (int x = std::max(run.start, static_cast<int>(box.left)); x < run.end && x <= box.right; ++x) {
        const PixelRun column = ColumnRunAt(runs, x, centre);
        if (column.end - column.start > 2 * s) return -1;
    }
    return d;
}

}  // namespace lyr
