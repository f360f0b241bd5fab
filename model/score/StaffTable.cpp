/*
 * Reads and edits a staff table in place, in bytes the view does not own; the methods are const
 * because they change those bytes and never the view itself. Entry fields are reached through
 * EntryBytes, which holds the range check. The edits that add or remove an entry test the count
 * and the table size before they move anything, then mend what depends on the neighbours: group
 * bits, distances, entry or part numbers. OpenPlace only moves bytes, so its callers must raise
 * the count themselves.
 */
#include "model/score/StaffTable.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "model/score/StaffTypeTable.h"
#include "store/blocks/BlockFields.h"

namespace lyr {

using namespace layout;

namespace {

bool StaffInRange(int i) { return i >= 0 && i < kMaxStaves; }

using EntryImage = std::array<std::uint8_t, stafftable::kEntrySize>;

}  // namespace

int CStaffTable::InForce() const { return fld::U16(m_bytes, stafftable::kInForce); }
int CStaffTable::LeftIndent() const { return fld::I16(m_bytes, stafftable::kLeftIndent); }
int CStaffTable::RightIndent() const { return fld::I16(m_bytes, stafftable::kRightIndent); }

// Clamped on reading as well as on writing, so a damaged count cannot send the loops below past
// the 36 entries.
int CStaffTable::Count() const { return std::clamp<int>(fld::I16(m_bytes, stafftable::kCount), 0, kMaxEntries); }

void CStaffTable::SetCount(int count) const {
    fld::SetI16(m_bytes, stafftable::kCount, static_cast<std::int16_t>(std::clamp(count, 0, kMaxEntries)));
}

// The size is tested too, because a view may cover fewer bytes than a full table.
std::span<std::uint8_t> CStaffTable::EntryBytes(int i) const {
    if (!StaffInRange(i) || m_bytes.size() < stafftable::Entry(i) + stafftable::kEntrySize) return {};
    return m_bytes.subspan(stafftable::Entry(i), stafftable::kEntrySize);
}

int CStaffTable::Kind(int i) const { return fld::U8(EntryBytes(i), stafftable::kKindByte); }
int CStaffTable::PartNumber(int i) const { return fld::U8(EntryBytes(i), stafftable::kPartNumber); }
int CStaffTable::EntryNumber(int i) const { return fld::U8(EntryBytes(i), stafftable::kEntryNumber); }
int CStaffTable::StaffType(int i) const { return fld::U8(EntryBytes(i), stafftable::kStaffType); }
// A voice outside 0..3 would land on another field of the entry, so it answers 0.
int CStaffTable::Instrument(int i, int voice) const {
    return voice >= 0 && voice < 4 ? fld::U8(EntryBytes(i), stafftable::kInstruments + static_cast<std::size_t>(voice)) : 0;
}
int CStaffTable::Distance(int i) const { return fld::I16(EntryBytes(i), stafftable::kDistance); }
std::uint16_t CStaffTable::GroupFlags(int i) const { return fld::U16(EntryBytes(i), stafftable::kGroupFlags); }

void CStaffTable::SetKind(int i, int kind) const {
    fld::SetU8(EntryBytes(i), stafftable::kKindByte, static_cast<std::uint8_t>(kind));
}
void CStaffTable::SetPartNumber(int i, int part) const {
    fld::SetU8(EntryBytes(i), stafftable::kPartNumber, static_cast<std::uint8_t>(part));
}
void CStaffTable::SetEntryNumber(int i, int number) const {
    fld::SetU8(EntryBytes(i), stafftable::kEntryNumber, static_cast<std::uint8_t>(number));
}
void CStaffTable::SetStaffType(int i, int type) const {
    fld::SetU8(EntryBytes(i), stafftable::kStaffType, static_cast<std::uint8_t>(type));
}
void CStaffTable::SetInstruments(int i, int instrument) const {
    const auto entry = EntryBytes(i);
    for (std::size_t v = 0; v < 4; ++v) {
        fld::SetU8(entry, stafftable::kInstruments + v, static_cast<std::uint8_t>(instrument));
    }
}
void CStaffTable::SetDistance(int i, int distance) const {
    fld::SetI16(EntryBytes(i), stafftable::kDistance, static_cast<std::int16_t>(distance));
}
void CStaffTable::SetGroupFlags(int i, std::uint16_t flags) const {
    fld::SetU16(EntryBytes(i), stafftable::kGroupFlags, flags);
}

// The mask names the bits to keep, so callers pass a complement: ~kGroupLasts is 0xFBBB, which
// clears bits 2, 6 and 10 and leaves bits 12 to 15 alone.
void CStaffTable::AndFlags(int i, std::uint16_t mask) const {
    SetGroupFlags(i, static_cast<std::uint16_t>(GroupFlags(i) & mask));
}

// With five entries and `from` 2, entries 2 to 4 move to 3 to 5. Place 2 keeps its old bytes, so
// until the caller writes there it duplicates entry 3. The ranges overlap, hence memmove. `from`
// equal to the count moves nothing, as the place past the end is already free.
void CStaffTable::OpenPlace(int from) const {
    const int n = Count();
    if (from < 0 || from >= n || n >= kMaxEntries || m_bytes.size() < stafftable::kSize) return;
    std::memmove(m_bytes.data() + stafftable::Entry(from + 1), m_bytes.data() + stafftable::Entry(from),
                 static_cast<std::size_t>(n - from) * stafftable::kEntrySize);
}

void CStaffTable::InitEntry(int i, int number) const {
    SetInstruments(i, 0);
    AndFlags(i, static_cast<std::uint16_t>(~kGroupAll));
    SetStaffType(i, 0);
    SetDistance(i, kDefaultDistance);
    SetEntryNumber(i, number);
    SetKind(i, 0);
}

int CStaffTable::Append(int number, int copyDistance) const {
    const int n = Count();
    if (n >= kMaxEntries || m_bytes.size() < stafftable::kSize) return -1;
    if (n == 0) {
        InitEntry(0, number);
    } else {
        // Copying the old last entry brings its type, part, instruments and group membership
        // along. The group ends are then split between the two: flags 0x070, a bracket around one
        // staff, become 0x030 on the old staff and 0x050 on the new one.
        std::memcpy(EntryBytes(n).data(), EntryBytes(n - 1).data(), stafftable::kEntrySize);
        AndFlags(n - 1, static_cast<std::uint16_t>(~kGroupLasts));
        AndFlags(n, static_cast<std::uint16_t>(~kGroupFirsts));
        SetEntryNumber(n, number);
        // Needs a staff above the old last one, hence n > 1. With three staves, staff 1's distance
        // goes to staff 2, while the new staff 3 keeps the distance staff 2 had before.
        if (n > 1 && copyDistance) SetDistance(n - 1, Distance(n - 2));
    }
    SetCount(n + 1);
    return n;
}

int CStaffTable::InsertAt(int index, int number) const {
    const int n = Count();
    if (index < 0) return -1;
    if (index >= n) return Append(number, 1);
    if (n >= kMaxEntries || m_bytes.size() < stafftable::kSize) return -1;
    // From here the new place holds a copy of the staff it pushed down, so fields not set below,
    // such as staff type and instruments, come from that staff.
    OpenPlace(index);
    SetEntryNumber(index, number);
    if (index > 0) {
        AndFlags(index - 1, static_cast<std::uint16_t>(~kGroupLasts));
        AndFlags(index, static_cast<std::uint16_t>(~kGroupFirsts));
        SetDistance(index, Distance(index - 1));
        SetPartNumber(index, PartNumber(index - 1));
    }
    // At index 0 there is no staff above, and these two lines alone split the group ends: flags
    // 0x007 become 0x003 on the new first staff and 0x005 on the one pushed down.
    AndFlags(index, static_cast<std::uint16_t>(~kGroupLasts));
    AndFlags(index + 1, static_cast<std::uint16_t>(~kGroupFirsts));
    SetCount(n + 1);
    return index;
}

int CStaffTable::InsertCopy(int index, int sourceIndex, const CStaffTable& source) const {
    const auto from = source.EntryBytes(sourceIndex);
    const int n = Count();
    if (index < 0 || from.empty() || n >= kMaxEntries || m_bytes.size() < stafftable::kSize) return -1;
    // Taken before the move: the source may be this table.
    EntryImage copy{};
    std::copy(from.begin(), from.end(), copy.begin());
    if (index >= n) {
        // Append is called to raise the count and to give the real index: 20 in a table of three
        // becomes 3. It cannot refuse, since room and size were tested above, and the entry it
        // fills is overwritten by the copy below.
        index = Append(source.Count(), 1);
    } else {
        OpenPlace(index);
        SetCount(n + 1);
    }
    std::copy(copy.begin(), copy.end(), EntryBytes(index).begin());
    return index;
}

void CStaffTable::HandOverGroupEnds(int index) const {
    const int n = Count();
    if (index < 0 || index >= n) return;
    const std::uint16_t flags = GroupFlags(index);
    // Each kind has its own nibble, so the masks move by four bits a round: for kind 1 they are
    // 0x010, 0x020 and 0x040.
    for (int kind = 0; kind < 3; ++kind) {
        const auto member = static_cast<std::uint16_t>(1u << (4 * kind));
        const auto first = static_cast<std::uint16_t>(2u << (4 * kind));
        const auto last = static_cast<std::uint16_t>(4u << (4 * kind));
        // An entry that is both first and last is a group of one staff; it goes with the entry and
        // nothing is handed over.
        const bool opens = (flags & first) && !(flags & last);
        const bool closes = (flags & last) && !(flags & first);
        // The member bit is asked for so that a staff outside the group gets no end mark. When
        // flags 0x030 go and the next staff has 0x010, that staff becomes 0x030.
        if (opens && index + 1 < n && (GroupFlags(index + 1) & member)) {
            SetGroupFlags(index + 1, static_cast<std::uint16_t>(GroupFlags(index + 1) | first));
        }
        if (closes && index > 0 && (GroupFlags(index - 1) & member)) {
            SetGroupFlags(index - 1, static_cast<std::uint16_t>(GroupFlags(index - 1) | last));
        }
    }
}

int CStaffTable::RemoveAt(int index) const {
    const int n = Count();
    if (index < 0 || index >= n || m_bytes.size() < stafftable::kSize) return -1;
    // Must run before the move, while the neighbours still stand on either side of the entry.
    HandOverGroupEnds(index);
    // With five entries and index 1, three entries move down; removing the last one moves none.
    std::memmove(m_bytes.data() + stafftable::Entry(index), m_bytes.data() + stafftable::Entry(index + 1),
                 static_cast<std::size_t>(n - 1 - index) * stafftable::kEntrySize);
    SetCount(n - 1);
    for (int i = 0; i < n - 1; ++i) SetEntryNumber(i, i);
    return index;
}

// Inserting at part 2 turns 2 into 3 and leaves 2 free for the new part; removing part 2 turns 3
// into 2. The number is read once per entry, so no entry is moved twice.
void CStaffTable::RenumberVoices(int part, int inserted) const {
    for (int i = 0, n = Count(); i < n; ++i) {
        const int p = PartNumber(i);
        if (inserted && p >= part) SetPartNumber(i, p + 1);
        if (!inserted && p > part) SetPartNumber(i, p - 1);
    }
}

// Strictly above: entries showing `part` stay, and part + 1 becomes free.
void CStaffTable::ShiftPartsAbove(int part) const {
    for (int i = 0, n = Count(); i < n; ++i) {
        if (const int p = PartNumber(i); p > part) SetPartNumber(i, p + 1);
    }
}

int CStaffTable::FindPart(int part) const {
    for (int i = 0, n = Count(); i < n; ++i) {
        if (PartNumber(i) == part) return i;
    }
    return -1;
}

int CStaffTable::InsertPartFrom(int index, const CStaffTable& a, const CStaffTable& b, int part) const {
    const int n = Count();
    if (!*this || !a || !b || index < 0 || index > n || n >= kMaxEntries || m_bytes.size() < stafftable::kSize) {
        return 0;
    }
    std::span<std::uint8_t> from;
    // `b` is searched only when `a` does not show the part.
    if (const int i = a.FindPart(part); i >= 0) {
        from = a.EntryBytes(i);
    } else if (const int j = b.FindPart(part); j >= 0) {
        from = b.EntryBytes(j);
    }
    if (from.empty()) return 0;
    // Copied out before the place is opened, because `a` or `b` may view this same table and the
    // move would shift the bytes under `from`.
    EntryImage copy{};
    std::copy(from.begin(), from.end(), copy.begin());
    OpenPlace(index);
    std::copy(copy.begin(), copy.end(), EntryBytes(index).begin());
    SetCount(n + 1);
    bool kept = false;
    // Runs to n inclusive, as the table now holds n + 1 entries. Parts 0, 1, 2 with part 1
    // inserted at index 1 read 0, 1, 1, 2 and end as 0, 1, 2, 3. The entry that keeps the number
    // is the first in table order, which need not be the inserted one.
    for (int i = 0; i <= n; ++i) {
        const int p = PartNumber(i);
        if (p == part && !kept) {
            kept = true;
        } else if (p >= part) {
            SetPartNumber(i, p + 1);
        }
    }
    return 1;
}

// Two staves of size 80 at distance 100 give 360, or 260 without the last distance, which has no
// staff below it to reach.
int CStaffTable::TotalHeight(const CStaffTypeTable& types, int withoutLastDistance) const {
    if (!types) return 0;
    const int n = Count();
    int height = 0;
    for (int i = 0; i < n; ++i) height += Distance(i) + types.Size(StaffType(i));
    if (withoutLastDistance && n > 0) height -= Distance(n - 1);
    return height;
}

}  // namespace lyr
