/*
 * Turns a candidate box into the measurements that clef matching works on: row and column ink
 * counts, rounded means, staff-space interiors and marks for staff-line rows. Profiles are filled
 * from the page's run images, and ClefScratch splits one buffer so that several can be held at
 * once. Line positions are those of the current staff, so that must be the staff the box lies on.
 */
#include "recognition/notes/ClefShapes.h"

#include <algorithm>

#include "recognition/analysis/AnalysisPage.h"
#include "recognition/analysis/PageHeader.h"
#include "recognition/analysis/PageStaveTable.h"
#include "recognition/analysis/RectProfiles.h"
#include "recognition/analysis/RlePageImage.h"

namespace lyr {
namespace {

int Side(const PageHeader& page) { return std::max<int>(page.width, page.height); }

int TakeProfile(const AnalysisPage& runs, const CShortRect& box, std::span<std::int16_t> out, int length, bool rows,
                int* minimum) {
    length = std::max(0, std::min<int>(length, static_cast<int>(out.size())));
    // Clearing first leaves zeros wherever the profile call writes nothing. The length is limited
    // to `out`, so the answer can be smaller than the box.
    std::fill_n(out.begin(), length, std::int16_t{0});
    std::int16_t lo = 0, hi = 0, mean = 0;
    if (rows) {
        RectRowProfile(box, lo, hi, mean, out, runs.rowRuns);
    } else {
        RectColumnProfile(box, lo, hi, mean, out, runs.columnRuns);
    }
    if (minimum) *minimum = lo;
    return length;
}

}  // namespace

std::span<std::int16_t> ClefScratch(std::span<std::int16_t> buffer, int i) {
    const std::size_t quarter = std::min<std::size_t>(buffer.size() / 4, Side(AnalysisPageHeader()));
    return buffer.subspan(quarter * static_cast<std::size_t>(i), quarter);
}

int ClefRowProfile(const AnalysisPage& runs, const CShortRect& box, std::span<std::int16_t> out) {
    return TakeProfile(runs, box, out, box.bottom - box.top, true, nullptr);
}

int ClefColumnProfile(const AnalysisPage& runs, const CShortRect& box, std::span<std::int16_t> out, int* minimum) {
    return TakeProfile(runs, box, out, box.right - box.left, false, minimum);
}

int RoundedMean(std::span<const std::int16_t> values, int from, int to) {
    from = std::max(from, 0);
    to = std::min(to, static_cast<int>(values.size()));
    const int n = to - from;
    if (n <= 0) return 0;
    int sum = 0;
    for (int i = from; i < to; ++i) sum += values[static_cast<std::size_t>(i)];
    // Adding n / 2 rounds to nearest: 3 and 4 give (7 + 1) / 2 = 4.
    return (sum + n / 2) / n;
}

ClefSpaces ClefSpaceInteriors(const CShortRect& box) {
    StaveSample left{}, right{};
    left.m_nX = box.left;
    right.m_nX = box.right - 1;
    CurrentStaveLinesAtX(left);
    CurrentStaveLinesAtX(right);
    const int u = EmfPageScale().snapDistance;
    ClefSpaces spaces;
    for (int k = 0; k < 4; ++k) {
        const int above = (left.m_aY[k] + right.m_aY[k]) / 2;
        const int below = (left.m_aY[k + 1] + right.m_aY[k + 1]) / 2;
        // With lines at 100 and 110, u = 1 and a box from 95 to beyond 110, the space runs from
        // row 6 to row 14. A space outside the box gets a bottom smaller than its top and has to
        // be read as empty.
        spaces.top[static_cast<std::size_t>(k)] = std::max<int>(box.top, above + u) - box.top;
        spaces.bottom[static_cast<std::size_t>(k)] = std::min<int>(box.bottom - 1, below - u) - box.top;
    }
    return spaces;
}

void MarkStaffLineRows(std::span<const std::int16_t> counts, int rows, int lineCount, bool inkBefore,
                       std::span<std::int16_t> marks) {
    constexpr std::int16_t kLine = 1, kAfter = 2, kBefore = 3;
    rows = std::min({rows, static_cast<int>(counts.size()), static_cast<int>(marks.size())});
    auto mark = [&](int r) -> std::int16_t& { return marks[static_cast<std::size_t>(r)]; };
    for (int r = 0; r < rows; ++r) mark(r) = counts[static_cast<std::size_t>(r)] >= lineCount ? kLine : 0;
    for (int r = 0; r < rows; ++r) {
        if (mark(r) != kLine || (r > 0 && mark(r - 1) == kLine)) continue;
        int end = r;
        while (end < rows && mark(end) == kLine) ++end;
        const int before = r - 1;
        // With a line count of 8, the counts 1 9 9 1 1 9 give the marks 3 1 1 2 0 1. The row
        // before the second run stays free because the row above it already closes the first run.
        if (before >= 0 && mark(before) == 0 &&
            (!inkBefore || counts[static_cast<std::size_t>(before)] > 0) &&
            !(before > 0 && mark(before - 1) == kAfter)) {
            mark(before) = kBefore;
        }
        if (end < rows) mark(end) = kAfter;
        r = end;
    }
}

}  // namespace lyr
