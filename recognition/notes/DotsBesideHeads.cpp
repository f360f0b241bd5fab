// Augmentation dots beside single heads and beside the heads of a chord,
// and two small walkers over profiles and regions of the page.

#include <algorithm>
#include <array>
#include <cstdlib>
#include <utility>
#include <vector>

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
        zone.Set(left, top, std::min(left + width, page_units::PageW()), bottom);
        if (zone.right <= zone.left) break;
        const int end = FindCompactBlob(zone, context.rows, context.edges, n, maxSize, margin, found);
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
    std::vector<int> searched;
    int rightEnd = 0;
    for (const std::span<std::uint8_t> list : {first, second}) {
        for (int i = 0; i < entries(list); ++i) {
            const int code = list[static_cast<std::size_t>(1 + 2 * i)];
            if (std::find(searched.begin(), searched.end(), code) != searched.end()) continue;
            searched.push_back(code);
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

int TraceRegionRows(const CShortRect& box, bool black, int rowLimit, int widthLimit,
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
                    if (seeded || RowRunAt(x, y).white == black) continue;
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
    // One direction: the runs overlapping row by row, in the order traced.
    auto trace = [&](int dy, std::vector<std::pair<int, int>>& out) {
        int from = seedX, to = seedX + 1;
        for (int y = seedY + dy; std::abs(y - seedY) < rowLimit + 2 && y >= 0 && y < page_units::PageH(); y += dy) {
            // Rightward from the seed's column, then leftward, within the previous run.
            const int cx = std::clamp(seedX, from, to - 1);
            PixelRun found{};
            bool ok = false;
            for (int x = cx; x < to && !ok;) {
                const PixelRun run = RowRunAt(x, y);
                ok = run.white != black;
                if (ok) found = run;
                x = std::max(run.end, x + 1);
            }
            for (int x = cx - 1; x >= from && !ok;) {
                const PixelRun run = RowRunAt(x, y);
                ok = run.white != black;
                if (ok) found = run;
                x = std::min(run.start, x) - 1;
            }
            if (!ok) break;
            out.emplace_back(found.start, found.end);
            from = found.start;
            to = found.end;
            if (found.Length() <= widthLimit) {
                from = std::max(from, static_cast<int>(box.left));
                to = std::min(to, static_cast<int>(box.right));
                if (to <= from) break;
            }
        }
    };
    const PixelRun seedRun = RowRunAt(seedX, seedY);
    std::vector<std::pair<int, int>> up, down;
    trace(-1, up);
    trace(1, down);
    std::vector<std::pair<int, int>> rows(up.rbegin(), up.rend());
    rows.emplace_back(seedRun.start, seedRun.end);
    rows.insert(rows.end(), down.begin(), down.end());
    const int n = std::min(static_cast<int>(rows.size()), capacity);
    for (int i = 0; i < n; ++i) {
        runs[static_cast<std::size_t>(2 * i)] = static_cast<std::int16_t>(rows[static_cast<std::size_t>(i)].first);
        runs[static_cast<std::size_t>(2 * i + 1)] = static_cast<std::int16_t>(rows[static_cast<std::size_t>(i)].second);
    }
    firstRow = seedY - static_cast<int>(up.size());
    lastRow = seedY + static_cast<int>(down.size());
    return n;
}

}  // namespace lyr
