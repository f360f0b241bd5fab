/*
 * Counts how often profile values occur and looks for a peak in those counts. ProfileHistogram
 * clears the head of the record along with the counts, so the caller must set the reference length
 * and the largest count after it and before HistogramPeakLevel. ProfileLevelCounts is independent
 * of the record and gives cumulative counts, which never rise with k.
 */
#include "recognition/analysis/ProfileHistogram.h"

#include <algorithm>

namespace lyr {

namespace {

constexpr int kNoPeak = 4087;

int CountAt(std::span<const std::int16_t> record, int length) {
    const auto word = static_cast<std::size_t>(kHistogramCounts + length);
    return length >= 0 && word < record.size() ? record[word] : 0;
}

}  // namespace

void ProfileLevelCounts(const CShortRect& box, int first, int end, std::span<const std::int16_t> profile,
                        std::span<std::int16_t> counts) {
    const int levels = std::min<int>(box.bottom - box.top, static_cast<int>(counts.size()));
    if (levels <= 0) return;
    std::fill_n(counts.begin(), levels, std::int16_t{0});
    for (int i = first; i < end && i < box.right; ++i) {
        const int index = i - box.left;
        if (index < 0 || index >= static_cast<int>(profile.size())) continue;
        // A value counts for each level it reaches, so 3 raises counts 0 to 3. One beyond the last
        // level stops there, and a negative one raises none.
        const int top = std::min<int>(profile[static_cast<std::size_t>(index)], levels - 1);
        for (int k = 0; k <= top; ++k) ++counts[static_cast<std::size_t>(k)];
    }
}

std::int16_t ProfileHistogram(const CShortRect& box, std::span<const std::int16_t> profile,
                              std::span<std::int16_t> record) {
    const int height = box.bottom - box.top;
    // Height 20 clears 8 + 21 = 29 words, since lengths 0 to 20 each have a count. A negative
    // height clears just the eight head words.
    const std::size_t clear = std::min(record.size(), static_cast<std::size_t>(kHistogramCounts + std::max(height, -1) + 1));
    std::fill_n(record.begin(), clear, std::int16_t{0});
    if (record.size() >= 4) {
        record[0] = box.left;
        record[1] = box.top;
        record[2] = box.right;
        record[3] = box.bottom;
    }
    const int width = std::min<int>(box.right - box.left, static_cast<int>(profile.size()));
    for (int i = 0; i < width; ++i) {
        const int v = profile[static_cast<std::size_t>(i)];
        const auto word = static_cast<std::size_t>(kHistogramCounts + v);
        if (v >= 0 && v <= height && word < record.size()) ++record[word];
    }
    int largest = 0;
    for (int v = 2; v < height; ++v) largest = std::max(largest, CountAt(record, v));
    return static_cast<std::int16_t>(largest);
}

std::int16_t HistogramPeakLevel(std::span<const std::int16_t> record) {
    if (record.size() < kHistogramCounts) return kNoPeak;
    const int height = record[3] - record[1];
    const int reference = record[kHistogramReference];
    const int largest = record[kHistogramLargest];

    const int limit = reference + (reference >> 2);
    if (limit + 8 > 4094) return kNoPeak;
    // With a largest count of 80 the level starts at 60 and the step is 10. The levels searched
    // are 50, 40 and 30, because the test against half comes before the level is lowered.
    int level = largest - (largest >> 2);
    // The level falls by an eighth of the largest count, and by at least one
    // so that small counts cannot keep the search going for ever.
    const int step = std::max(largest >> 3, 1);
    int d = kNoPeak;
    for (;;) {
        if (level < (largest >> 1)) return static_cast<std::int16_t>(d);
        level -= step;
        int v = 2;
        while (v < height && CountAt(record, v) <= level) ++v;
        // A rise at height - 1 leaves no further length inside the box for the peak search, so it
        // is treated as no rise.
        if (v >= height || v == height - 1) {
            --d;
        } else {
            // The first length above the level marks the rise; the peak is sought from the next
            // one on, and the first of equal counts wins.
            int peak = v + 1;
            int peakCount = CountAt(record, peak);
            for (int w = v + 2; w < height && CountAt(record, w) > level; ++w) {
                if (CountAt(record, w) > peakCount) {
                    peak = w;
                    peakCount = CountAt(record, w);
                }
            }
            d = peak == d ? d - 1 : peak;
        }
        if (d <= limit) return static_cast<std::int16_t>(d);
    }
}

}  // namespace lyr
