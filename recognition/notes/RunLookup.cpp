/*
 * Wraps the run queries of the row and column images so that callers can work in plain ints. The
 * single-pixel tests combine the row run and the column run through one point, and the black count
 * works on a clipped stretch of one column.
 */
#include "recognition/notes/RunLookup.h"

#include <algorithm>
#include <cstdint>

#include "recognition/analysis/AnalysisPage.h"
#include "recognition/analysis/RlePageImage.h"
#include "recognition/analysis/RunQueries.h"

namespace lyr {
namespace {

// Clamping keeps a far-off coordinate far off; a bare cast would wrap 65546 round to 10, a column
// or row that may well be on the page.
std::int16_t Short(int v) { return static_cast<std::int16_t>(std::clamp(v, -32768, 32767)); }

}  // namespace

PixelRun RowRunAt(const AnalysisPage& runs, int x, int y) {
    // The query uses start both ways: it takes the position in and hands back the beginning of the
    // run that holds it.
    std::int16_t start = Short(x), end = 0;
    const int white = GetRowRun(runs.rowRuns, start, end, Short(y));
    return PixelRun{start, end, white != 0};
}

PixelRun ColumnRunAt(const AnalysisPage& runs, int x, int y) {
    std::int16_t start = Short(y), end = 0;
    const int white = GetColumnRunAny(runs.columnRuns, Short(x), start, end);
    return PixelRun{start, end, white != 0};
}

bool LoneBlackPixel(const AnalysisPage& runs, int x, int y) {
    const PixelRun row = RowRunAt(runs, x, y);
    return !row.white && row.Length() == 1 && ColumnRunAt(runs, x, y).Length() == 1;
}

bool LoneWhitePixel(const AnalysisPage& runs, int x, int y) {
    const PixelRun row = RowRunAt(runs, x, y);
    const PixelRun column = ColumnRunAt(runs, x, y);
    return row.white && column.white && row.Length() == 1 && column.Length() == 1;
}

int ColumnBlackIn(const AnalysisPage& runs, int x, int top, int bottom) {
    const RlePageImage& image = runs.columnRuns;
    top = std::max(top, 0);
    bottom = std::min<int>(bottom, image.m_page.height);
    // A stretch wholly off the page ends here, before the column's runs are looked up. Only rows
    // are clipped; x is merely clamped to 16 bits.
    if (bottom <= top) return 0;
    return RunsBlackLength(Short(top), Short(bottom), RleColumnRuns(Short(x), image));
}

}  // namespace lyr
