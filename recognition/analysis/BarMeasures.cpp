/*
 * Finds the run of dark columns that may be a barline in a box's column profile and turns its
 * width into a class. The measuring functions share one path: a search outward from the centre
 * gives a first run, growth at a second threshold may widen it, and the width is compared with
 * multiples of the analysis unit u. They expect a profile already filled for the same box, whereas
 * the stepped-bar measure fills the buffer itself. Columns count from the box's left edge during
 * the search and become page columns when box.left is added.
 */
#include "recognition/analysis/BarMeasures.h"

#include <algorithm>
#include <cstdlib>

#include "recognition/analysis/BarlineBoxes.h"
#include "recognition/analysis/BarlineTables.h"

namespace lyr {

namespace {

int Count(std::span<const std::int16_t> profile, int from, int to, int atLeast) {
    int count = 0;
    for (int i = from; i < to; ++i) {
        if (ProfileAt(profile, to, i) >= atLeast) ++count;
    }
    return count;
}

// The core at longest − 2u in the middle half, grown at `threshold`.
bool FullHeightRuns(const CShortRect& box, int threshold, int core, std::span<const std::int16_t> profile,
                    ProfileRun& coreRun, ProfileRun& wide) {
    const int n = box.right - box.left;
    // Keeps the core near the middle: with 40 columns the probes cover 11 to 29, and a bar whose
    // core lies outside them is not found.
    if (!CentreSearch(profile, n, core, n - n / 4, n / 4, false, coreRun)) return false;
    wide = coreRun;
    GrowRun(profile, n, threshold, wide);
    return true;
}

}  // namespace

// Columns already in the run are not tested again, so growing at a higher threshold never shrinks
// it.
void GrowRun(std::span<const std::int16_t> profile, int n, int threshold, ProfileRun& run) {
    while (run.e > 0 && ProfileAt(profile, n, run.e - 1) >= threshold) --run.e;
    while (run.f < n && ProfileAt(profile, n, run.f) >= threshold) ++run.f;
}

bool CentreSearch(std::span<const std::int16_t> profile, int n, int threshold, int rightLimit, int leftLimit,
                  bool leftFirst, ProfileRun& run) {
    if (n <= 0) return false;
    const int c = n / 2;
    int found = -1;
    for (int r = c, l = c;; ++r, --l) {
        // Either probe reaching its limit ends the search for both, so a tight limit on one side
        // also shortens the other.
        if (r >= rightLimit || l < leftLimit) return false;
        const int first = leftFirst ? l : r;
        const int second = leftFirst ? r : l;
        if (ProfileAt(profile, n, first) >= threshold) {
            found = first;
            break;
        }
        if (ProfileAt(profile, n, second) >= threshold) {
            found = second;
            break;
        }
    }
    run = {found, found + 1};
    GrowRun(profile, n, threshold, run);
    return true;
}

int GrowSteppedBar(std::span<const std::int16_t> profile, int n, int plain, int limit, ProfileRun& run) {
    const int width = run.f - run.e;
    int full = 0;
    for (int c = run.e; c < run.f; ++c) full = std::max<int>(full, ProfileAt(profile, n, c));
    const int ink = full - plain;
    // Below 8 the eighth used as lower bound would round to 0, and columns with no more black than
    // a plain one would pass as part of the bar.
    if (width <= 0 || ink < 8) return width;
    // A column holds part of the bar when an eighth to seven eighths of the
    // bar's rows are black in it; fuller, it is a bar of its own.
    int sum = 0;
    const auto walk = [&](int from, int step) {
        int count = 0;
        for (int c = from; count < limit && c >= 0 && c < n; c += step, ++count) {
            const int v = ProfileAt(profile, n, c) - plain;
            if (v < ink / 8 || v > ink - ink / 8) break;
            sum += v;
        }
        return count;
    };
    const int left = walk(run.e - 1, -1);
    const int right = walk(run.f, 1);
    // With plain 20 and full 100, ink is 80 and a side column needs 10 to 70 above plain. Two
    // columns on each side at 40 sum to 160, equal to 2 * 80, so a run of 4 grows to 8 and the
    // answer is 6. Unequal sides, or a sum off by more than 20, leave the run alone.
    if (left == 0 || left != right || std::abs(sum - left * ink) > ink / 4) return width;
    run.e -= left;
    run.f += right;
    return width + left;
}

int SteppedBarExtent(const BarlineRecord& bar, int top, int bottom, int plain, std::span<std::int16_t> profile,
                     const AnalysisPage& runs, int& left, int& right) {
    const int u = AnalysisUnit();
    left = bar.m_nLeft;
    right = bar.m_nRight;
    // Widened by u on both sides so that the columns a step may occupy are in the profile.
    const CShortRect box = PageBox(left - u, top, right + u, bottom);
    const int n = box.right - box.left;
    if (right <= left || left < box.left || right > box.right || box.bottom <= box.top) return right - left;
    ColumnProfile(box, profile, runs);
    ProfileRun run{left - box.left, right - box.left};
    const int own = GrowSteppedBar(profile, n, plain, u, run);
    left = box.left + run.e;
    right = box.left + run.f;
    return own;
}

int MeasureStaveBar(const CShortRect& box, int threshold, int longest, int mean, std::int16_t& x,
                    std::int16_t& width, std::span<const std::int16_t> profile, bool noBarIsZero) {
    const int u = AnalysisUnit();
    const int n = box.right - box.left;
    const int height = box.bottom - box.top;
    x = width = 0;
    ProfileRun run;
    if (n <= 2) {
        // Too narrow to search: the centre column is the bar.
        run = {std::max(n / 2, 0), std::max(n / 2, 0) + 1};
        if (n > 0) GrowRun(profile, n, threshold, run);
    } else if (!CentreSearch(profile, n, threshold, n - 1, 0, false, run)) {
        return noBarIsZero ? 0 : kNoBarFound;
    }

    // A bar shorter than the stave among several dark columns: a cluster of stems.
    if (longest < (height >> 1) + 4 * u) {
        // With u = 4, height 200, longest 90 and mean 30, this counts columns of at least 34 and
        // the next line those of at least 88. More than 2 columns between the counts means stems
        // of differing lengths.
        const int a = Count(profile, 0, n, mean + u);
        const int b = Count(profile, 0, n, longest - (u >> 1));
        if (a - b > (u >> 1)) {
            x = static_cast<std::int16_t>(box.left + run.e);
            width = static_cast<std::int16_t>(a);
            return 0;
        }
    }

    int wide = threshold - (threshold >> 4);
    // At low resolution a threshold of 160 falls to 150 and then to 9, so even faint columns
    // touching the run add to its width.
    if (AnalysisDpi() <= 192) wide >>= 4;
    GrowRun(profile, n, wide, run);
    const int w = run.f - run.e;
    x = static_cast<std::int16_t>(box.left + run.e);
    width = static_cast<std::int16_t>(w);

    if (w < 2 * u) return kBarThin;
    if (w >= 4 * u) return 0;
    // With u = 4 and a width of 10, 8 nearly full columns make a thick bar; 5 differ from the
    // width by more than u and give 0.
    const int c = Count(profile, run.e, run.f, height - 3 * u);
    return std::abs(w - c) <= u && c > 2 * u - (u >> 1) ? kBarThick : 0;
}

int MeasureFullHeightBar(const CShortRect& box, int threshold, int longest, std::int16_t& x, std::int16_t& width,
                         std::span<const std::int16_t> profile) {
    const int u = AnalysisUnit();
    ProfileRun core, wide;
    if (!FullHeightRuns(box, threshold, longest - 2 * u, profile, core, wide)) return 0;
    x = static_cast<std::int16_t>(box.left + core.e);
    const int m = core.f - core.e;
    const int spread = wide.f - wide.e;
    // On this return x is already set, but width keeps the caller's value.
    if (spread - m >= u + (u >> 1)) return 0;  // the bar spreads at its foot
    // With u = 4, a core of 5 and a spread of 8 give 6, which is thin.
    const int w = (spread + m) >> 1;
    width = static_cast<std::int16_t>(w);
    if (w < 2 * u) return kBarThin;
    return w < 4 * u ? kBarThick : 0;
}

int MeasureGapBar(const CShortRect& box, int threshold, int reference, std::span<const std::int16_t> profile) {
    const int u = AnalysisUnit();
    ProfileRun core, wide;
    if (!FullHeightRuns(box, threshold, reference - 2 * u, profile, core, wide)) return 0;
    const int spread = wide.f - wide.e;
    if (spread - (core.f - core.e) >= u + u / 2) return 0;
    // The outer run alone decides here, so that same core of 5 and spread of 8 count as thick.
    if (spread < 2 * u) return kBarThin;
    return spread < 4 * u ? kBarThick : 0;
}

int MeasureCentreBar(const CShortRect& box, int threshold, std::int16_t& x, std::int16_t& width,
                     std::span<const std::int16_t> profile) {
    const int u = AnalysisUnit();
    const int n = box.right - box.left;
    ProfileRun run;
    if (!CentreSearch(profile, n, threshold, n, 0, true, run)) {
        x = static_cast<std::int16_t>((box.left + box.right) / 2);
        width = 0;
        return 0;
    }
    if (AnalysisDpi() <= 192) {
        threshold -= threshold >> 4;
        GrowRun(profile, n, threshold, run);
    }
    x = static_cast<std::int16_t>(box.left + run.e);
    width = static_cast<std::int16_t>(run.f - run.e);
    // With u = 4, widths up to 8 are thin, 9 to 20 thick and larger ones too wide; with u = 1 the
    // bounds are 4 and 11.
    const int g = u <= 1 ? 4 : 2 * u;
    if (width <= g) return kBarThin;
    if (width > std::max(u, 3) + 2 * g) return kBarTooWide;
    return kBarThick;
}

}  // namespace lyr
