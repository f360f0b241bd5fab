#include "recognition/analysis/BarlineTables.h"

#include <algorithm>

namespace lyr {

int BarlineSlot::Count() const { return std::clamp<int>(m_aHeader[kSlotCount], 1, kBarlineSlotRecords + 1); }

BarlineTable& AnalysisPageBarLines() {
    static BarlineTable table;
    return table;
}

BarlineTable& AnalysisSpaceBarLines() {
    static BarlineTable table;
    return table;
}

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

}  // namespace lyr
