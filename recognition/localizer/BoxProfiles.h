#pragma once
// Row and column black profiles of a page box written into the dispatcher's
// zone buffer, which the rest and vertical-run recognisers share. Boxes are
// left, top, right, bottom with right and bottom exclusive; a box side longer
// than the buffer is measured only as far as the buffer reaches.

#include <cstdint>
#include <span>

#include "platform/core/Geometry.h"
#include "recognition/notes/RunLookup.h"

namespace lyr {

struct BoxProfile {
    int count = 0;  // values written
    int min = 0;
    int max = 0;
    long sum = 0;
    int empty = 0;  // values of 0
};

BoxProfile RowProfileInto(const AnalysisPage& runs, std::span<std::int16_t> buffer, const RECT& box);
BoxProfile ColumnProfileInto(const AnalysisPage& runs, std::span<std::int16_t> buffer, const RECT& box);

// Black pixels of row y in [left, right).
int RowBlackIn(const AnalysisPage& runs, int y, int left, int right);
// The row run through (x, y) covers [left, right).
inline bool RunCovers(const PixelRun& run, int left, int right) { return run.start <= left && run.end >= right; }
// Row y is black over [left, right) (one run).
inline bool RowBlackOver(const AnalysisPage& runs, int y, int left, int right) {
    const PixelRun run = RowRunAt(runs, left, y);
    return !run.white && RunCovers(run, left, right);
}
// The column run through (x, y0) is white and reaches y1 (exclusive); false for y0 >= y1.
inline bool ColumnWhiteOver(const AnalysisPage& runs, int x, int y0, int y1) {
    if (y0 >= y1) return false;
    const PixelRun run = ColumnRunAt(runs, x, y0);
    return run.white && run.end >= y1;
}
// The first black run of row y at or right of x before `limit`; white when none.
PixelRun FirstBlackRunFrom(const AnalysisPage& runs, int x, int y, int limit);

}  // namespace lyr
