// Augmentation dots beside single heads and beside the heads of a chord,
// and two small walkers over profiles and regions of the page.

#include <algorithm>
#include <array>
#include <cstdlib>
#include <utility>

#include "recognition/analysis/AnalysisPage.h"
#include "recognition/analysis/PageUnits.h"
#include "recognition/notes/BoxLists.h"
#include "recognition/notes/DotSearch.h"
#include "recognition/notes/RunLookup.h"

namespace lyr {
namespace {

// The rows of a head's staff position: the y-table entries just before and
// at the code's index; a head on a line reaches one more height down.
bool StepRows(std::span<const std::int16_t> yTable, int code, int& top, int& bottom) {
    const int odd = code < 0 ? -(-code & 1) : (code & 1);
    const int index = (156 - code + odd) / 2;
    if (index < 1 || index >= static_cast<int>(yTable.size())) return false;
    top = yTable[static_cast<std::size_t>(index - 1)];
    bottom = yTable[static_cast<std::size_t>(index)];
    if (odd == 0) bottom += bottom - top;
    return bottom > top;
}

// Up to three dots from `left` on, the search box `width` wide and moving
// to start at each dot's right end; the dots found and their right end.
int CountDotsFrom(int left, int width, int top, int bottom, int n, int maxSize, int margin,
                  const DotSearchContext& context, int& rightEnd) {
    int dots = 0;
    for (; dots < 3; ++dots) {
        CShortRect zone{}, found{};
        zone.Set(left, top, std::min(left + width, page_units::PageW(context.runs->rowRuns)), bottom);
        if (zone.right <= zone.left) break;
        const int end = FindCompactBlob(*context.runs, zone, context.rows, context.edges, n, maxSize, margin, found);
        if (end == 0) break;
        if (context.knownBoxes && BoxListClearOfPlain(found, context.knownBoxes) == 0) break;
        rightEnd = std::max(rightEnd, end);
        left = end;
    }
    return dots;
}

}  // namespace

int FindDotsBesideHead(const CShortRect& head, std::span<const std::int16_t> yTable, int code, int& count,
                       const DotSearchContext& context) {
    const int d = head.right - head.left;
    int top = 0, bottom = 0;
    if (d <= 0 || !StepRows(yTable, code, top, bottom)) return 0;
    int rightEnd = 0;
    const int dots = CountDotsFrom(head.right + d / 6, 3 * d / 2, top, bottom, d / 6, d / 2, d / 6, context, rightEnd);
    count += 256 * dots;
    return rightEnd;
}

int FindDotsBesideChord(std::span<const std::int16_t> yTable, std::span<std::uint8_t> first,
                        std::span<std::uint8_t> second, int headWidth, const DotSearchContext& context) {
    const int d = headWidth;
    if (d <= 0) return 0;
    const auto entries = [](std::span<std::uint8_t> list) {
        return list.empty() ? 0 : std::clamp(list[0] - 1, 0, static_cast<int>((list.size() - 1) / 2));
    };
    const int middle = (context.reference.left + context.reference.right) / 2;
    const int left = middle + (entries(second) > 0 ? d + d / 5 : d / 5);
    std::array<int, 4> histogram{};
    std::array<bool, 256> searched{};  // by staff-step code
    int rightEnd = 0;
    for (const std::span<std::uint8_t> list : {first, second}) {
        for (int i = 0; i < entries(list); ++i) {
            const int code = list[static_cast<std::size_t>(1 + 2 * i)];
            if (searched[static_cast<std::size_t>(code)]) continue;
            searched[static_cast<std::size_t>(code)] = true;
            int top = 0, bottom = 0;
            if (!StepRows(yTable, code, top, bottom)) continue;
            ++histogram[static_cast<std::size_t>(
                CountDotsFrom(left, 2 * d, top, bottom, d / 5, 3 * d / 4, d / 5, context, rightEnd))];
        }
    }
    int best = 0;
    for (int c = 1; c < 4; ++c) {
        if (histogram[static_cast<std::size_t>(c)] >= histogram[static_cast<std::size_t>(best)]) best = c;
    }
    if (histogram[static_cast<std::size_t>(best)] == 0) best = 0;
    if (best > 0) {
        for (const std::span<std::uint8_t> list : {first, second})
            for (int i = 0; i < entries(list); ++i)
                list[static_cast<std::size_t>(2 + 2 * i)] = static_cast<std::uint8_t>(list[static_cast<std::size_t>(2 + 2 * i)] + best);
    }
    return rightEnd;
}

int CountMonotoneStretches(std::span<const std::int16_t> values, int minLength) {
    const int n = static_cast<int>(values.size());
    if (n < 2) return 0;
    int count = 0, direction = 0, length = 1;
    for (int i = 1; i < n; ++i) {
        const int step = values[static_cast<std::size_t>(i)] - values[static_cast<std::size_t>(i - 1)];
        const int d = step > 0 ? 1 : step < 0 ? -1 : 0;
        if (d == 0 || d == direction || direction == 0) {
            if (direction == 0) direction = d;
            ++length;
            continue;
        }
        if (length > minLength) ++count;
        direction = d;
        length = 2;
    }
    if (values[0] != values[1]) ++count;
    return count | (std::min(length, 0x7FFF) << 16);
}

int TraceRegionRows(const AnalysisPage& page, const CShortRect& box, bool black, int rowLimit, int widthLimit,
                    std::span<std::int16_t> runs, int& firstRow, int& lastRow) {
    const int xm = (box.left + box.right) / 2, ym = (box.top + box.bottom) / 2;
    const int halfW = (box.right - box.left) / 2, halfH = (box.bottom - box.top) / 2;
    // The seed: outward from the middle, rows above and below, columns left and right.
    int seedX = 0, seedY = 0;
    bool seeded = false;
    for (int dy = 0; dy <= halfH && !seeded; ++dy) {
        for (const int y : {ym - dy, ym + dy}) {
            for (int dx = 0; dx <= halfW && !seeded; ++dx) {
                for (const int x : {xm - dx, xm + dx}) {
                    if (seeded || RowRunAt(page, x, y).white == black) continue;
                    seedX = x;
                    seedY = y;
                    seeded = true;
                }
            }
            if (seeded) break;
        }
    }
    if (!seeded) return 0;
    const int capacity = static_cast<int>(runs.size()) / 2;
    const auto put = [&](int i, int start, int end) {
        runs[static_cast<std::size_t>(2 * i)] = static_cast<std::int16_t>(start);
        runs[static_cast<std::size_t>(2 * i + 1)] = static_cast<std::int16_t>(end);
    };
    // One direction from the seed row: the runs overlapping row by row,
    // stored from entry `at` on in the order traced; the rows stored.
    const PixelRun seedRun = RowRunAt(page, seedX, seedY);
    // A run no wider than the width limit hands on its extent clipped to the box.
    const auto handOn = [&](const PixelRun& run, int& from, int& to) {
        from = run.start;
        to = run.end;
        if (run.Length() <= widthLimit) {
            from = std::max(from, static_cast<int>(box.left));
            to = std::min(to, static_cast<int>(box.right));
        }
        return to > from;
    };
    auto trace = [&](int dy, int at) {
        int from = 0, to = 0, stored = 0;
        if (!handOn(seedRun, from, to)) return 0;
        for (int y = seedY + dy; std::abs(y - seedY) < rowLimit + 2 && y >= 0 &&
                                 y < page_units::PageH(page.rowRuns) && at + stored < capacity;
             y += dy) {
            // Rightward from the seed's column, then leftward, within the previous run.
            const int cx = std::clamp(seedX, from, to - 1);
            PixelRun found{};
            bool ok = false;
            for (int x = cx; x < to && !ok;) {
                const PixelRun run = RowRunAt(page, x, y);
                ok = run.white != black;
                if (ok) found = run;
                x = std::max(run.end, x + 1);
            }
            for (int x = cx - 1; x >= from && !ok;) {
                const PixelRun run = RowRunAt(page, x, y);
                ok = run.white != black;
                if (ok) found = run;
                x = std::min(run.start, x) - 1;
            }
            if (!ok) break;
            put(at + stored++, found.start, found.end);
            if (!handOn(found, from, to)) break;
        }
        return stored;
    };
    if (capacity < 1) return 0;
    // Upward first, turned top down; then the seed row and the rows below.
    const int up = trace(-1, 0);
    for (int i = 0, j = up - 1; i < j; ++i, --j) {
        std::swap(runs[static_cast<std::size_t>(2 * i)], runs[static_cast<std::size_t>(2 * j)]);
        std::swap(runs[static_cast<std::size_t>(2 * i + 1)], runs[static_cast<std::size_t>(2 * j + 1)]);
    }
    if (up >= capacity) return 0;
    put(up, seedRun.start, seedRun.end);
    const int down = trace(1, up + 1);
    firstRow = seedY - up;
    lastRow = seedY + down;
    return up + 1 + down;
}

}  // namespace lyr
