/*
 * Keeps the two barline tables reachable for the whole process and edits the record lists inside
 * their slots. Callers get the registered tables or, when none are set, static blocks that start
 * zeroed. The list edits rely on the count word being one more than the number of records.
 */
#include "recognition/analysis/BarlineTables.h"

#include <algorithm>

namespace lyr {

int BarlineSlot::Count() const { return std::clamp<int>(m_aHeader[kSlotCount], 1, kBarlineSlotRecords + 1); }

namespace {
BarlineTable* g_pPageBarLines = nullptr;
BarlineTable* g_pSpaceBarLines = nullptr;
}  // namespace

BarlineTable& AnalysisPageBarLines() {
    static BarlineTable standIn;
    return g_pPageBarLines ? *g_pPageBarLines : standIn;
}

BarlineTable& AnalysisSpaceBarLines() {
    static BarlineTable standIn;
    return g_pSpaceBarLines ? *g_pSpaceBarLines : standIn;
}

void UseAnalysisBarlineTables(BarlineTable* pageBarLines, BarlineTable* spaceBarLines) {
    g_pPageBarLines = pageBarLines;
    g_pSpaceBarLines = spaceBarLines;
}

// Clears whichever tables are in force, so the page's own must be registered first.
void ClearBarlineTables() {
    AnalysisPageBarLines() = BarlineTable{};
    AnalysisSpaceBarLines() = BarlineTable{};
}

BarlineSlot* BarlineSlotOf(BarlineTable& table, int stave) {
    if (stave < 0 || stave >= kMaxPageStaves) return nullptr;
    return &table.m_aSlots[stave];
}

BarlineRecord* AppendBarlineRecord(BarlineSlot& slot, const BarlineRecord& record) {
    const int k = slot.Count();
    if (k > kBarlineSlotRecords) return nullptr;
    slot.Record(k) = record;
    slot.m_aHeader[kSlotCount] = static_cast<std::int16_t>(k + 1);
    return &slot.Record(k);
}

bool InsertBarlineRecord(BarlineSlot& slot, int k, const BarlineRecord& record) {
    const int count = slot.Count();
    if (k < 1 || k > count || k > kBarlineSlotRecords) return false;
    // Count 150 gives last = 149: record 148 overwrites 149 and the count stays 150. With count 5,
    // record 4 moves to 5 and the count becomes 6.
    const int last = std::min(count, kBarlineSlotRecords);  // the record that falls off a full slot
    for (int r = last; r > k; --r) slot.Record(r) = slot.Record(r - 1);
    slot.Record(k) = record;
    slot.m_aHeader[kSlotCount] = static_cast<std::int16_t>(last + 1);
    return true;
}

bool RemoveBarlineRecord(BarlineSlot& slot, int k) {
    const int count = slot.Count();
    if (k < 1 || k >= count) return false;
    // The vacated last place keeps its old words; only the count excludes it.
    for (int r = k; r + 1 < count; ++r) slot.Record(r) = slot.Record(r + 1);
    slot.m_aHeader[kSlotCount] = static_cast<std::int16_t>(count - 1);
    return true;
}

}  // namespace lyr
