#pragma once
// Counts over a profile: level counts, the histogram of black lengths and its
// peak.
//
// A histogram record is the caller's array of 16-bit values: words 0-3 a copy
// of the box, words 4-7 the caller's (word 6 a reference length and word 7 the
// largest count, as HistogramPeakLevel reads them), and from word 8 one count
// per black length v (word 8 + v). Counts that do not fit the array are
// neither written nor read (they read as 0).

#include <cstdint>
#include <span>

#include "store/records/Rect16.h"

namespace lyr {

inline constexpr int kHistogramCounts = 8;  // word of the count of length 0
inline constexpr int kHistogramReference = 6;
inline constexpr int kHistogramLargest = 7;

// counts[k] (k < bottom − top) = the number of columns i, first <= i < end and
// i < right, whose profile value profile[i − left] is at least k.
void ProfileLevelCounts(const CShortRect& box, int first, int end, std::span<const std::int16_t> profile,
                        std::span<std::int16_t> counts);

// Clears the record, copies the box and counts each of the right − left
// profile values; answers the largest count among lengths 2 … height − 1
// (0 for a box at most 2 rows high).
std::int16_t ProfileHistogram(const CShortRect& box, std::span<const std::int16_t> profile,
                              std::span<std::int16_t> record);

// The black length of the first peak of the histogram that stands out at a
// level falling from 3/4 towards 1/2 of the largest count and lies within
// 5/4 of the reference length; 4087 when nothing qualifies or the reference
// is too large.
std::int16_t HistogramPeakLevel(std::span<const std::int16_t> record);

}  // namespace lyr
