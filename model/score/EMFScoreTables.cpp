// The score object's operations on the score tables: setting a score part's
// staff table and table area, mending its barline groups, and keeping the
// staff-type table and the staff tables that index it in step.

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

#include "model/score/EMFScore.h"
#include "model/score/StaffTable.h"
#include "model/score/StaffTypeTable.h"
#include "store/blocks/BlockLayouts.h"
#include "store/cursor/CursorRow.h"
#include "store/cursor/ScoreCursor.h"
#include "store/parts/PartNames.h"

namespace lyr {

using namespace layout;

namespace {

// The bytes of the row's locked score part; empty when the row holds none.
std::span<std::uint8_t> LockedPart(ScoreData data, int row) {
    CursorRow r(data, row);
    if (!r || !r.Reaches(kLevelPart)) return {};
    auto bytes = r.LevelBytes(kLevelPart);
    // A part shorter than its fixed size counts as none, so callers can take subspans of its
    // tables without a further check.
    return bytes.size() >= part::kSize ? bytes : std::span<std::uint8_t>{};
}

// Indexes past the end are ignored, so a caller may pass a short or empty map.
void SetMap(std::span<int> map, int i, int value) {
    if (i >= 0 && static_cast<std::size_t>(i) < map.size()) map[static_cast<std::size_t>(i)] = value;
}

// The default staff type every score has: five lines, size 90, spacing derived.
constexpr int kDefaultTypeLines = 5, kDefaultTypeSize = 90, kDefaultTypeSpacing = 0;
constexpr int kDefaultDistance = 200, kDefaultLastDistance = 300;

}  // namespace

int CEMFScore::SetStaffTable(std::span<const std::uint8_t> table, int row) const {
    const auto partBytes = LockedPart(Data(), row);
    if (partBytes.empty() || table.size() < stafftable::kSize) return 0;
    // memmove allows `table` to be a view into this same part.
    std::memmove(partBytes.data() + part::kStaffTable, table.data(), stafftable::kSize);
    const CStaffTable staves(partBytes.subspan(part::kStaffTable, stafftable::kSize));
    for (int i = 0, n = staves.Count(); i < n; ++i) {
        // Read from the part's new table, so that the part's instruments follow the staves just
        // copied in.
        EmfSetPartInstrument(Data(), row, i, staves.Instrument(i, 0));
    }
    return 1;
}

// Replaces the whole table area of row 0's part in one copy, staff table included. Unlike
// SetStaffTable, it does not set the instruments.
int CEMFScore::SetVoiceTable(std::span<const std::uint8_t> area) const {
    const auto partBytes = LockedPart(Data(), 0);
    if (partBytes.empty() || area.size() < part::kTablesSize) return 0;
    std::memmove(partBytes.data() + part::kStaffTable, area.data(), part::kTablesSize);
    return 1;
}

int CEMFScore::FixPartGroupFlags() const {
    const auto partBytes = LockedPart(Data(), 0);
    if (partBytes.empty()) return 0;
    const CStaffTable staves(partBytes.subspan(part::kStaffTable, stafftable::kSize));
    const int n = staves.Count();
    constexpr std::uint16_t kFirst = 0x2, kLast = 0x4;
    // A barline group that the next staff does not close with a first bit of
    // its own runs on into it.
    for (int i = 1; i < n; ++i) {
        // Flags 2, 4, 4 become 2, 0, 4: one group of three staves. This pass has to come first, or
        // the next one would take the first two staves for a complete pair.
        if (!(staves.GroupFlags(i) & kFirst) && (staves.GroupFlags(i - 1) & kLast)) {
            staves.SetGroupFlags(i - 1, static_cast<std::uint16_t>(staves.GroupFlags(i - 1) & ~kLast));
        }
    }
    // A barline group of exactly two staves also gets a brace.
    for (int i = 1; i < n; ++i) {
        const std::uint16_t here = staves.GroupFlags(i);
        const std::uint16_t above = staves.GroupFlags(i - 1);
        // A pair has just the first bit above and just the last bit here, so 2, 4 becomes 0x302,
        // 0x504. A staff with both bits is a group of its own and is left out. Setting the bits
        // again changes nothing.
        if ((here & kLast) && !(here & kFirst) && (above & kFirst) && !(above & kLast)) {
            staves.SetGroupFlags(i, static_cast<std::uint16_t>(here | 0x500));
            staves.SetGroupFlags(i - 1, static_cast<std::uint16_t>(above | 0x300));
        }
    }
    return 1;
}

int CEMFScore::RemapStaffTypes(std::span<std::uint8_t> table, int defaultType, int size, int distance,
                               int lastDistance) const {
    const CStaffTable staves(table);
    const CStaffTypeTable types(GetStaffTypeTable());
    if (!staves || !types) return 0;
    const int n = staves.Count();
    for (int i = 0; i < n; ++i) {
        const int type = staves.StaffType(i);
        // An index beyond the type table keeps its value; the staff still gets its new distance.
        if (type < types.Count()) {
            // Plain five-line staves go to the default type. Others keep their lines and spacing
            // and change only in size; if the type table has no place for the result, the old type
            // stays.
            if (types.Lines(type) == 5 && types.Spacing(type) == 0) {
                staves.SetStaffType(i, defaultType);
            } else if (const int found = types.FindOrAdd(types.Lines(type), size, types.Spacing(type)); found >= 0) {
                staves.SetStaffType(i, found);
            }
        }
        // Three staves with distances 200 and 300 get 200, 200, 300.
        staves.SetDistance(i, i == n - 1 ? lastDistance : distance);
    }
    return 1;
}

int CEMFScore::EnsureDefaultStaffType() const {
    const CStaffTypeTable types(GetStaffTypeTable());
    int index = types.FindWild(kDefaultTypeLines, kDefaultTypeSize, kDefaultTypeSpacing);
    // Adds an entry only when no existing one matches. A negative index after this means no entry
    // could be had, and the staff tables are left untouched.
    if (index < 0) index = types.FindOrAdd(kDefaultTypeLines, kDefaultTypeSize, kDefaultTypeSpacing);
    if (index < 0) return 0;

    const ScoreData data = Data();
    SavedCursor saved;
    EmfSaveCursor(data, kEditRow, saved);
    EmfResetCursor(data, kEditRow);
    const auto remap = [&] {
        RemapStaffTypes(EmfCurrentStaffTable(data, kEditRow), index, kDefaultTypeSize, kDefaultDistance,
                        kDefaultLastDistance);
    };
    for (int p = 0, parts = EmfPartCount(data, kEditRow); p < parts; ++p) {
        if (!EmfSeekPart(data, kEditRow, p)) continue;
        // With the row on a part this remaps the part's own table; the call in the inner loop
        // takes each system's table. Both kinds index the same type table and have to change
        // together.
        remap();
        for (int pg = 0, pages = EmfPageCount(data, kEditRow); pg < pages; ++pg) {
            if (!EmfSeekPage(data, kEditRow, pg)) continue;
            for (int s = 0, systems = EmfSystemCount(data, kEditRow); s < systems; ++s) {
                if (EmfSeekSystem(data, kEditRow, s)) remap();
            }
        }
    }
    // The walk leaves row 0 where it was before.
    EmfResetCursor(data, kEditRow);
    EmfRestoreCursor(data, kEditRow, saved);
    return 1;
}

// Fills map with the place of each source type in this score's table. Types that find no place are
// added to overflow while it has room, and their number is returned.
int CEMFScore::MergeStaffTypes(std::span<std::uint8_t> source, std::span<int> map,
                               std::span<std::uint8_t> overflow) const {
    const CStaffTypeTable table(GetStaffTypeTable());
    const CStaffTypeTable from(source);
    const CStaffTypeTable spill(overflow);
    if (!table) return 0;
    const int before = table.Count();
    std::array<int, CStaffTypeTable::kMaxTypes> pending{};
    int pendingCount = 0;

    for (int i = 0, n = from.Count(); i < n; ++i) {
        const int lines = from.Lines(i), size = from.Size(i);
        int found = -1;
        // Compares lines and size but not spacing, and only with entries present at the start. Two
        // equal source types missing from the table therefore get an entry each while there is
        // room.
        for (int k = 0; k < before && found < 0; ++k) {
            if (table.Lines(k) == lines && table.Size(k) == size) found = k;
        }
        if (found < 0 && table.Count() < CStaffTypeTable::kMaxTypes) {
            // The new entry's line spacing is the one its place already held.
            found = table.Count();
            table.SetEntry(found, lines, size, table.Spacing(found));
            table.SetCount(found + 1);
        }
        if (found >= 0) {
            SetMap(map, i, found);
        } else if (pendingCount < CStaffTypeTable::kMaxTypes) {
            pending[static_cast<std::size_t>(pendingCount++)] = i;
        } else {
            SetMap(map, i, -1);
        }
    }
    if (pendingCount == 0) return 0;

    int largest = 0;
    for (int k = 0, n = table.Count(); k < n; ++k) largest = std::max(largest, table.Size(k));
    // A quarter of the largest size limits how far a substitute may differ. With 90 the threshold
    // is 22, so size 70 may map to 90 (difference 20), but size 60 may not (30).
    const int threshold = largest >> 2;
    int unmapped = 0;
    for (int p = 0; p < pendingCount; ++p) {
        const int i = pending[static_cast<std::size_t>(p)];
        const int lines = from.Lines(i), size = from.Size(i);
        int best = -1, bestDifference = 0;
        for (int k = 0, n = table.Count(); k < n; ++k) {
            if (table.Lines(k) != lines) continue;
            const int difference = std::abs(table.Size(k) - size);
            // The strict comparison keeps the earlier entry when two are equally close.
            if (difference < threshold && (best < 0 || difference < bestDifference)) {
                best = k;
                bestDifference = difference;
            }
        }
        SetMap(map, i, best);
        if (best >= 0) continue;
        if (spill && spill.Count() < CStaffTypeTable::kMaxTypes) {
            const int at = spill.Count();
            spill.SetEntry(at, lines, size, spill.Spacing(at));
            spill.SetCount(at + 1);
        }
        ++unmapped;
    }
    return unmapped;
}

// Walks on the scratch row, so row 0 stays where it is. systemOrdinal is zero-based and runs
// across the pages of the part, as in GetSystemOrdinal; that system itself is left out.
int CEMFScore::IsPartUsedInOtherSystems(int part, int systemOrdinal) const {
    const ScoreData data = Data();
    if (LockedPart(data, 0).empty()) return 0;
    EmfResetCursor(data, kScratchRow);
    if (EmfCopyCursor(data, kEditRow, kScratchRow) < 0) return 0;
    int ordinal = 0;
    for (int pg = 0, pages = EmfPageCount(data, kScratchRow); pg < pages; ++pg) {
        if (!EmfSeekPage(data, kScratchRow, pg)) continue;
        for (int s = 0, systems = EmfSystemCount(data, kScratchRow); s < systems; ++s, ++ordinal) {
            if (ordinal == systemOrdinal || !EmfSeekSystem(data, kScratchRow, s)) continue;
            if (CStaffTable(EmfCurrentStaffTable(data, kScratchRow)).FindPart(part) >= 0) return 1;
        }
    }
    return 0;
}

}  // namespace lyr
