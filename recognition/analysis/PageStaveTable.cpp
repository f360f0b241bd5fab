/*
 * Answers where the five lines of a stave lie at a given x by interpolating between the sample
 * columns of its entry. The process-wide calls go through a single pointer, swapped by
 * UseAnalysisStaveTable, to a table and then through m_nCurrent to an entry. StaveLinesAtX and
 * StaffLineBetween work on an entry handed in instead.
 */
#include "recognition/analysis/PageStaveTable.h"

#include <algorithm>
#include <utility>

namespace lyr {

namespace {
PageStaveTable* g_pPageTable = nullptr;
}  // namespace

PageStaveTable& AnalysisStaveTable() {
    static PageStaveTable standIn;
    return g_pPageTable ? *g_pPageTable : standIn;
}

// Only the pointer is kept, so the table must outlive its use here. Passing the answer back later
// restores the earlier table.
PageStaveTable* UseAnalysisStaveTable(PageStaveTable* table) { return std::exchange(g_pPageTable, table); }

PageStaveEntry* CurrentStaveEntry(PageStaveTable& table) {
    if (table.m_nCurrent < 0 || table.m_nCurrent >= kMaxPageStaves) return nullptr;
    return &table.m_aEntries[table.m_nCurrent];
}

const PageStaveEntry* CurrentStaveEntry(const PageStaveTable& table) {
    return CurrentStaveEntry(const_cast<PageStaveTable&>(table));
}

int StaveLinesAtX(StaveSample& lines, const PageStaveEntry& entry) {
    // The count comes from the finders' arithmetic; it never selects a
    // sample outside the entry.
    const int n = std::clamp(entry.m_nSamples, 2, kMaxStaveSamples);
    const std::int32_t x = lines.m_nX;
    if (x <= entry.m_nLeftX) {
        lines = entry.m_aSamples[0];
        return 0;
    }
    if (x >= entry.m_nRightX) {
        lines = entry.m_aSamples[n - 1];
        return 0;
    }
    // k stops at the last sample at the latest, so an x beyond the outer samples still gets a
    // segment to extend.
    int k = 1;
    while (k < n - 1 && x > entry.m_aSamples[k].m_nX) ++k;
    const StaveSample& a = entry.m_aSamples[k - 1];
    const StaveSample& b = entry.m_aSamples[k];
    const std::int64_t width = std::int64_t{b.m_nX} - a.m_nX;
    for (int j = 0; j < 5; ++j) {
        if (width == 0) {
            // Two samples at one x (before the samples are cleaned).
            lines.m_aY[j] = x > b.m_nX ? b.m_aY[j] : a.m_aY[j];
            continue;
        }
        const std::int64_t rise = std::int64_t{b.m_aY[j]} - a.m_aY[j];
        // With samples (100, 50) and (200, 53), x = 150 gives 50 + 3 * 50 / 100 = 51.
        lines.m_aY[j] = static_cast<std::int32_t>(a.m_aY[j] + rise * (x - a.m_nX) / width);
    }
    return 1;
}

bool StaffLineBetween(const PageStaveEntry& entry, int x, int top, int bottom) {
    StaveSample lines;
    lines.m_nX = x;
    // The 0 answer is ignored: outside the stave's x range the test uses the lines of the nearer
    // end sample.
    StaveLinesAtX(lines, entry);
    return std::any_of(lines.m_aY, lines.m_aY + 5, [&](int y) { return y >= top && y < bottom; });
}

int CurrentStaveLinesAtX(StaveSample& lines) {
    const PageStaveEntry* entry = CurrentStaveEntry(AnalysisStaveTable());
    return entry ? StaveLinesAtX(lines, *entry) : 0;
}

}  // namespace lyr
