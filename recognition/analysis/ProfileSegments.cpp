/*
 * Cuts a column profile into runs that reach a threshold and stores them as pairs in a list of
 * fixed size. Filling the page's shared list replaces the segments an earlier pass left there.
 */
#include "recognition/analysis/ProfileSegments.h"

#include <algorithm>

#include "recognition/analysis/AnalysisPage.h"

namespace lyr {

BarSegmentList& AnalysisSegmentList() { return CurrentAnalysisPage().segments; }

int FindProfileSegments(int threshold, const CShortRect& box, std::span<const std::int16_t> profile,
                        BarSegmentList& list) {
    const int n = std::min<int>(box.right - box.left, static_cast<int>(profile.size()));
    auto& w = list.m_aWords;
    w[1] = 0;
    int j = kFirstSegment;
    int c = 0;
    // The last pair starts at word 198, so j + 1 stays inside the array; further runs are dropped.
    while (c < n && j < kSegmentListWords) {
        while (c < n && profile[static_cast<std::size_t>(c)] < threshold) ++c;
        if (c >= n) break;
        w[static_cast<std::size_t>(j)] = static_cast<std::int16_t>(box.left + c);
        w[static_cast<std::size_t>(j) + 1] = 0;
        while (c < n && profile[static_cast<std::size_t>(c)] >= threshold) {
            ++w[static_cast<std::size_t>(j) + 1];
            ++c;
        }
        j += 2;
        ++c;  // below the threshold or past the end
    }
    // Three runs leave j at 8, so 6 is stored.
    w[0] = static_cast<std::int16_t>(j - 2);
    return j - 2;
}

}  // namespace lyr
