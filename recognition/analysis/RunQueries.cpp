/*
 * Answers interval counts and run lookups on single lines without changing the image. The row and
 * column lookups fetch the line's record, settle points outside the page themselves and leave the
 * rest to one shared search, which overwrites the position passed in with the start of the run.
 */
#include "recognition/analysis/RunQueries.h"

#include <algorithm>

#include "recognition/analysis/RlePageImage.h"

namespace lyr {

namespace {

// The run of `record` holding pos (0 <= pos < limit); limit clamps both ends.
int RunAt(const RunRecord& record, int limit, std::int16_t& pos, std::int16_t& end) {
    const int pairs = record.PairCount();
    const int pair = record.FirstPairEndingAfter(pos);
    if (pair == pairs) {
        // Only a record whose ends were clamped short of the line gets here.
        pos = static_cast<std::int16_t>(pairs > 0 ? std::min(record.End(pairs - 1), limit) : 0);
        end = static_cast<std::int16_t>(limit);
        return 1;
    }
    // The closing pair makes trailing white an ordinary gap. With limit 100 and pairs (20, 30),
    // (128, 128), position 50 answers start 30, end 100 and 1.
    const int start = record.Start(pair);
    if (pos < start) {
        pos = static_cast<std::int16_t>(std::min(pair > 0 ? record.End(pair - 1) : 0, limit));
        end = static_cast<std::int16_t>(std::min(start, limit));
        return 1;
    }
    pos = static_cast<std::int16_t>(std::min(start, limit));
    end = static_cast<std::int16_t>(std::min(record.End(pair), limit));
    return 0;
}

}  // namespace

std::int16_t RunsBlackLength(std::int16_t x1, std::int16_t x2, const RunRecord& record) {
    if (!record || x2 <= x1) return 0;
    const int pairs = record.PairCount();
    if (x2 < record.Start(0) || x1 >= record.LastBoundary()) return 0;
    int total = 0;
    // Starts at the first run reaching past x1, so earlier runs are never visited. Runs (10, 20)
    // and (30, 40) with x1 = 15, x2 = 35 give 5 + 5 = 10.
    for (int pair = record.FirstPairEndingAfter(x1); pair < pairs; ++pair) {
        const int start = record.Start(pair);
        if (start > x2) break;
        const int from = std::max<int>(start, x1);
        const int to = std::min<int>(record.End(pair), x2);
        // A run starting exactly at x2 passes the break above and adds nothing here.
        if (to > from) total += to - from;
    }
    return static_cast<std::int16_t>(total);
}

int GetRowRun(const RlePageImage& image, std::int16_t& x, std::int16_t& end, std::int16_t y) {
    const RunRecord record = RleRowRuns(y, image);
    const int width = image.m_page.width;
    // Tested before the width, so a row outside the page answers 0, 0 whatever x is.
    if (!record || x < 0) {
        x = end = 0;
        return 1;
    }
    if (x >= width) {
        x = end = static_cast<std::int16_t>(width);
        return 1;
    }
    return RunAt(record, width, x, end);
}

int GetColumnRun(const RlePageImage& image, std::int16_t x, std::int16_t& y, std::int16_t& end) {
    const RunRecord record = RleColumnRuns(x, image);
    const int height = image.m_page.height;
    // A null record here means that x lies outside the page or that the image holds no page.
    if (!record || y < 0) {
        y = end = 0;
        return 1;
    }
    if (y >= height) {
        y = end = static_cast<std::int16_t>(height);
        return 1;
    }
    return RunAt(record, height, y, end);
}

int GetColumnRunAny(const RlePageImage& image, std::int16_t x, std::int16_t& y, std::int16_t& end) {
    return GetColumnRun(image, x, y, end);
}

}  // namespace lyr
