// Uniform systems: a system that leaves a part out gets an empty staff for
// it (its header and the measures of the staff where it is inserted), and
// the staves below move down by its height and spacing.
#include <algorithm>

#include "model/score/EMFScore.h"
#include "model/score/StaffTable.h"
#include "niff/export/NiffExporter.h"
#include "store/blocks/BlockLayouts.h"

namespace lyr {

// A part number outside the table takes the nearest state, so m_times must hold at least one entry
// for the bounds to be valid.
void CNiffExporter::SelectTimeState(int part) {
    m_time = &m_times[static_cast<std::size_t>(std::clamp(part, 0, static_cast<int>(m_times.size()) - 1))];
}

int CNiffExporter::StaffHeight(int row) const {
    RECT rect{};
    m_score->GetStaffRect(row, &rect);
    return rect.bottom - rect.top;
}

int CNiffExporter::StaffSpacing(int row, int staff) const {
    const int spacing = CStaffTable(m_score->GetVoiceTable(row)).Distance(staff);
    return spacing == 0 ? 10 : spacing;
}

// The measures come from the staff that row's cursor stands on, while the time state is that of
// the part left out, so the caller seeks the staff first. True also means that there was nothing
// to write; false stops the export.
bool CNiffExporter::WriteInsertedStaff(int row, int part, bool firstStaffOfScorePart) {
    const int instrument = part < static_cast<int>(m_instrumentOfPart.size()) ? m_instrumentOfPart[static_cast<std::size_t>(part)] : -1;
    if (instrument == -1) return true;  // a part without an instrument is not shown
    SelectTimeState(part);
    if (!WriteStaffHeaderOf(row, part, instrument, false, firstStaffOfScorePart)) return false;
    m_tempoWritten = m_tempoWritten || firstStaffOfScorePart;
    return WriteStaffContent(row, true);
}

// Each missing part borrows a staff further up, stopping at staff 0: with 3 staves, the first
// takes staff 1 and all later ones staff 0. The shift grows by one height before and one after
// each inserted staff, which leaves a gap as high as the staff itself.
bool CNiffExporter::WriteMissingLastParts(int row, int staves, int expected) {
    const int parts = static_cast<int>(m_instrumentOfPart.size());
    if (expected >= parts || staves == 0) return true;
    m_verticalShift += 2 * StaffHeight(row);
    int sought = staves - 1;
    for (int part = expected; part < parts; ++part) {
        if (m_instrumentOfPart[static_cast<std::size_t>(part)] == -1) continue;
        sought = std::max(sought - 1, 0);
        if (!m_score->SeekStaff(row, sought)) return false;
        // A staff without height still takes 10 units, so that inserted staves do not land on one
        // another.
        const int height = StaffHeight(row) > 0 ? StaffHeight(row) : 10;
        m_verticalShift += height;
        if (!WriteInsertedStaff(row, part, false)) return false;
        m_verticalShift += height;
    }
    return true;
}

// Gives the height of each system with its inserted staves counted in, and adds only the inserted
// ones to m_verticalShift. If a system holds parts 0 and 2 and part 1 has an instrument, the staff
// of part 2 counts twice in the height and once in the shift.
std::vector<int> CNiffExporter::UniformSystemHeights(int row) {
    std::vector<int> heights;
    const int systems = m_score->GetSystemCount(row);
    for (int system = 0; system < systems && m_score->SeekSystem(row, system); ++system) {
        const int staves = std::min(m_score->GetStaffCount(row), layout::kMaxStaves);
        int height = 0;
        int expected = 0;
        for (int staff = 0; staff < staves && m_score->SeekStaff(row, staff); ++staff) {
            const int part = m_score->GetVoiceEntryByte(row, staff);
            const int own = StaffHeight(row) + StaffSpacing(row, staff);
            for (; expected < part; ++expected) {
                if (expected < static_cast<int>(m_instrumentOfPart.size()) &&
                    m_instrumentOfPart[static_cast<std::size_t>(expected)] != -1) {
                    height += own;
                    m_verticalShift += own;
                }
            }
            // A further staff of the same part, or of a lower one, must not move the expected part
            // back, or parts already passed would count as missing again.
            expected = std::max(expected, part + 1);
            height += own;
        }
        heights.push_back(height);
    }
    // Back to the page: the walk seeks its systems again.
    return heights;
}

}  // namespace lyr
