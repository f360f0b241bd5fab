#include "recognition/analysis/StaveBraces.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "recognition/analysis/BarlineBoxes.h"
#include "recognition/analysis/PageStaveTable.h"
#include "recognition/analysis/ProfileFits.h"
#include "recognition/analysis/ProfileHistogram.h"

namespace lyr {

namespace {

// The lowest index the walk stores at, so that the marks in words 0 and 1 stay.
constexpr int kLowestRunWord = 2;

struct BraceArea {
    CShortRect box{};
    int high = 0;  // threshold of the first search
    int low = 0;   // threshold of the retry
    bool gap = false;
};

void Store(BraceRunList& list, int& n, int value) { list[static_cast<std::size_t>(--n)] = static_cast<std::int16_t>(value); }

int Word(const BraceRunList& list, int index) {
    return index >= 0 && index < kBraceListWords ? list[static_cast<std::size_t>(index)] : 0;
}

// Searches one area; answers its brace result and leaves the list as the
// bracket test reads it.
int SearchArea(BraceRunList& list, const BraceArea& area, int staveLeftX, std::span<std::int16_t> profile,
               const AnalysisPage& runs) {
    const int u = AnalysisUnit();
    const CShortRect& box = area.box;
    const int height = box.bottom - box.top;
    const int width = box.right - box.left;
    if (height <= 0 || width <= 0 || profile.size() < static_cast<std::size_t>(width)) return 0;
    std::vector<std::int16_t> counts(static_cast<std::size_t>(height));
    ColumnProfile(box, profile, runs);
    // A column holding no more than a speck or two is empty: specks between
    // two strokes would otherwise carry a stroke's edge across the gap.
    const int speck = (u + 1) / 2;
    for (int c = 0; c < width; ++c) {
        std::int16_t& v = profile[static_cast<std::size_t>(c)];
        if (v <= speck) v = 0;
    }

    // The strokes reaching nearly the area's height.
    int n = kBraceListWords;
    FindProfilePeaks(list, profile, n, box, box.right - 1, area.high);
    if (n < kBraceListWords && Word(list, n + 1) == box.left) n += 2;  // the closing empty pair
    if (n < kBraceListWords) list[0] = static_cast<std::int16_t>(n);
    int result = 0;
    for (int i = n; i + 1 < kBraceListWords; i += 2) {
        ProfileLevelCounts(box, Word(list, i), Word(list, i + 1), profile, counts);
        if (TestBraceShape(box, counts, area.gap) != 0) {
            result = 1;
            if (area.gap) {
                // The brace's stroke is no bracket.
                list[static_cast<std::size_t>(i)] = list[static_cast<std::size_t>(i) + 1] = 0;
                list[0] = static_cast<std::int16_t>(i + 2);
            }
            break;
        }
    }

    // The retry at a quarter of the height, left of what was found.
    const bool wanted = area.gap ? list[1] == 0 : result == 0 && list[1] == 0;
    if (!wanted || n <= 2 || (n <= 9 && Word(list, n) - box.left <= 3)) return result;
    FindProfilePeaks(list, profile, n, box, n > 9 ? box.right - 1 : Word(list, n), area.low);
    if (n < kBraceListWords && Word(list, n + 1) <= box.left) n += 2;
    if (list[0] == 0 || list[0] > n) list[1] = static_cast<std::int16_t>(n);
    if (list[0] == 0) {
        const bool besideOpening = n + 2 < kBraceListWords && staveLeftX <= Word(list, 8) + 2 * u;
        list[0] = static_cast<std::int16_t>(besideOpening ? 8 : 10);
    }
    // Keep only the run the marks point at.
    const int from = Word(list, list[1] != 0 ? list[0] - 2 : list[0]);
    for (int c = 0; c < width && box.left + c < from; ++c) profile[static_cast<std::size_t>(c)] = 0;
    if (list[0] > 0 && list[0] < kBraceListWords) {
        for (int c = std::max(0, Word(list, list[0]) - box.left); c < width; ++c) profile[static_cast<std::size_t>(c)] = 0;
    }
    ProfileLevelCounts(box, box.left, box.right, profile, counts);
    return TestBraceShape(box, counts, area.gap);
}

// Whether the runs of the gap's list bracket the two staves.
bool Bracketed(const BraceRunList& list, const PageStaveEntry& prev, const PageStaveEntry& stave, int q) {
    const int u = AnalysisUnit();
    const auto nearStart = [&](int v) {
        return std::abs(v - prev.m_nLeftX) < u || std::abs(v - stave.m_nLeftX) < u;
    };
    const int marks = list[0];
    if (nearStart(list[8]) || nearStart(list[9])) {
        // The rightmost run is the system's opening line: the bracket stands beside it.
        if (marks < 1 || marks > 6) return false;
        const int w = list[7] - list[6];
        return list[8] - list[7] <= q && w >= 1 && w <= q;
    }
    if (marks < 1 || marks > 8) return false;
    const int w = list[9] - list[8];
    return list[9] < prev.m_nLeftX && list[9] < stave.m_nLeftX && w >= 1 && w <= q;
}

}  // namespace

void FindProfilePeaks(BraceRunList& list, std::span<const std::int16_t> profile, int& n, const CShortRect& box,
                      int start, int threshold) {
    const int width = box.right - box.left;
    const auto p = [&](int column) { return ProfileAt(profile, width, column - box.left); };
    // The profile does not fall at x: (x − 2, x − 1) → x rightward, mirrored leftward.
    const auto flatRight = [&](int x) { return p(x - 2) + p(x - 1) <= 2 * p(x); };
    const auto flatLeft = [&](int x) { return p(x + 2) + p(x + 1) <= 2 * p(x); };

    n = std::clamp(n, 0, kBraceListWords);
    int c = std::min<int>(start, box.right - 1);
    bool reachedLeft = false;
    while (n >= kLowestRunWord + 1) {
        while (c >= box.left && p(c) < threshold) --c;
        if (c < box.left) {
            reachedLeft = true;
            break;
        }
        // The right edge, moved out to where the stroke's side stops falling.
        int right = c;
        int q = right + 2;
        while (q < box.right &&
               !(flatRight(q) && (q + 1 >= box.right || flatRight(q + 1)) && (q + 2 >= box.right || flatRight(q + 2)))) {
            ++q;
        }
        if (q > right + 2) right = p(q - 1) < p(q - 2) ? q - 1 : q - 2;
        Store(list, n, right);

        // The left edge likewise.
        while (c >= box.left && p(c) >= threshold) --c;
        if (c < box.left) {
            Store(list, n, box.left);  // the run reaches the box's edge
            reachedLeft = true;
            break;
        }
        int left = c;
        q = left - 2;
        while (q >= box.left &&
               !(flatLeft(q) && (q - 1 < box.left || flatLeft(q - 1)) && (q - 2 < box.left || flatLeft(q - 2)))) {
            --q;
        }
        if (q < left - 2) left = p(q + 1) < p(q + 2) ? q + 1 : q + 2;
        Store(list, n, left);
    }
    if (reachedLeft && n >= kLowestRunWord + 2) {
        Store(list, n, box.left);
        Store(list, n, box.left);
    }
    if (n % 2 != 0 && n > kLowestRunWord) Store(list, n, box.left);
}

int TestBraceShape(const CShortRect& box, std::span<const std::int16_t> counts, bool gapForm) {
    const int h = box.bottom - box.top;
    const int size = std::min(h, static_cast<int>(counts.size()));
    const float second = size > 1 ? counts[1] : 0.0f;

    float slope = 0, offset = 0, lineError = 0;
    const int linePoints = FitLineToProfile(counts, size, slope, offset, lineError);
    if (linePoints > h / 4 && slope > (gapForm ? -0.5f : -0.55f) && slope < -0.1f) {
        const float d = std::fabs(offset - second);
        if ((d < 4 && lineError < 4) || lineError + d < 8) return 1;
    }
    float a = 0, b = 0, c = 0, error = 0;
    const int points = FitParabolaToProfile(counts, size, a, b, c, error);
    if (points > h / 4 && error < lineError && a > 0 && a < 0.05f && b > -1.2f && b < (gapForm ? -0.12f : -0.2f) &&
        c > 10 && c < (gapForm ? 40 : 30)) {
        return 1;
    }
    return 0;
}

void FindStaveBraces(PageStaveTable& table, std::span<std::int16_t> profile, const AnalysisPage& runs) {
    const int u = AnalysisUnit();
    const int staves = std::clamp(table.m_nStaves, 0, kMaxPageStaves);
    std::array<BraceRunList, kMaxPageStaves> own{};
    std::array<BraceRunList, kMaxPageStaves> gaps{};
    std::array<int, kMaxPageStaves> ownResult{};
    std::array<int, kMaxPageStaves> gapResult{};
    const auto x0 = [&](int i) { return table.m_aEntries[i].m_aSamples[0].m_nX; };
    const auto y1 = [&](int i) { return table.m_aEntries[i].m_aSamples[0].m_aY[0]; };
    const auto y5 = [&](int i) { return table.m_aEntries[i].m_aSamples[0].m_aY[4]; };
    const auto joined = [&](int i) { return i >= 1 && (table.m_aEntries[i].m_nSystemLink & kJoinsPrevious) != 0; };

    // The stave's own start area.
    for (int i = 0; i < staves; ++i) {
        PageStaveEntry& e = table.m_aEntries[i];
        e.m_nGroupB = e.m_nLeftEndMarks = e.m_nGroupC = e.m_nBraceScratch = 0;
        const int H = y5(i) - y1(i);
        const BraceArea area{PageBox(x0(i) - H, y1(i), x0(i) + u, y5(i)), H - (H + 4) / 8, (H + 2) / 4, false};
        ownResult[static_cast<std::size_t>(i)] = SearchArea(own[static_cast<std::size_t>(i)], area, e.m_nLeftX, profile, runs);
    }

    // The gap above a stave joined to the one before.
    for (int i = 1; i < staves; ++i) {
        if (!joined(i)) continue;
        const int x = std::max(x0(i - 1), x0(i));
        const int H = std::max(y5(i - 1) - y1(i - 1), y5(i) - y1(i));
        const CShortRect box = PageBox(x - H, y5(i - 1) + u, x + u, y1(i) - u);
        const int h = box.bottom - box.top;
        const BraceArea area{box, h - (h + 4) / 8, (h + 2) / 4, true};
        gapResult[static_cast<std::size_t>(i)] =
            SearchArea(gaps[static_cast<std::size_t>(i)], area, table.m_aEntries[i].m_nLeftX, profile, runs);
    }

    // Brackets, on the runs the brace search left in the gap's list.
    for (int i = 1; i < staves; ++i) {
        if (!joined(i)) continue;
        PageStaveEntry& prev = table.m_aEntries[i - 1];
        PageStaveEntry& e = table.m_aEntries[i];
        const int q = std::max((y5(i - 1) - y1(i - 1) + 2) / 4, (y5(i) - y1(i) + 2) / 4);
        if (Bracketed(gaps[static_cast<std::size_t>(i)], prev, e, q)) {
            prev.m_nGroupB |= kJoinsNext;
            e.m_nGroupB |= kJoinsPrevious;
        }
    }

    // Braces, seen in both staves' areas and in the gap between them.
    for (int i = 1; i < staves; ++i) {
        const auto k = static_cast<std::size_t>(i);
        if (ownResult[k - 1] == 1 && ownResult[k] == 1 && gapResult[k] == 1) {
            table.m_aEntries[i - 1].m_nGroupC |= kJoinsNext;
            table.m_aEntries[i].m_nGroupC |= kJoinsPrevious;
        }
    }
}

}  // namespace lyr
