// Bringing the staves of a system into line with a new staff table: staves
// whose part is missing are added, staves whose part is gone are unlinked.

#include <array>
#include <cstring>
#include <vector>

#include "store/blocks/BlockLayouts.h"
#include "store/blocks/LevelEdits.h"
#include "store/cursor/CursorRow.h"
#include "store/cursor/ScoreCursor.h"

namespace lyr {

using namespace layout;

namespace {

// The stored count is clamped to 0..kMaxStaves, so a damaged value such as -1 or 500 can't drive
// the entry loops past the table.
int Count(std::span<const std::uint8_t> table) {
    const int count = fld::I16(std::span(const_cast<std::uint8_t*>(table.data()), table.size()), stafftable::kCount);
    return count < 0 ? 0 : (count > kMaxStaves ? kMaxStaves : count);
}

int PartOf(std::span<const std::uint8_t> table, int i) {
    return table[stafftable::Entry(i) + stafftable::kPartNumber];
}

void CopyEntry(std::span<std::uint8_t> to, int toIndex, std::span<const std::uint8_t> from, int fromIndex) {
    std::memcpy(to.data() + stafftable::Entry(toIndex), from.data() + stafftable::Entry(fromIndex),
                stafftable::kEntrySize);
}

// Runs the merge on the part numbers alone: the largest number of staves the
// system would hold on the way. A system never holds more than 36.
int PeakStaffCount(std::span<const std::uint8_t> table, std::span<const std::uint8_t> newTable) {
    std::vector<int> parts;
    for (int i = 0; i < Count(table); ++i) parts.push_back(PartOf(table, i));
    const int newCount = Count(newTable);
    // The peak can exceed both tables: parts 2,3 against 1,2 insert the 1 first and hold three
    // staves until the trailing 3 is unlinked.
    int peak = static_cast<int>(parts.size());
    std::size_t j = 0;
    while (j < parts.size() && static_cast<int>(j) < newCount) {
        const int wanted = PartOf(newTable, static_cast<int>(j));
        if (parts[j] == wanted) {
            ++j;
        } else if (wanted < parts[j]) {
            parts.insert(parts.begin() + static_cast<std::ptrdiff_t>(j), wanted);
            ++j;
        } else {
            parts.erase(parts.begin() + static_cast<std::ptrdiff_t>(j));
        }
        peak = std::max(peak, static_cast<int>(parts.size()));
    }
    // Entries left in the new table are appended one by one up to newCount, which the loop above
    // has not counted.
    return std::max(peak, newCount);
}

// Moves the row onto the last staff so that kSeekNext inserts behind it; in an empty system there
// is no staff to move to.
void AppendStaffAfterLast(ScoreData data) {
    const int count = EmfStaffCount(data, kEditRow);
    if (count > 0) EmfSeekStaff(data, kEditRow, count - 1);
    EmfInsertStaff(data, kSeekNext, CShortRect{0, 0, 0, 0});
}

}  // namespace

// Merges by part number, editing table entries and staves in step so that index j means the same
// staff in both. Old parts 1,3,4 against 1,2,4: 1 stays, 2 is inserted before 3, 3 is unlinked, 4
// stays. Both tables need ascending part numbers, otherwise a staff still wanted can be unlinked
// and replaced by a new one. newTable is written to as well.
int EmfApplyStaffTable(ScoreHeader header, ScoreData data, std::span<std::uint8_t> table,
                       std::span<std::uint8_t> newTable) {
    if (table.size() < stafftable::kSize || newTable.size() < stafftable::kSize) return 0;
    CursorRow row(data, kEditRow);
    if (!row || !row.Reaches(kLevelSystem)) return 0;
    // Refused whole when the system would have to hold more than 36 staves.
    if (PeakStaffCount(table, newTable) > kMaxStaves) return 0;

    int count = Count(table);
    const int newCount = Count(newTable);
    // Read before the merge, which may move or clear the last entry.
    const std::uint16_t lastDistance =
        count > 0 ? fld::U16(table, stafftable::Entry(count - 1) + stafftable::kDistance) : 0;
    auto setCount = [&](int c) {
        count = c;
        fld::SetI16(table, stafftable::kCount, static_cast<std::int16_t>(c));
    };

    int j = 0;
    while (j < count && j < newCount) {
        const int have = PartOf(table, j);
        const int wanted = PartOf(newTable, j);
        if (have == wanted) {
            ++j;
        } else if (wanted < have) {
            // A staff is missing: its entry first, so its stream is built for it.
            std::memmove(table.data() + stafftable::Entry(j + 1), table.data() + stafftable::Entry(j),
                         static_cast<std::size_t>(count - j) * stafftable::kEntrySize);
            CopyEntry(table, j, newTable, j);
            setCount(count + 1);
            // If the system has no staff at j although the table lists one, the new staff goes to
            // the end instead.
            if (EmfSeekStaff(data, kEditRow, j) != 0) {
                EmfInsertStaff(data, -1, CShortRect{0, 0, 0, 0});
            } else {
                AppendStaffAfterLast(data);
            }
            ++j;
        } else {
            // The staff is unlinked while its entry still stands. j is not advanced, because the
            // next staff and entry move into its place.
            if (EmfSeekStaff(data, kEditRow, j) != 0) EmfUnlinkStaff(header, data);
            std::memmove(table.data() + stafftable::Entry(j), table.data() + stafftable::Entry(j + 1),
                         static_cast<std::size_t>(count - j - 1) * stafftable::kEntrySize);
            std::memset(table.data() + stafftable::Entry(count - 1), 0, stafftable::kEntrySize);
            setCount(count - 1);
        }
    }
    // These staves have no counterpart in the new table. Unlinking at j repeatedly works because
    // later staves move up, while the entries are cleared from the end.
    while (count > j) {
        if (EmfSeekStaff(data, kEditRow, j) != 0) EmfUnlinkStaff(header, data);
        std::memset(table.data() + stafftable::Entry(count - 1), 0, stafftable::kEntrySize);
        setCount(count - 1);
    }
    for (; j < newCount; ++j) {
        CopyEntry(table, j, newTable, j);
        setCount(j + 1);
        AppendStaffAfterLast(data);
    }
    if (newCount > 0) {
        fld::SetU16(table, stafftable::Entry(newCount - 1) + stafftable::kDistance, lastDistance);
        // newTable needs the distance too, since the copy below overwrites the whole of table with
        // it.
        fld::SetU16(newTable, stafftable::Entry(newCount - 1) + stafftable::kDistance, lastDistance);
    }
    // Until here kept staves still have their old entries; this brings in their new settings.
    std::memcpy(table.data(), newTable.data(), stafftable::kSize);
    EmfSeekStaff(data, kEditRow, kSeekNext);
    return 1;
}

int EmfInitSystemStaffTable(ScoreHeader header, ScoreData data, int rowNumber, std::span<const std::uint8_t> table) {
    CursorRow row(data, rowNumber);
    if (!row || row.Depth() != kDepthSystem || table.size() < stafftable::kSize) return 0;
    auto own = row.LevelBytes(kLevelSystem).subspan(system::kStaffTable, stafftable::kSize);
    // A table not in force is replaced first, so the merge then finds equal part numbers and
    // neither adds nor unlinks staves.
    if (fld::U16(own, stafftable::kInForce) == 0) std::memcpy(own.data(), table.data(), stafftable::kSize);
    // The merge writes the last distance into its new table, so it gets a local copy and the
    // caller's table stays as it is.
    std::array<std::uint8_t, stafftable::kSize> wanted;
    std::memcpy(wanted.data(), table.data(), wanted.size());
    return EmfApplyStaffTable(header, data, own, wanted);
}

}  // namespace lyr
