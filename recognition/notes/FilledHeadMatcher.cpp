// The filled-head matcher: a nearly solid box is a head at once; otherwise
// the shape is scored on its width, its domed profiles, its fill and its
// defects.

#include <algorithm>
#include <cstdlib>

#include "recognition/localizer/FuzzyScore.h"
#include "recognition/notes/RunLookup.h"
#include "recognition/notes/StaveMeasures.h"
#include "recognition/notes/StemStore.h"
#include "recognition/notes/ZoneProfiles.h"
#include "store/records/Rect16.h"

namespace lyr {
namespace {

const std::int16_t* Values(const std::uint16_t* buffer) { return reinterpret_cast<const std::int16_t*>(buffer); }

// Black pixels of every row of the box into the buffer; their sum.
long RowProfileSum(const AnalysisPage& runs, int left, int top, int right, int bottom, std::uint16_t* buffer) {
    if (right <= left || bottom <= top) return 0;
    CShortRect box;
    box.Set(left, top, right, bottom);
    int mean = 0;
    ZoneRowProfile(runs, box, buffer, mean);
    long sum = 0;
    for (int r = 0; r < bottom - top; ++r) sum += Values(buffer)[r];
    return sum;
}

// The column profile rises toward the middle from both edges.
int ColumnDome(const std::uint16_t* v, int width, int middle) {
    int sum = 0;
    for (int k = 1; k <= middle - 1; ++k) sum += (v[k] > v[k - 1]) - (v[k] < v[k - 1]);
    for (int k = width - 2; k >= middle; --k) sum += (v[k] > v[k + 1]) - (v[k] < v[k + 1]);
    return sum;
}

// The rows of the head, less its top and bottom, grow toward a reference
// row a little off the middle and shrink after it.
double RowDome(const AnalysisPage& runs, const RECT& head, bool leftOfStem, std::uint16_t* buffer) {
    const int height = head.bottom - head.top;
    const int cut = (height + 5) / 8;
    const int t = head.top + cut;
    const int b = head.bottom - 1 - cut;  // inclusive
    if (b - t < 2) return 0.0;
    RowProfileSum(runs, head.left, t, head.right, b + 1, buffer);
    const std::int16_t* rows = Values(buffer);
    const int c = (t + 1 + b) / 2;
    const int q = leftOfStem ? b - (b - t + 2) * 3 / 8 : t + (b - t + 2) * 3 / 8;
    int agree = 0, disagree = 0;
    for (int r = t + 1; r <= b - 1; ++r) {
        const int cur = rows[r - t], prev = rows[r - t - 1];
        if (cur == prev) continue;
        const bool expected = r < q ? cur > prev : cur < prev;
        if (expected) {
            ++agree;
        } else if ((r < c && r < q) || (r > c && r > q)) {
            ++disagree;
        }
    }
    return (agree - 2.0 * disagree + std::max(3 - disagree, 0)) / height;
}

// Strokes crossing the head (tall columns standing out of the box around it)
// and rows broken into several pieces.
int CountDefects(const RECT& head, const CStaveParams& params, std::uint16_t* buffer) {
    const int width = head.right - head.left;
    const int height = head.bottom - head.top;
    RECT wide{head.left - width / 8, head.top - height / 2, head.right + width / 8, head.bottom + height / 2};
    params.ClampRect(wide);
    int defects = 0;
    const int n = wide.right - wide.left;
    const int tallest = wide.bottom - wide.top;
    if (n > 0 && tallest > 0) {
        CShortRect box;
        box.Set(wide.left, wide.top, wide.right, wide.bottom);
        int mean = 0;
        ZoneColumnProfile(params.PageRuns(), box, buffer, mean);
        const std::int16_t* v = Values(buffer);
        const int tall = (7 * tallest + 4) / 8;
        const int from = (width + 2) / 4 + 1;
        for (int i = from; i < n - (width + 2) / 4; ++i) {
            if (v[i] < tall || (i > from && v[i - 1] >= tall)) continue;
            if (i < 2 || i + 1 >= n) continue;
            if ((v[i] + v[i + 1]) / 2.0 > (v[i - 2] + v[i - 1]) / 2.0 + height / 2.0) defects += 2;
        }
    }
    for (int y = head.top; y < head.bottom; ++y) {
        int whites = 0;
        for (int x = head.left; x < head.right;) {
            const PixelRun run = RowRunAt(params.PageRuns(), x, y);
            if (run.white) ++whites;
            x = std::max(run.end, x + 1);
        }
        if (whites >= 3) ++defects;
    }
    return defects;
}

// The black run through (x, y) of a row (or a column), joined across lone
// white pixels: on a scanned copy the noise leaves such specks inside a
// filled head, and a speck beside the stem cut the head's rows and columns
// there short.
PixelRun RunAcrossSpecks(const AnalysisPage& runs, int x, int y, bool row) {
    const auto at = [&](int along) { return row ? RowRunAt(runs, along, y) : ColumnRunAt(runs, x, along); };
    const auto speck = [&](int along) { return row ? LoneWhitePixel(runs, along, y) : LoneWhitePixel(runs, x, along); };
    PixelRun run = at(row ? x : y);
    if (run.white) return run;
    while (run.start >= 2 && speck(run.start - 1)) run.start = at(run.start - 2).start;
    while (speck(run.end)) run.end = at(run.end + 1).end;
    return run;
}

// Rows where the head does not reach the stem, and stem-side columns that
// are broken inside the head; a speck of noise in the head breaks neither.
int CountStemSideDefects(const RECT& head, bool leftOfStem, const CStaveParams& params) {
    const int width = head.right - head.left;
    const int height = head.bottom - head.top;
    const int probe = leftOfStem ? head.right - 1 - width / 4 : head.left + width / 4;
    int defects = 0;
    for (int y = head.top; y < head.bottom; ++y) {
        const PixelRun run = RunAcrossSpecks(params.PageRuns(), probe, y, true);
        if (run.white || (leftOfStem ? head.right - run.end > 1 : run.start > head.left + 2)) ++defects;
    }
    RECT wide{head.left, head.top - height / 2, head.right, head.bottom + height / 2};
    params.ClampRect(wide);
    const int middle = (wide.top + wide.bottom) / 2;
    const int margin = (height + 4) / 8;
    for (int i = 0; i <= width / 4; ++i) {
        const PixelRun run =
            RunAcrossSpecks(params.PageRuns(), leftOfStem ? head.right - 1 - i : head.left + i, middle, false);
        if (run.start - head.top > margin && head.bottom - run.end > margin) defects += 2;
    }
    return defects;
}

}  // namespace

int CLocNote::MatchFilledHead(const std::uint16_t* profile, CStaveParams& params) {
    const RECT head = m_rcHead;
    const int width = head.right - head.left;
    const int height = head.bottom - head.top;
    const int widthA = params.m_nHeadWidthA;
    const int staff = params.m_nStaffHeight;
    m_dScore = 0.0;
    if (width <= 1 || height <= 1 || widthA <= 1) return 0;

    long area = 0;
    for (int c = 1; c <= width - 3; ++c) area += profile[c];
    const double inner = static_cast<double>(width - 3) * height;
    if (area > 0.975 * inner) {
        m_dScore = 1.0;
        m_bBlack = 1;
        return 1;
    }
    if (area < inner / 2) return 0;
    if (width < 3 * height / 4 || width < staff / 6) return 0;

    const int divisor = width < staff / 4 ? staff / 4 + widthA - width - 1 : widthA;
    const int middle = (head.left + head.right) / 2 - head.left;
    long columns = 0;
    int counted = 0;
    for (int c = width / 4; c <= width - width / 4; ++c, ++counted) columns += profile[c];
    std::uint16_t* buffer = params.GetTransferBuffer(5);
    const int a = 2 * (height / 8);
    const int boxLeft = head.left + width / 4, boxRight = head.left + width - width / 4 + 1;
    const int boxTop = head.top + a, boxBottom = head.bottom - a - 1;
    const long boxArea = static_cast<long>(boxRight - boxLeft) * (boxBottom - boxTop);
    const double boxFill =
        boxArea > 0
            ? static_cast<double>(RowProfileSum(params.PageRuns(), boxLeft, boxTop, boxRight, boxBottom, buffer)) /
                  boxArea
            : 0.0;
    FuzzyRule rules[8] = {
        MakeFuzzyRule(1.15, 0.6, 0.75, 1.3, 1.55, divisor != 0 ? static_cast<double>(width) / divisor : 0.0),
        MakeFuzzyRule(1, -0.2, -0.15, 1.0, 1.0, static_cast<double>(ColumnDome(profile, width, middle)) / width),
        MakeFuzzyRule(1, -0.15, 0, 1.0, 1.0, RowDome(params.PageRuns(), head, m_bLeft != 0, buffer)),
        MakeFuzzyRule(0.5, 0.6, 0.8, 1.0, 1.0, counted > 0 ? static_cast<double>(columns) / counted / height : 0.0),
        MakeFuzzyRule(1.75, 0.91, 0.96, 1.0, 1.0, boxFill),
        MakeFuzzyRule(1, 0, 0, 2.5, 1.5, CountDefects(head, params, buffer)),
        MakeFuzzyRule(1.15, 0, 0, 0.425, 0.525,
                      static_cast<double>(CountStemSideDefects(head, m_bLeft != 0, params)) / height),
        {}};
    m_dScore = FuzzyTrapezoidScore(rules, 8);
    if (m_dScore <= 0.85) return 0;
    m_bBlack = 1;
    return 1;
}

}  // namespace lyr
