// The digit 3 of a triplet: a figure of three horizontal strokes, open on
// the left between them, with no vertical stroke through it.

#include <algorithm>
#include <vector>

#include "recognition/analysis/PageStaveTable.h"
#include "recognition/analysis/RlePageImage.h"
#include "recognition/localizer/CurveFinder.h"
#include "recognition/notes/RunLookup.h"

namespace lyr {
namespace {

int RowBlack(const AnalysisPage& runs, int y, int left, int right) {
    int black = 0;
    for (int x = left; x < right;) {
        const PixelRun run = RowRunAt(runs, x, y);
        if (run.end <= x) break;
        if (!run.white) black += std::min(run.end, right) - std::max(run.start, left);
        x = run.end;
    }
    return black;
}

int ColumnBlack(const AnalysisPage& runs, int x, int top, int bottom) { return ColumnBlackIn(runs, x, top, bottom); }

// A row holding a staff line: a run far wider than the region or across it.
bool LineRow(const AnalysisPage& runs, int y, int left, int right) {
    for (int x = left; x < right;) {
        const PixelRun run = RowRunAt(runs, x, y);
        if (run.end <= x) break;
        if (!run.white && (2 * run.Length() > 3 * (right - left) || (run.start <= left && run.end >= right)))
            return true;
        x = run.end;
    }
    return false;
}

// The black a column between rows top and bottom holds of the staff's
// lines at x: a line's share of a plain staff column for each line there.
int StaffLinesBlack(const CStaveParams& params, int x, int top, int bottom) {
    const int first = params.TopLineAt(x), height = params.BottomLineAt(x) - first;
    int lines = 0;
    for (int i = 0; i < 5; ++i) {
        const int y = first + i * height / 4;
        if (y >= top && y < bottom) ++lines;
    }
    return lines * params.m_pStave->m_nPlainColumnBlack / 5;
}

// Whether every run of ink in row y between left and right touches ink in
// the row below it, diagonally included.
bool InkRestsOnRowBelow(const AnalysisPage& runs, int y, int left, int right) {
    for (int x = left; x < right;) {
        const PixelRun run = RowRunAt(runs, x, y);
        if (run.end <= x) break;
        if (!run.white && RowBlack(runs, y + 1, std::max(run.start - 1, left), std::min(run.end + 1, right)) == 0)
            return false;
        x = run.end;
    }
    return true;
}

}  // namespace

int CCurveFinder::FindTupletNumber(const AnalysisPage& runs, const RECT& region, int side, const CStaveParams* params,
                                   bool strict, RECT* figureOut) {
    const int pageHeight = runs.rowRuns.m_page.height;
    const int pageWidth = runs.rowRuns.m_page.width;
    RECT r = region;
    r.left = std::max<int>(r.left, 0);
    r.top = std::max<int>(r.top, 0);
    r.right = std::min<int>(r.right, pageWidth);
    r.bottom = std::min<int>(r.bottom, pageHeight);
    const int width = r.right - r.left;
    if (width <= 0 || r.bottom <= r.top) return 0;

    // 1. The figure's rows.
    int top = r.top, bottom = r.bottom, firstBlack = -1;
    for (int y = r.top; y < r.bottom; ++y) {
        if (RowBlack(runs, y, r.left, r.right) > 0) {
            firstBlack = y;
            break;
        }
        top = y + 1;
    }
    if (firstBlack < 0) return 0;
    const int lowerHalf = (r.top + r.bottom) / 2;
    for (int y = std::max(firstBlack + 1, lowerHalf); y < r.bottom; ++y)
        if (RowBlack(runs, y, r.left, r.right) == 0) {
            bottom = y;
            break;
        }
    const auto partial = [&](int y) {
        if (y < 0 || y >= pageHeight) return false;
        const int black = RowBlack(runs, y, r.left, r.right);
        return black > 0 && black < width;
    };
    while (partial(top - 1)) --top;
    while (partial(bottom)) ++bottom;

    // 2. Cut free of a staff line.
    if (params && params->m_pStave) {
        const int near = params->m_pStave->m_nPlainColumnBlack / 5 + 2;
        const int xm = (r.left + r.right) / 2;
        if (side == 1 && std::abs(top - params->BottomLineAt(xm)) <= near)
            while (top < bottom && LineRow(runs, top, r.left, r.right)) ++top;
        if (side == 0 && std::abs(bottom - 1 - params->TopLineAt(xm)) <= near)
            while (bottom > top && LineRow(runs, bottom - 1, r.left, r.right)) --bottom;
        if (bottom - top < params->m_pStave->m_nSpacing) return 0;
    }
    if (bottom <= top) return 0;

    // 3. Columns trimmed. A figure inside the staff has its lines running
    // through it: a column holding no more than their black is blank.
    const int lineBlack = params && params->m_pStave ? StaffLinesBlack(*params, (r.left + r.right) / 2, top, bottom) : 0;
    const auto inked = [&](int x) { return ColumnBlack(runs, x, top, bottom) > 2 + lineBlack; };
    int left = r.left, right = r.right;
    while (left < right && !inked(left)) ++left;
    const bool leftTrimmed = left > r.left;
    int last = right - 1;
    while (last >= left && !inked(last)) --last;
    const bool rightTrimmed = last < right - 1;
    if (rightTrimmed) right = last + 2;
    if (left >= right) return 0;
    if (strict && rightTrimmed && !leftTrimmed) {
        for (int n = last + 1 - r.left + 1; n > 0 && left > 0 && inked(left - 1); --n) --left;
    } else if (strict && leftTrimmed && !rightTrimmed) {
        for (int n = left - r.left; n > 0 && right + 1 < pageWidth && inked(right + 1); --n) ++right;
    }

    // 4. Size, against the staff's units when they are known.
    const int figureWidth = right - left, height = bottom - top;
    const int d = params && params->m_pStave ? params->m_pStave->m_nSpacing : height;
    if (params) {
        const int w = params->m_nHeadWidthB;
        if (2 * figureWidth <= w || figureWidth > 2 * w || height > 3 * d) return 0;
    }

    // 5. Three strokes.
    std::vector<int> rows(static_cast<std::size_t>(height));
    for (int y = top; y < bottom; ++y) rows[static_cast<std::size_t>(y - top)] = RowBlack(runs, y, left, right);
    const double thresholds[3] = {0.3 * figureWidth, 0.2 * figureWidth, 0.4 * figureWidth};
    const int spacing = static_cast<int>(0.3 * height);
    int strokes[3] = {};
    int found = 0;
    for (int i = 1; i + 1 < height; ++i) {
        const int v = rows[static_cast<std::size_t>(i)];
        if (v < rows[static_cast<std::size_t>(i - 1)] || v < rows[static_cast<std::size_t>(i + 1)]) continue;
        const double need = thresholds[std::min(found, 2)];
        if (v <= need || (found > 0 && i - strokes[found - 1] < spacing)) continue;
        if (found == 3) return 0;
        strokes[found++] = i;
    }
    if (found != 3) return 0;
    // 6. The top stroke starts at the figure's top. A thin or rounded top
    // stroke is widest in its second row, so a peak there counts against
    // the figure only when the first row's ink stands apart from it, or
    // when the middle stroke spans the figure: a 3's middle stroke is the
    // cusp of its two bowls, short of the left side, where a staff line over
    // a beam gives a middle stroke as wide as the figure.
    if (height > 2 && rows[1] > rows[0] && rows[1] > rows[2] &&
        (!InkRestsOnRowBelow(runs, top, left, right) || rows[static_cast<std::size_t>(strokes[1])] >= figureWidth))
        return 0;
    // 7. Open on the left between the strokes.
    const auto openLeft = [&](int from, int to) {
        for (int i = from + 1; i < to; ++i) {
            const PixelRun run = RowRunAt(runs, left, top + i);
            if (run.white && 10 * (run.end - left) >= 3 * figureWidth) return true;
        }
        return false;
    };
    if (!openLeft(strokes[0], strokes[1]) || !openLeft(strokes[1], strokes[2])) return 0;
    // 8. No vertical stroke through it.
    std::vector<int> columns(static_cast<std::size_t>(figureWidth));
    for (int x = left; x < right; ++x) columns[static_cast<std::size_t>(x - left)] = ColumnBlack(runs, x, top, bottom);
    for (int i = 1; i + 1 < figureWidth; ++i) {
        const int v = columns[static_cast<std::size_t>(i)];
        if (v - columns[static_cast<std::size_t>(i - 1)] > d || v - columns[static_cast<std::size_t>(i + 1)] > d)
            return 0;
    }
    if (figureOut) *figureOut = RECT{left, top, right, bottom};
    return 1;
}

}  // namespace lyr
