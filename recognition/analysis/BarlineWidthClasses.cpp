/*
 * Sorts the barlines of a range of staves into thin and thick by their widths. The widths are
 * gathered into clusters, clusters close to the two most frequent ones are absorbed, and the two
 * that remain decide whether there are two classes at all. Each column then gets one class by a
 * majority of the staves, which assumes that record k means the same barline in every slot of the
 * range. The two entry points differ only in where a width comes from.
 */
#include "recognition/analysis/BarlineWidthClasses.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "recognition/analysis/BarMeasures.h"
#include "recognition/analysis/BarlineBoxes.h"
#include "recognition/analysis/BarlineTables.h"

namespace lyr {

namespace {

constexpr std::size_t kMaxClusters = 10;

struct Cluster {
    int mean = 0;
    int count = 0;
};

using Clusters = std::vector<Cluster>;

// Joins the first cluster within tolerance, not the nearest, so the order of the widths matters.
// The mean is kept rounded: mean 4 with count 1 and a width of 5 give (4 + 5 + 1) / 2 = 5.
void AddWidth(Clusters& clusters, int w, int tolerance) {
    for (Cluster& c : clusters) {
        if (std::abs(c.mean - w) < tolerance) {
            c.mean = (c.mean * c.count + w + (c.count + 1) / 2) / (c.count + 1);
            ++c.count;
            return;
        }
    }
    if (clusters.size() == kMaxClusters) {
        // The smallest cluster gives way, the last of equal ones.
        std::size_t smallest = 0;
        for (std::size_t i = 1; i < clusters.size(); ++i) {
            if (clusters[i].count <= clusters[smallest].count) smallest = i;
        }
        clusters.erase(clusters.begin() + static_cast<std::ptrdiff_t>(smallest));
    }
    clusters.push_back({w, 1});
}

// The largest and the second largest cluster; among equals the first.
void Largest(const Clusters& clusters, int& largest, int& second) {
    largest = second = -1;
    int largestCount = 0, secondCount = 0;
    for (int i = 0; i < static_cast<int>(clusters.size()); ++i) {
        const int count = clusters[static_cast<std::size_t>(i)].count;
        if (count > largestCount) {
            second = largest;
            secondCount = largestCount;
            largest = i;
            largestCount = count;
        } else if (count > secondCount) {
            second = i;
            secondCount = count;
        }
    }
}

// Merges every other cluster within `tolerance` of cluster `into` (its count
// added, its mean kept). Answers whether it merged anything; `other` follows
// the removals.
bool MergeNear(Clusters& clusters, int& into, int& other, int tolerance) {
    bool merged = false;
    std::size_t i = 0;
    while (i < clusters.size()) {
        const int index = static_cast<int>(i);
        // Both indices shift down when an earlier cluster is erased. If `other` itself is absorbed
        // its index is stale, so the caller has to run Largest again after a merge.
        if (index != into && std::abs(clusters[i].mean - clusters[static_cast<std::size_t>(into)].mean) < tolerance) {
            clusters[static_cast<std::size_t>(into)].count += clusters[i].count;
            clusters.erase(clusters.begin() + static_cast<std::ptrdiff_t>(i));
            if (index < into) --into;
            if (index < other) --other;
            merged = true;
        } else {
            ++i;
        }
    }
    return merged;
}

template <typename WidthOf>
void Classify(BarlineTable& table, int first, int end, const WidthOf& widthOf) {
    first = std::max(first, 0);
    end = std::min(end, kMaxPageStaves);
    if (first >= end) return;
    const int u = AnalysisUnit();
    const int staves = end - first;

    // Clusters of the widths.
    Clusters clusters;
    // Up to u = 2 this is 1 and only equal widths share a cluster; from u = 3 on it is 2 and a
    // difference of one pixel is accepted.
    const int a = std::clamp((u + 1) >> 1, 1, 2);
    int records = 1;  // the largest slot count
    for (int i = first; i < end; ++i) {
        const BarlineSlot& slot = table.m_aSlots[i];
        records = std::max(records, slot.Count());
        for (int k = 1; k < slot.Count(); ++k) {
            if (slot.Record(k).m_nKind != 0) AddWidth(clusters, widthOf(i, k), a);
        }
    }

    // Clusters near the two largest join them.
    const int b = std::clamp(u - ((u + 2) >> 2), 2, 3);
    int largest = -1, second = -1;
    // Each merge changes the counts and may change the ranking, so the two largest are looked up
    // again. The loop ends because every merge removes a cluster.
    for (;;) {
        Largest(clusters, largest, second);
        if (second < 0) break;
        if (MergeNear(clusters, largest, second, b)) continue;
        if (!MergeNear(clusters, second, largest, b)) break;
    }

    // Thin and thick when the two widths differ enough, else all thin.
    bool twoWidths = false;
    int mid = 0;
    if (second >= 0) {
        const int m1 = clusters[static_cast<std::size_t>(largest)].mean;
        const int m2 = clusters[static_cast<std::size_t>(second)].mean;
        // Widths 4 and 10 need a difference of 3 and have 6, so they form two classes with mid =
        // 7. Widths 12 and 20 need 9 but have 8, and everything becomes thin.
        const int d = std::max(3, (3 * std::min(m1, m2)) / 4);
        twoWidths = std::abs(m1 - m2) >= d;
        mid = (m1 + m2 + 1) / 2;
    }
    for (int k = 1; k < records; ++k) {
        int empty = 0, wide = 0;
        for (int i = first; i < end; ++i) {
            const BarlineRecord& r = table.m_aSlots[i].Record(k);
            if (r.m_nKind == 0) ++empty;
            if (widthOf(i, k) > mid) ++wide;
        }
        if (empty == staves) continue;
        // Thick needs more than half of the staves: 3 of 4, 2 of 3, or both of 2.
        const int kind = twoWidths && wide >= (staves >> 1) + 1 ? kBarThick : kBarThin;
        for (int i = first; i < end; ++i) {
            BarlineRecord& r = table.m_aSlots[i].Record(k);
            // The whole column takes the class, including records that were rejected on some
            // staves. All low six bits are replaced, so flags such as repeat dots have to be set
            // after this step.
            r.m_nKind = static_cast<std::int16_t>((r.m_nKind & ~kBarClassBits) | kind);
        }
    }
}

}  // namespace

void ClassifyBarlineWidths(BarlineTable& table, int first, int end) {
    Classify(table, first, end, [&](int i, int k) { return table.m_aSlots[i].Record(k).Width(); });
}

void ClassifyBarlineWidths(BarlineTable& table, int first, int end, const PageStaveTable& staves,
                           std::span<std::int16_t> profile, const AnalysisPage& runs) {
    // The range is limited here as well because `widths` is indexed from `first`; a negative start
    // would otherwise shift every lookup.
    first = std::max(first, 0);
    end = std::min(end, kMaxPageStaves);
    // Measured once: the profile buffer is the pass's.
    std::vector<std::vector<int>> widths;
    for (int i = first; i < end; ++i) {
        const BarlineSlot& slot = table.m_aSlots[i];
        std::vector<int>& own = widths.emplace_back(static_cast<std::size_t>(std::max(slot.Count(), 1)), 0);
        for (int k = 1; k < slot.Count(); ++k) {
            const BarlineRecord& r = slot.Record(k);
            int left = 0, right = 0;
            // Rejected records are not measured and keep their box width, since they do not feed
            // the clusters.
            own[static_cast<std::size_t>(k)] =
                r.m_nKind != 0 ? SteppedBarExtent(r, r.m_nTop, r.m_nBottom, staves.m_aEntries[i].m_nPlainColumnBlack,
                                                  profile, runs, left, right)
                               : r.Width();
        }
    }
    Classify(table, first, end, [&](int i, int k) {
        const std::vector<int>& own = widths[static_cast<std::size_t>(i - first)];
        // Classify asks for columns up to the longest slot, so a shorter slot falls back to the
        // box width there.
        return k < static_cast<int>(own.size()) ? own[static_cast<std::size_t>(k)] : table.m_aSlots[i].Record(k).Width();
    });
}

}  // namespace lyr
