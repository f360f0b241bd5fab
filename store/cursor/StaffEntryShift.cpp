// Keeping a cursor row's per-staff entries with their staves after staves
// of its system were inserted or removed behind its back.

#include <algorithm>
#include <array>
#include <cstring>

#include "store/cursor/CursorRow.h"
#include "store/cursor/ScoreCursor.h"

namespace lyr {

using namespace layout;

int EmfShiftStaffEntries(ScoreData data, int rowNumber) {
    CursorRow row(data, rowNumber);
    if (!row || !row.Reaches(kLevelSystem)) return 0;
    ChildTable staves = ChildrenOf(row, kLevelStaff);
    const int count = staves ? staves.Count() : 0;
    if (!row.Reaches(kLevelStaff)) {
        for (int staff = count; staff < kMaxStaves; ++staff) row.ClearEntry(staff);
        return 1;
    }
    // The locked staff block says where the row's staff stands now.
    const int old = row.Index(kLevelStaff);
    const int now = staves ? staves.Find(row.Handle(kLevelStaff)) : -1;
    auto image = row.Image().subspan(cursor::kStaffEntries, kMaxStaves * cursor::kStaffEntrySize);
    if (now < 0) {
        // Its staff went: the row starts afresh on the staff now at its place.
        // Its block may be freed already: the row lets go of it without an unlock.
        row.ClearAllEntries();
        row.SetLocked(kLevelStaff, MemBlock{});
        row.SetHandle(kLevelStaff, MemBlock{});
        row.SetIndex(kLevelStaff, -1);
        row.SetDepth(kDepthSystem);
        if (count > 0) EmfSeekStaff(data, rowNumber, std::min(old, count - 1));
        return 1;
    }
    const int delta = now - old;
    if (delta != 0) {
        std::array<std::uint8_t, kMaxStaves * cursor::kStaffEntrySize> moved{};
        for (int staff = 0; staff < kMaxStaves; ++staff) {
            const int to = staff + delta;
            if (to < 0 || to >= kMaxStaves) continue;
            std::memcpy(moved.data() + static_cast<std::size_t>(to) * cursor::kStaffEntrySize,
                        image.data() + static_cast<std::size_t>(staff) * cursor::kStaffEntrySize, cursor::kStaffEntrySize);
        }
        std::memcpy(image.data(), moved.data(), moved.size());
        row.SetIndex(kLevelStaff, now);
    }
    for (int staff = count; staff < kMaxStaves; ++staff) row.ClearEntry(staff);
    return 1;
}

}  // namespace lyr
