/*
 * Evens out the barline slots of each system, so that record k can be read as one barline across
 * its staves. PageSystemSizes splits the staves into systems; GroupSystemBarlines walks them in
 * order and hands GroupSystem a range of slots and a tolerance. GroupSystem settles one column at
 * a time from the left, then cuts the slots to one count and votes on the classes. Records start
 * at index 1, so a count of 1 means no barline.
 */
#include "recognition/analysis/SystemBarlineGroups.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>

#include "recognition/analysis/BarlineBoxes.h"
#include "store/cursor/ScoreCursor.h"

namespace lyr {

namespace {

// Bits a stave keeps when the system's class is given to its record.
constexpr int kOwnBits = 0x04 | 0x08 | 0x40 | 0x80;

struct SystemRange {
    int first;
    int n;
    BarlineSlot& Slot(BarlineTable& bars, int i) const { return bars.m_aSlots[first + i]; }
};

int LargestCount(BarlineTable& bars, const SystemRange& sys) {
    int c = 1;
    for (int i = 0; i < sys.n; ++i) c = std::max(c, sys.Slot(bars, i).Count());
    return c;
}

void RemoveColumnWithin(BarlineTable& bars, const SystemRange& sys, int j, int b, int tolerance, bool all) {
    for (int i = 0; i < sys.n; ++i) {
        BarlineSlot& slot = sys.Slot(bars, i);
        if (slot.Count() <= j) continue;
        if (all || std::abs(b - slot.Record(j).m_nLeft) < tolerance) RemoveBarlineRecord(slot, j);
    }
}

void GroupSystem(BarlineTable& bars, const SystemRange& sys, int tolerance) {
    const int n = sys.n;
    const int u = AnalysisUnit();
    // About five eighths of the staves: n = 8 gives (8 + 2) / 2 = 5. Two or three staves give 1,
    // hence the separate demand for two matches below.
    const int majority = (n + n / 4) / 2;
    int c = LargestCount(bars, sys);
    // j stands still after a removal, because the next record then takes that place; the counts
    // change with each round, so c is taken again.
    for (int j = 1; j < c;) {
        int b = INT_MAX;
        int source = 0;
        for (int i = 0; i < n; ++i) {
            const BarlineSlot& slot = sys.Slot(bars, i);
            if (slot.Count() > j && slot.Record(j).m_nLeft < b) {
                b = slot.Record(j).m_nLeft;
                source = i;
            }
        }
        int g = INT_MAX;
        int gaps = 0;
        int m = 0;
        bool lacking = false;
        for (int i = 0; i < n; ++i) {
            const BarlineSlot& slot = sys.Slot(bars, i);
            if (slot.Count() <= j) {
                lacking = true;
                continue;
            }
            const BarlineRecord& r = slot.Record(j);
            if (j > 1) {
                g = std::min(g, std::abs(b - slot.Record(j - 1).m_nLeft));
                gaps += r.m_nLeft - slot.Record(j - 1).m_nRight;
            }
            if (std::abs(b - r.m_nLeft) < tolerance) ++m;
        }
        // About half the mean gap to the previous column: n = 4 and gaps = 40 give (45 / 2) / 4 =
        // 5. At j = 1 g stays INT_MAX, so closeness cannot remove the column.
        const int a = ((gaps + n + 1) / 2) / n;
        if (m < majority || (n >= 2 && m < 2) || (g < tolerance && a > tolerance / 2)) {
            RemoveColumnWithin(bars, sys, j, b, tolerance, false);
        } else if (m >= n && b > 0) {
            ++j;
        } else if (lacking || m < n) {
            const BarlineRecord model = sys.Slot(bars, source).Record(j);
            for (int i = 0; i < n; ++i) {
                BarlineSlot& slot = sys.Slot(bars, i);
                // A stave whose record j lies farther right gets a copy of it at b, in front; a
                // stave without record j copies the source stave's.
                if (slot.Count() > j && std::abs(b - slot.Record(j).m_nLeft) <= tolerance) continue;
                BarlineRecord r = slot.Count() > j ? slot.Record(j) : model;
                r.m_nLeft = static_cast<std::int16_t>(b);
                r.m_nRight = static_cast<std::int16_t>(b + u);
                InsertBarlineRecord(slot, std::min(j, slot.Count()), r);
            }
            ++j;
        } else {
            RemoveColumnWithin(bars, sys, j, b, tolerance, true);
        }
        c = LargestCount(bars, sys);
    }

    int smallest = INT_MAX;
    for (int i = 0; i < n; ++i) smallest = std::min(smallest, sys.Slot(bars, i).Count());
    // After this cut the vote below can read record k on every stave.
    for (int i = 0; i < n; ++i) sys.Slot(bars, i).m_aHeader[kSlotCount] = static_cast<std::int16_t>(smallest);

    // The most frequent class of every column (the smallest on a tie).
    for (int k = 1; k < smallest; ++k) {
        std::array<int, 256> votes{};
        // Bits 0x04 and 0x08 have no vote. Kinds 0x01, 0x01 and 0x42 elect 0x01, and the third
        // stave ends with 0x01 | 0x40 = 0x41.
        for (int i = 0; i < n; ++i) ++votes[static_cast<std::size_t>(sys.Slot(bars, i).Record(k).m_nKind & 0xF3 & 0xFF)];
        const auto best = static_cast<int>(std::max_element(votes.begin(), votes.end()) - votes.begin());
        for (int i = 0; i < n; ++i) {
            BarlineRecord& r = sys.Slot(bars, i).Record(k);
            r.m_nKind = static_cast<std::int16_t>(best | (r.m_nKind & kOwnBits));
        }
    }
}

}  // namespace

std::vector<int> PageSystemSizes(ScoreData data, const PageStaveTable& table) {
    std::vector<int> sizes;
    if (EmfCopyCursor(data, kEditRow, kScratchRow) != 0) {
        const int systems = EmfSystemCount(data, kScratchRow);
        for (int s = 0; s < systems; ++s) {
            if (EmfSeekSystem(data, kScratchRow, s) == 0) break;
            sizes.push_back(std::max(0, EmfStaffCount(data, kScratchRow)));
        }
    }
    if (!sizes.empty()) return sizes;
    const int staves = std::clamp(table.m_nStaves, 0, kMaxPageStaves);
    for (int first = 0; first < staves;) {
        int end = first + 1;
        while (end < staves && (table.m_aEntries[end - 1].m_nSystemLink & kJoinsNext)) ++end;
        sizes.push_back(end - first);
        first = end;
    }
    return sizes;
}

int GroupSystemBarlines(ScoreData data, const PageStaveTable& table, BarlineTable& bars) {
    const int u = AnalysisUnit();
    int tolerance = 5 * u;
    int first = 0;
    for (const int n : PageSystemSizes(data, table)) {
        if (n <= 0 || first + n > kMaxPageStaves) break;
        // Five units hold up to seven staves; n = 8 gives 4 + 2 = 6. A widened tolerance stays in
        // force for the systems that follow.
        tolerance = std::max(tolerance, u * (n / 2 + n / 4));
        GroupSystem(bars, SystemRange{first, n}, tolerance);
        first += n;
    }
    return 1;
}

}  // namespace lyr
