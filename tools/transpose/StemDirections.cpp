/*
 * Sums note positions per stem or per beam group, then turns the stems whose stored direction
 * disagrees with the average.
 */
#include "tools/transpose/StemDirections.h"

#include "model/score/EMFScore.h"
#include "notation/edit/records/BeamAtStem.h"
#include "notation/edit/records/RowRecords.h"
#include "store/cursor/ScoreCursor.h"
#include "store/records/RecordLayouts.h"

namespace lyr {

// Notes added before JoinGroup stay in the stem's own totals, so a group's sum holds only those
// added after joining.
void StemDirections::AddNote(int position) {
    if (m_stem < 0) return;
    Totals& totals = m_group >= 0 ? m_groupTotals[m_group] : m_stemTotals[m_stem];
    totals.first += position;
    ++totals.second;
}

void StemDirections::Apply(CEMFScore& score) const {
    auto point = [&](int offset, const Totals* totals) {
        // The division drops the fraction: positions 131 and 132 give 263 / 2 = 131, up; 130 and
        // 134 give 132, down. Without notes the stem goes up.
        const bool up = totals == nullptr || totals->second == 0 || totals->first / totals->second < 132;
        const int bits = GetField(RowRecord(score, 0, offset), rec::stem::kStemBits);
        if ((up && (bits & rec::stem::kStemDown)) || (!up && (bits & rec::stem::kStemUp))) SetStemDirection(score, 0, offset, up ? 1 : 0);
    };
    for (const auto& [offset, totals] : m_stemTotals) {
        if (!m_stemGroup.contains(offset)) point(offset, &totals);
    }
    for (const auto& [offset, id] : m_stemGroup) {
        const auto found = m_groupTotals.find(id);
        point(offset, found == m_groupTotals.end() ? nullptr : &found->second);
    }
}

// Adding 2 before the shift rounds to the nearest unit: height 30 gives 8.
int StaffUnit(CEMFScore& score) {
    const CShortRect rect = ReadRect16(EmfCurrentStaffBlock(score.GetData(), kEditRow), layout::staff::kRect);
    return (rect.bottom - rect.top + 2) >> 2;
}

}  // namespace lyr
