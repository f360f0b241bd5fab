// The staff step of a height on the staff.

#include "store/edits/ChordRecords.h"
#include "store/edits/ChordStaffRow.h"

namespace lyr {

int EmfStaffStep(ScoreData data, int row, std::int32_t staffPoint) {
    const ChordStaffRow s = OpenChordStaff(data, row);
    if (!s) return kChordWalkFailed;
    const int height = s.StaffHeight();
    const int spacing = (height + 2) >> 2;
    // A staff less than two pixels high has no line spacing to divide by.
    if (spacing <= 0) return kChordWalkFailed;
    const int y = static_cast<std::int16_t>(static_cast<std::uint32_t>(staffPoint) >> 16);
    const int halfSpaces = static_cast<std::int16_t>(2 * (height - y));
    // Rounded half away from zero (the division truncates).
    const int half = spacing >> 1;
    int steps = 0;
    if (halfSpaces > 0) steps = (halfSpaces + half) / spacing;
    if (halfSpaces < 0) steps = (halfSpaces - half) / spacing;
    return rec::note::kStepBottomLine + steps;
}

}  // namespace lyr
