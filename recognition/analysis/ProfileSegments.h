#pragma once
// The segment list: the runs of a column profile at or above a threshold, as
// (x, width) pairs. Word 0 holds 2 × the number of segments, word 1 is 0, and
// the segments follow from word 2 on; segment j (j = 2, 4, …) is the pair at
// word j, its neighbours the pairs at j − 2 and j + 2.

#include <array>
#include <cstdint>
#include <span>

#include "store/records/Rect16.h"

namespace lyr {

inline constexpr int kSegmentListWords = 200;
inline constexpr int kFirstSegment = 2;

struct BarSegmentList {
    std::array<std::int16_t, kSegmentListWords> m_aWords{};

    // Index of the last segment (2 × the number of segments), 0 when empty.
    int Last() const { return m_aWords[0]; }
    bool Has(int j) const { return j >= kFirstSegment && j <= Last() && j + 1 < kSegmentListWords && j % 2 == 0; }
    int X(int j) const { return m_aWords[static_cast<std::size_t>(j)]; }
    int Width(int j) const { return m_aWords[static_cast<std::size_t>(j) + 1]; }
    // One past the segment; its x when the width is negative.
    int End(int j) const { return Width(j) < 0 ? X(j) : X(j) + Width(j); }
};

// The list that the barline passes share (the page in use's, AnalysisPage.h).
BarSegmentList& AnalysisSegmentList();

// Fills the list with the runs of profile[0 … box width − 1] at or above the
// threshold (x in page columns), at most 99 of them, a run being followed by
// at least one column that is skipped. Answers 2 × the number of segments.
int FindProfileSegments(int threshold, const CShortRect& box, std::span<const std::int16_t> profile,
                        BarSegmentList& list);

}  // namespace lyr
