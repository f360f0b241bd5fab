/*
 * Four searches score pixels by how far their black run reaches past a starting row or column, and
 * return the best position in a range. The two column searches share one scanner and the two row
 * searches another, the entry points choosing only the direction. White pixels and overlong runs
 * score zero instead of being skipped, so some position is returned even where there is no ink.
 */
#include "recognition/notes/MarkSearches.h"

#include <algorithm>

#include "recognition/notes/RunLookup.h"

namespace lyr {
namespace {

// The depth of column x's black run through row y beyond that row.
int DepthAt(const AnalysisPage& runs, int x, int y, int limit, bool below) {
    const PixelRun run = ColumnRunAt(runs, x, y);
    if (run.white || run.Length() >= limit) return 0;
    // Run ends are exclusive, so the downward depth counts row y itself and the upward one does
    // not: a run from 10 to 20 with y = 12 gives 8 below and 2 above.
    return below ? run.end - std::max(run.start, y) : std::min(run.end, y) - run.start;
}

int ReachAt(const AnalysisPage& runs, int x, int y, int limit, bool right) {
    const PixelRun run = RowRunAt(runs, x, y);
    if (run.white || run.Length() >= limit) return 0;
    return right ? run.end - std::max(run.start, x) : std::min(run.end, x) - run.start;
}

int DeepestColumn(const AnalysisPage& runs, int x0, int x1, int y, int mode, int limit, bool below) {
    if (mode == 0) {
        // Both end columns stay untried: x0 = 10 and x1 = 16 give h = 3 and m = 13, so columns 11
        // to 15 compete.
        const int h = (x1 - x0) / 2;
        if (h <= 0) return x0;
        const int m = (x0 + x1) / 2;
        int best = x0, depth = 0;
        const auto consider = [&](int x) {
            const int d = DepthAt(runs, x, y, limit, below);
            if (d > depth) {
                depth = d;
                best = x;
            }
        };
        consider(m);
        for (int k = 1; k < h; ++k) {
            consider(m - k);
            consider(m + k);
        }
        return best;
    }
    // Starting at -1 lets a depth of zero win, so mode 1 returns x1 when no column has ink.
    int best = x0, depth = -1;
    for (int x = x0; x <= x1; ++x) {
        const int d = DepthAt(runs, x, y, limit, below);
        if (d > depth || (mode > 0 && d == depth)) {
            depth = d;
            best = x;
        }
    }
    return best;
}

int FarthestRow(const AnalysisPage& runs, int x, int y0, int y1, int mode, int limit, bool right) {
    int best = y0, reach = -1;
    for (int y = y0; y <= y1; ++y) {
        const int r = ReachAt(runs, x, y, limit, right);
        if (r > reach || (mode == 1 && r == reach)) {
            reach = r;
            best = y;
        }
    }
    return best;
}

}  // namespace

int ColumnOfDeepestBelow(const AnalysisPage& runs, int x0, int x1, int y, int mode, int limit) {
    return DeepestColumn(runs, x0, x1, y, mode, limit, true);
}
int ColumnOfDeepestAbove(const AnalysisPage& runs, int x0, int x1, int y, int mode, int limit) {
    return DeepestColumn(runs, x0, x1, y, mode, limit, false);
}
int RowOfFarthestRight(const AnalysisPage& runs, int x, int y0, int y1, int mode, int limit) {
    return FarthestRow(runs, x, y0, y1, mode, limit, true);
}
int RowOfFarthestLeft(const AnalysisPage& runs, int x, int y0, int y1, int mode, int limit) {
    return FarthestRow(runs, x, y0, y1, mode, limit, false);
}

}  // namespace lyr
