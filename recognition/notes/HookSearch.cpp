/*
 * Counts the hooks at a stem by two separate routes. CountHooks measures row by row how far black
 * reaches right of the stem, repairs that profile and hands it to FindHooks, which moves `scan`
 * down from peak to peak; a peak that falls off gently is traced row by row through the page's
 * runs, and the boxes of the accepted strokes are united. CountHooksHymnal traces nothing and
 * derives the number from the heights of dark bands beside the stem. Both leave `hooks` untouched
 * when they find none.
 */
#include "recognition/notes/HookSearch.h"

#include <algorithm>
#include <vector>

#include "recognition/localizer/MarkRuns.h"
#include "recognition/localizer/StaveParams.h"
#include "recognition/notes/ProfileShapes.h"
#include "recognition/notes/RunLookup.h"
#include "recognition/notes/StaveMeasures.h"

namespace lyr {

// `last` is inclusive, so `profile` needs last - first + 1 entries. A run starting right of
// `bound` is measured from its own start.
void HookEdgeProfile(const AnalysisPage& runs, int x, int first, int last, int bound, int* profile) {
    for (int y = first; y <= last; ++y) {
        const PixelRun run = RowRunAt(runs, x, y);
        profile[y - first] = run.white ? 0 : run.end - std::max(bound, run.start);
    }
}

int CountHooks(const RECT& stem, int up, RECT& hooks, CStaveParams& params) {
    const int count = stem.bottom - stem.top;
    if (count <= 1) return 0;
    std::vector<int> profile(static_cast<std::size_t>(count + 1));
    // The bound is the stem's own last column, so a bare stem row gives 1, not 0: with stem.right
    // 100, a run ending at 108 gives 108 - 99 = 9. The floors of 1 in the peak tests match this.
    HookEdgeProfile(params.PageRuns(), stem.right - 1, stem.top, stem.bottom, stem.right - 1, profile.data());
    RepairProfile(profile.data(), count, params.m_nStaffHeight / 5, true);
    return FindHooks(stem, up, hooks, params, profile.data());
}

int FindHooks(const RECT& stem, int up, RECT& hooks, const CStaveParams& params, const int* profile) {
    const int count = stem.bottom - stem.top;
    int scan = 0, found = 0;
    RECT all{};
    while (scan < count - 1 && found < kMostHooks) {
        // Built anew for each peak, because the trace overwrites the box even when it rejects the
        // stroke.
        RECT hook{stem.right, stem.top, count, 0};
        if (TestHookAtPeak(scan, count, hook, profile, params, stem.right - stem.left, up)) {
            all = found == 0 ? hook : RECT{std::min(all.left, hook.left), std::min(all.top, hook.top),
                                           std::max(all.right, hook.right), std::max(all.bottom, hook.bottom)};
            ++found;
        }
    }
    if (found > 0) hooks = all;
    return found;
}

// The climb passes over equal values, so a plateau yields its last row. A higher value met during
// the descent becomes the peak.
int FindProfilePeak(const int* p, int start, int& end) {
    if (start >= end) return -1;
    int a = start;
    while (a < end - 1 && p[a + 1] >= p[a]) ++a;
    int peak = a;
    int i = a + 1;
    while (i < end - 1) {
        if (p[i] > p[peak]) peak = i;
        // A renewed rise ends the peak only from a low dip. With a peak of 9 the limit is 9 / 3 +
        // 1 = 4: a dip to 5 before a 7 stays in the same peak, a dip to 4 ends it.
        if (!(p[i] >= p[i + 1] || (p[i] > p[peak] / 3 + 1 && p[i] > 1))) break;
        ++i;
    }
    end = i;
    return peak;
}

// Walks away from the side the trace will follow, until the profile rises or reaches half the
// peak. From 9, a step to 5 passes (a fall of 4, limit 4), but 5 to 2 fails (3, limit 2).
bool IsSteepPeak(int peak, int count, const int* p, int up) {
    const int step = up ? -1 : 1;
    const int low = std::max(p[peak] / 2, 1);
    for (int i = peak; 0 < i && i < count - 1;) {
        const int v = p[i];
        i += step;
        const int w = p[i];
        if (v - w > std::max(v / 2, 1)) return false;
        if (w > v || w <= low) return true;
    }
    return true;
}

bool TestHookAtPeak(int& scan, int count, RECT& hook, const int* profile, const CStaveParams& params, int stemWidth,
                    int up) {
    stemWidth = std::max(stemWidth, 1);
    const int before = scan;
    int end = count;
    const int peak = FindProfilePeak(profile, scan + 1, end);
    // Moved before any rejection, so that FindHooks gets past a failed peak too.
    scan = end;
    if (peak <= 0 || end == before + 1 || !IsSteepPeak(peak, count, profile, up)) return false;
    return TraceHookShape(hook, peak, profile[peak], stemWidth, params, up);
}

namespace {

// The length of the black column run holding (x, y) beyond y in direction dy.
int RunBeyond(const AnalysisPage& runs, int x, int y, int dy) {
    const PixelRun run = ColumnRunAt(runs, x, y);
    if (run.white) return 0;
    return dy > 0 ? run.end - 1 - y : y - run.start;
}

int Sign(int v) { return (v > 0) - (v < 0); }

}  // namespace

// Keeps a smoothed left edge `e`, width `b` and `middle` of the stroke, and looks in each next row
// for black near them. `trend` remembers the sideways drift, to steer through rows that cannot be
// measured.
bool TraceHookShape(RECT& hook, int peak, int peakValue, int stemWidth, const CStaveParams& params, int up) {
    const int h = params.m_nStaffHeight;
    const int lineStroke = LineStrokeOf(params);
    const int x0 = hook.left, top0 = hook.top, count = hook.right;
    const int dy = up ? 1 : -1;
    const int startWidth = peakValue;
    int y = top0 + peak, e = x0, b = peakValue, middle = x0 + b / 2, trend = 0;
    int length = 1, misses = 0, totalMisses = 0, extent = b;
    bool middleFirst = true;
    for (bool first = true;; first = false) {
        const int next = y + dy;
        if (first)
            middleFirst = RunBeyond(params.PageRuns(), e + b / 2, y, dy) >= RunBeyond(params.PageRuns(), e + b, y, dy);
        const int mid = first ? e + b / 2 : middle;
        const int probes[3] = {middleFirst ? mid : e + b, middleFirst ? e + b : mid, e};
        bool found = false;
        for (int k = 0; k < (first ? 2 : 3) && !found; ++k) {
            int x = probes[k];
            PixelRun run = RowRunAt(params.PageRuns(), x, next);
            if (run.white) {
                // A white probe moves to the black beside its white run, provided that lies
                // strictly inside the expected stroke.
                if (e < run.end + 1 && run.end + 1 < e + b) {
                    x = run.end + 1;
                } else if (e < run.start - 1 && run.start - 1 < e + b) {
                    x = run.start - 1;
                } else {
                    continue;
                }
                run = RowRunAt(params.PageRuns(), x, next);
                if (run.white) continue;
            }
            int s = run.start;
            const int t = run.end;
            bool touching = false;
            if (s < x0 + stemWidth / 2) {
                s = x0 + stemWidth / 2;
                touching = true;
            }
            if (t <= s) continue;
            found = true;
            // A run that reaches back to the stem or is too wide, as where a staff line crosses,
            // says nothing of the stroke's edges. The row is bridged on the old estimate, within a
            // budget of `lineStroke` misses for the whole trace.
            if (touching || t - s > startWidth + 1 || t - s > b + b / 2) {
                ++misses;
                if (lineStroke < totalMisses + misses) break;
                if (misses % 3 == 0) {
                    ++b;
                } else {
                    e += Sign(trend);
                }
            } else {
                // The new row weighs three quarters: e = 100 and s = 104 give 103.
                e = (e + 3 * s) / 4;
                const int newMiddle = (3 * (t - s) + b) / 8 + e;
                trend = trend / 2 + newMiddle - middle;
                middle = newMiddle;
                // Bridged rows count only once a good row follows, so misses at the stroke's end
                // never lengthen it.
                length += misses + 1;
                totalMisses += misses;
                misses = 0;
                b = (3 * (t - s) + b) / 4;
                extent = std::max(extent, t - x0);
            }
        }
        if (!found || (misses > 0 && lineStroke < totalMisses + misses)) break;
        y = next;
    }
    const int top = up ? top0 + peak : top0 + peak - length;
    const int bottom = up ? top0 + peak + length : top0 + peak;
    hook = RECT{x0, top, x0 + extent, bottom};
    // With h = 40 the stroke must be longer than 8 rows, reach at least 5 columns and stay within
    // 10 rows of the stem's ends.
    return length > h / 5 && top >= top0 - h / 4 && bottom <= top0 + count + h / 4 && totalMisses <= length / 2 &&
           extent >= h / 8;
}

int CountHooksHymnal(const RECT& stem, int up, RECT& hooks, CStaveParams& params) {
    const int h = params.m_nStaffHeight, wh = params.m_nHeadWidthA;
    const int first = up ? stem.top : stem.top + h / 4;
    const int last = up ? stem.bottom - h / 4 : stem.bottom;  // exclusive
    // Below 4, h / 4 would be zero and the division further down would fail.
    if (last <= first || wh <= 0 || h < 4) return 0;
    const std::vector<int> rows =
        RowProfileOf(params.PageRuns(), RECT{stem.right, first, stem.right + wh - 1, last - 1});
    const int n = static_cast<int>(rows.size());
    int total = 0;
    bool any = false;
    for (int i = 0; i < n;) {
        // A band must start above the threshold but goes on at it, so the inner loop takes at
        // least one row and `i` advances.
        if (rows[static_cast<std::size_t>(i)] <= wh / 3) {
            ++i;
            continue;
        }
        int j = i, black = 0;
        while (j < n && rows[static_cast<std::size_t>(j)] >= wh / 3) black += rows[static_cast<std::size_t>(j++)];
        const int length = j - i;
        // Bands filled beyond three quarters are too solid for hooks and add nothing.
        if (length > h / 8 && black <= length * wh * 3 / 4) {
            // One band may hold several hooks, one per quarter of h, rounded: with h = 40, 12 rows
            // give 17 / 10 = 1 and 15 rows give 2.
            total += (length + h / 8) / (h / 4);
            const RECT band{stem.right, first + i, stem.right + wh, first + j};
            hooks = any ? RECT{std::min(hooks.left, band.left), std::min(hooks.top, band.top),
                               std::max(hooks.right, band.right), std::max(hooks.bottom, band.bottom)}
                        : band;
            any = true;
        }
        i = j;
    }
    return total;
}

}  // namespace lyr
