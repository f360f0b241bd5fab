/*
 * Answers questions about ink in a page box from the page's pixel runs instead of single pixels.
 * The white tests need one run lookup, while the profiles walk from run to run and clip each to
 * the box. Run ends are exclusive and box edges inclusive, which is why the box edge gets one
 * added before the two are compared.
 */
#include "recognition/localizer/MarkRuns.h"

#include <algorithm>

#include "recognition/analysis/PageStaveTable.h"

namespace lyr {

bool ColumnWhite(const AnalysisPage& runs, int x, int top, int bottom) {
    const PixelRun run = ColumnRunAt(runs, x, top);
    // One run covers the whole stretch only when it ends past `bottom`; an end equal to `bottom`
    // means that pixel is already black.
    return run.white && run.start <= top && run.end > bottom;
}

bool RowWhite(const AnalysisPage& runs, int y, int left, int right) {
    const PixelRun run = RowRunAt(runs, left, y);
    return run.white && run.start <= left && run.end > right;
}

std::vector<int> RowProfileOf(const AnalysisPage& runs, const RECT& box) {
    std::vector<int> p;
    for (int y = box.top; y <= box.bottom; ++y) {
        int ink = 0;
        for (int x = box.left; x <= box.right;) {
            const PixelRun run = RowRunAt(runs, x, y);
            const int end = std::min(run.end, box.right + 1);
            // A run that does not move x forward would loop for ever, so the row keeps the ink
            // counted so far.
            if (end <= x) break;
            if (!run.white) ink += end - x;
            x = end;
        }
        p.push_back(ink);
    }
    return p;
}

std::vector<int> ColumnProfileOf(const AnalysisPage& runs, const RECT& box) {
    std::vector<int> p;
    for (int x = box.left; x <= box.right; ++x) {
        int ink = 0;
        for (int y = box.top; y <= box.bottom;) {
            const PixelRun run = ColumnRunAt(runs, x, y);
            const int end = std::min(run.end, box.bottom + 1);
            if (end <= y) break;
            // For rows 10 to 19 a black run from 15 to 30 is cut at 20 and adds 5.
            if (!run.white) ink += end - y;
            y = end;
        }
        p.push_back(ink);
    }
    return p;
}

void StaveTopBottomAt(const PageStaveEntry& stave, int x, int& top, int& bottom) {
    StaveSample lines;
    lines.m_nX = x;
    StaveLinesAtX(lines, stave);
    top = lines.m_aY[0];
    bottom = lines.m_aY[4];
}

}  // namespace lyr
