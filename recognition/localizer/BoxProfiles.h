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

BoxProfile RowProfileInto(std::span<std::int16_t> buffer, const RECT& box);
BoxProfile ColumnProfileInto(std::span<std::int16_t> buffer, const RECT& box);

// Black pixels of row y in [left, right).
int RowBlackIn(int y, int left, int right);
// The row run through (x, y) covers [left, right).
inline bool RunCovers(const PixelRun& run, int left, int right) { return run.start <= left && run.end >= right; }
// Row y is black over [left, right) (one run).
inline bool RowBlackOver(int y, int left, int right) {
    const PixelRun run = RowRunAt(left, y);
    return !run.white && RunCovers(run, left, right);
}
// The column run through (x, y0) is white and reaches y1 (exclusive); false for y0 >= y1.
inline bool ColumnWhiteOver(int x, int y0, int y1) {
    if (y0 >= y1) return false;
    const PixelRun run = ColumnRunAt(x, y0);
    return run.white && run.end >= y1;
}
// The first black run of row y at or right of x before `limit`; white when none.
PixelRun FirstBlackRunFrom(int x, int y, int limit);

}  // namespace lyr
