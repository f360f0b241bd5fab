/*
 * Reads, edits and searches a table of staff types directly in the bytes it views, so the const
 * methods still change the underlying block. Reads and writes of a triple are bounded by the
 * table's capacity, whereas searches stop at the stored count. Append depends on that difference:
 * it fills the slot just past the count and then raises the count. An entry's index is its
 * identity, and nothing here moves existing entries.
 */
#include "model/score/StaffTypeTable.h"

#include <algorithm>
#include <cstdlib>

#include "store/blocks/BlockFields.h"

namespace lyr {

using namespace layout;

namespace {

bool StaffTypeInRange(int index) { return index >= 0 && index < stafftypes::kMaxEntries; }

}  // namespace

int CStaffTypeTable::Count() const {
    // A stored count of 20 reads as 16 and a negative one as 0, so loops over Count stay inside
    // the table.
    return std::clamp<int>(fld::I16(m_bytes, stafftypes::kCount), 0, kMaxTypes);
}

void CStaffTypeTable::SetCount(int count) const {
    fld::SetI16(m_bytes, stafftypes::kCount, static_cast<std::int16_t>(std::clamp(count, 0, kMaxTypes)));
}

int CStaffTypeTable::Lines(int index) const {
    return StaffTypeInRange(index) ? fld::I16(m_bytes, stafftypes::Entry(index) + stafftypes::kLines) : 0;
}

int CStaffTypeTable::Size(int index) const {
    return StaffTypeInRange(index) ? fld::I16(m_bytes, stafftypes::Entry(index) + stafftypes::kTypeSize) : 0;
}

int CStaffTypeTable::Spacing(int index) const {
    return StaffTypeInRange(index) ? fld::I16(m_bytes, stafftypes::Entry(index) + stafftypes::kSpacing) : 0;
}

void CStaffTypeTable::SetEntry(int index, int lines, int size, int spacing) const {
    if (!StaffTypeInRange(index)) return;
    const std::size_t at = stafftypes::Entry(index);
    // The values are narrowed to signed 16-bit words.
    fld::SetI16(m_bytes, at + stafftypes::kLines, static_cast<std::int16_t>(lines));
    fld::SetI16(m_bytes, at + stafftypes::kTypeSize, static_cast<std::int16_t>(size));
    fld::SetI16(m_bytes, at + stafftypes::kSpacing, static_cast<std::int16_t>(spacing));
}

int CStaffTypeTable::Find(int size, int lines) const {
    int best = -1;
    int bestDistance = 0;
    for (int i = 0, n = Count(); i < n; ++i) {
        if (Lines(i) != lines) continue;
        const int distance = std::abs(Size(i) - size);
        // Strict comparison keeps the earlier type on a tie: for size 100, sizes 80 and 120 are
        // both 20 away and the first one wins.
        if (best < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

int CStaffTypeTable::FindWild(int lines, int size, int spacing) const {
    for (int i = 0, n = Count(); i < n; ++i) {
        // Zero is not a wildcard: a spacing of 0 matches just the types that store 0.
        if ((lines < 0 || Lines(i) == lines) && (size < 0 || Size(i) == size) &&
            (spacing < 0 || Spacing(i) == spacing)) {
            return i;
        }
    }
    return -1;
}

int CStaffTypeTable::Append(int lines, int size, int spacing) const {
    const int n = Count();
    if (n >= kMaxTypes) return -1;
    SetEntry(n, lines, size, spacing);
    SetCount(n + 1);
    return n;
}

int CStaffTypeTable::FindOrAdd(int lines, int size, int spacing) const {
    if (lines <= 0 || size <= 0) return -1;
    for (int i = 0, n = Count(); i < n; ++i) {
        // A negative spacing is compared literally here, unlike in FindWild.
        if (Lines(i) == lines && Size(i) == size && Spacing(i) == spacing) return i;
    }
    return Append(lines, size, spacing);
}

int CStaffTypeTable::AddDefault() const { return Append(kDefaultLines, kDefaultSize, kDefaultSpacing); }

void CStaffTypeTable::SetDefault(int index) const { SetEntry(index, kDefaultLines, kDefaultSize, kDefaultSpacing); }

int CStaffTypeTable::Equals(const CStaffTypeTable& other) const {
    const int n = Count();
    if (n != other.Count()) return 0;
    for (int i = 0; i < n; ++i) {
        if (Lines(i) != other.Lines(i) || Size(i) != other.Size(i)) return 0;
    }
    return 1;
}

// The image is taken by value because the view's constructor needs a writable one; the view lasts
// no longer than this copy.
int CStaffTypeTable::Equals(StaffTypeTableImage other) const { return Equals(CStaffTypeTable(other)); }

}  // namespace lyr
