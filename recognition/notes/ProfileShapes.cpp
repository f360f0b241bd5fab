/*
 * Repairs and measures integer profiles in which -1 marks a missing value. The repair works in
 * place: it can first discard implausible values, then bridges the gaps by interpolation. The
 * measuring functions only read the array and return an index or a difference, while the last
 * function takes its edges from the page's runs instead of a profile.
 */
#include "recognition/notes/ProfileShapes.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "recognition/notes/RunLookup.h"

namespace lyr {
namespace {

void DropValues(int* p, int count, int maximum) {
    for (int i = 0; i < count; ++i) {
        if (p[i] > maximum) p[i] = -1;
        // The value after a jump is dropped and stepped over, so the next comparison starts beyond
        // it: 10, 20, 11 becomes 10, -1, 11.
        if (i < count - 1 && std::abs(p[i + 1] - p[i]) > 5) {
            p[i + 1] = -1;
            ++i;
        }
    }
    // A value beside a gap whose other neighbour is missing or much smaller goes too.
    auto lone = [&](int i, int other) { return p[other] == -1 || 2 * p[i] > 3 * p[other]; };
    // A value dropped here counts as missing for the next one, so a loss can spread along the
    // pass; the second pass does the same leftward. Beside a gap, 10 next to 6 goes (20 > 18), but
    // 9 stays.
    for (int i = 1; i < count - 1; ++i)
        if (p[i - 1] == -1 && lone(i, i + 1)) p[i] = -1;
    for (int i = count - 2; i >= 1; --i)
        if (p[i + 1] == -1 && lone(i, i - 1)) p[i] = -1;
}

}  // namespace

void RepairProfile(int* p, int count, int maximum, bool clean) {
    if (clean) DropValues(p, count, maximum);
    int lastIndex = 0;
    // A gap at the very start climbs from 0 at index 0: -1, -1, 6 becomes 0, 3, 6.
    int last = count > 0 && p[0] != -1 ? p[0] : 0;
    int i = 0;
    while (i < count) {
        if (p[i] != -1) {
            lastIndex = i;
            last = p[i];
            ++i;
            continue;
        }
        int next = i;
        while (next < count && p[next] == -1) ++next;
        int nextValue = 0;
        int nextIndex = next;
        // With 6 as the last known value, three missing ones after it become 3, 0 and -3, so
        // callers can meet negative values.
        if (next >= count) nextIndex = i + 1;  // a missing tail falls to 0 just after its start
        else nextValue = p[next];
        const int span = std::max(nextIndex - lastIndex, 1);
        for (int k = i; k < next; ++k) p[k] = (nextValue - last) * (k - lastIndex) / span + last;
        i = next;
    }
}

int ProfileRiseEnd(const int* p, int start, int end, int tolerance) {
    int result = -1, top = INT_MIN;
    for (int i = start + 1; i < end; ++i) {
        // Equal values move the result on, so a plateau gives its last index. With tolerance 2,
        // the values 3, 5, 4, 6, 2 from start 0 give index 3: the dip to 4 is passed, the drop to
        // 2 ends the climb.
        if (p[i] >= top) {
            top = p[i];
            result = i;
        } else if (top - p[i] >= tolerance) {
            break;
        }
    }
    return result;
}

int ProfileFallEnd(const int* p, int start, int end, int tolerance) {
    int result = -1, bottom = INT_MAX;
    for (int i = start + 1; i < end; ++i) {
        if (p[i] <= bottom) {
            bottom = p[i];
            result = i;
        } else if (p[i] - bottom >= tolerance) {
            break;
        }
    }
    return result;
}

int ProfileRange(const int* p, int from, int to) {
    if (to <= from) return 0;
    const auto [lo, hi] = std::minmax_element(p + from, p + to);
    return *hi - *lo;
}

int ProfileIndexOf(const int* p, int value) {
    int i = 0;
    while (p[i] != value) ++i;
    return i;
}

int ProfileFlatLength(const int* p, int count) {
    int i = 0;
    while (i + 1 < count && p[i + 1] == p[0]) ++i;
    return i;
}

bool RowEdgesAt(const AnalysisPage& runs, int& left, int& right, int row) {
    const int x = left + (right - left) / 4;
    PixelRun run = RowRunAt(runs, x, row);
    // The end of a white run is the first column of the run after it, so this second lookup lands
    // on the next ink.
    if (run.white) run = RowRunAt(runs, run.end, row);
    if (!run.white && run.end > run.start && run.start >= left && run.end <= right) {
        left = run.start;
        right = run.end;
        return true;
    }
    left = right = -1;
    return false;
}

}  // namespace lyr
