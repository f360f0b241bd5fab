/*
 * Measures how much black lies in each row or column of a page box, from the page's run records
 * and not from pixels. Both profile functions fill the front of a buffer the caller owns, then
 * reduce that part to its summary, so the next call on the same buffer overwrites the values. The
 * run search at the end stands apart and needs no buffer.
 */
#include "recognition/localizer/BoxProfiles.h"

#include <algorithm>

#include "recognition/analysis/AnalysisPage.h"
#include "recognition/analysis/RlePageImage.h"
#include "recognition/analysis/RunQueries.h"

namespace lyr {
namespace {

BoxProfile Finish(std::span<std::int16_t> values) {
    BoxProfile p;
    p.count = static_cast<int>(values.size());
    // No values leave every field at 0, so only count tells this from an all-white box.
    if (values.empty()) return p;
    p.min = p.max = values[0];
    for (std::int16_t v : values) {
        p.min = std::min<int>(p.min, v);
        p.max = std::max<int>(p.max, v);
        p.sum += v;
        if (v == 0) ++p.empty;
    }
    return p;
}

}  // namespace

int RowBlackIn(const AnalysisPage& runs, int y, int left, int right) {
    // Counted on the row's record at once, clipped to the page as a walk
    // over its runs is.
    const RlePageImage& image = runs.rowRuns;
    // With a page 100 wide, [-5, 120) is counted as [0, 100).
    left = std::max(left, 0);
    right = std::min<int>(right, image.m_page.width);
    if (right <= left) return 0;
    // Clamped before narrowing, as row 40000 would otherwise wrap to a negative row.
    const auto row = static_cast<std::int16_t>(std::clamp(y, -32768, 32767));
    return RunsBlackLength(static_cast<std::int16_t>(left), static_cast<std::int16_t>(right), RleRowRuns(row, image));
}

BoxProfile RowProfileInto(const AnalysisPage& runs, std::span<std::int16_t> buffer, const RECT& box) {
    // An inverted box gives 0 rows, not a huge span.
    const int rows = std::clamp<int>(box.bottom - box.top, 0, static_cast<int>(buffer.size()));
    for (int r = 0; r < rows; ++r)
        buffer[static_cast<std::size_t>(r)] =
            static_cast<std::int16_t>(RowBlackIn(runs, box.top + r, box.left, box.right));
    return Finish(buffer.first(static_cast<std::size_t>(rows)));
}

BoxProfile ColumnProfileInto(const AnalysisPage& runs, std::span<std::int16_t> buffer, const RECT& box) {
    const int columns = std::clamp<int>(box.right - box.left, 0, static_cast<int>(buffer.size()));
    for (int c = 0; c < columns; ++c)
        buffer[static_cast<std::size_t>(c)] =
            static_cast<std::int16_t>(std::max(0, ColumnBlackIn(runs, box.left + c, box.top, box.bottom)));
    return Finish(buffer.first(static_cast<std::size_t>(columns)));
}

PixelRun FirstBlackRunFrom(const AnalysisPage& runs, int x, int y, int limit) {
    while (x < limit) {
        const PixelRun run = RowRunAt(runs, x, y);
        if (!run.white) return run;
        // A run that does not reach past x would keep the loop here for ever.
        if (run.end <= x) break;
        x = run.end;
    }
    return PixelRun{limit, limit, true};
}

}  // namespace lyr
