#include "recognition/analysis/ColumnRuns.h"

#include <algorithm>
#include <optional>

#include "recognition/analysis/RunQueries.h"

namespace lyr {

namespace {

// The black run of column x through y: its length, top and end (one past
// its bottom); length 0 when the point is white or off the page.
struct ColumnRun {
    int length = 0;
    int top = 0;
    int end = 0;
};

// The run (black or white) of column x that holds y; nullopt off the page.
std::optional<ColumnRun> RunThrough(const RlePageImage& columns, int x, int y, bool& black) {
    if (x < 0 || y < 0 || x > 0x7FFF || y > 0x7FFF) return std::nullopt;
    std::int16_t top = static_cast<std::int16_t>(y);
    std::int16_t end = 0;
    black = GetColumnRun(columns, static_cast<std::int16_t>(x), top, end) == 0;
    if (end <= top) return std::nullopt;
    return ColumnRun{end - top, top, end};
}

ColumnRun BlackRunThrough(const RlePageImage& columns, int x, int y) {
    bool black = false;
    const std::optional<ColumnRun> run = RunThrough(columns, x, y, black);
    return run && black ? *run : ColumnRun{};
}

template <typename Measure>
int MeasureColumns(int xFrom, int xTo, std::span<std::int16_t> runs, std::int16_t& max, std::int16_t& min,
                   Measure measure) {
    max = 0;
    min = kNoRunMinimum;
    const int count = std::clamp(xTo - xFrom, 0, static_cast<int>(runs.size()));
    for (int i = 0; i < count; ++i) {
        const int length = std::min(measure(xFrom + i), 0x7FFF);
        runs[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(length);
        max = std::max<std::int16_t>(max, static_cast<std::int16_t>(length));
        min = std::min<std::int16_t>(min, static_cast<std::int16_t>(length));
    }
    return count;
}

}  // namespace

int ColumnRunsAtY(const RlePageImage& columns, int xFrom, int xTo, int y, std::span<std::int16_t> runs,
                  std::int16_t& max, std::int16_t& min) {
    return MeasureColumns(xFrom, xTo, runs, max, min,
                          [&columns, y](int x) { return BlackRunThrough(columns, x, y).length; });
}

int ColumnRunsAcrossGap(const RlePageImage& columns, int xFrom, int xTo, int y, std::span<std::int16_t> runs,
                        std::int16_t& max, std::int16_t& min, int gap, int reach) {
    return MeasureColumns(xFrom, xTo, runs, max, min, [=, &columns](int x) {
        // The run at y counts only when black, but a short white one (a gap
        // in a stroke) still looks past its ends for the black beyond.
        bool black = false;
        const std::optional<ColumnRun> run = RunThrough(columns, x, y, black);
        if (!run) return 0;
        int length = black ? run->length : 0;
        if (y - run->top < reach) length += BlackRunThrough(columns, x, run->top - gap).length;
        if (run->end - 1 - y < reach) length += BlackRunThrough(columns, x, run->end - 1 + gap).length;
        return length;
    });
}

int FindPeakBefore(std::span<const std::int16_t> profile, int start, int target, int tolerance) {
    if (profile.empty()) return -1;
    start = std::min(start, static_cast<int>(profile.size()) - 1);
    const int floor = target - tolerance;
    int best = -1;
    for (int i = start; i >= 0; --i) {
        const int value = profile[static_cast<std::size_t>(i)];
        if (value == target) return i;
        if (value > floor) {
            if (best < 0 || value > profile[static_cast<std::size_t>(best)]) best = i;
        } else if (value < floor && best >= 0) {
            break;
        }
    }
    return best;
}

}  // namespace lyr
