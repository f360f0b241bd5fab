/*
 * Reads and writes one cursor row in place inside the score data block, and edits the tables of
 * child handles that parent blocks carry. Rows and tables are views, so a change made through one
 * is seen by any other over the same bytes. A row leads to its locked parent block, and that
 * block's bytes give the child table. Nothing here locks or unlocks a block; code that moves a row
 * must keep its depth, handles and lock fields in step.
 */
#include "store/cursor/CursorRow.h"

#include <cstring>

namespace lyr {

using namespace layout;

// A bad row number, a null block or one shorter than the data layout leaves `m_bytes` empty, which
// makes the row test false. `m_base` has meaning only when that test holds.
CursorRow::CursorRow(ScoreData data, int row) : m_data(ResolveScoreData(data)), m_row(row) {
    if (row < 0 || row >= kCursorRows || !m_data) return;
    auto bytes = m_data.Bytes();
    if (bytes.size() < data::kSize) return;
    m_bytes = bytes;
    m_base = data::Cursor(row);
}

std::span<std::uint8_t> CursorRow::LevelBytes(Level level) const {
    if (!*this || !Reaches(level) || !IsLocked(level)) return {};
    return Handle(level).Bytes();
}

// The record position is a 32-bit field and the others are read as 16-bit. A staff outside the
// table, such as the -1 of a row that holds no staff, reads as 0.
int CursorRow::Entry(int staff, std::size_t field) const {
    if (staff < 0 || staff >= kMaxStaves) return 0;
    if (field == cursor::kRecordPos) return fld::I32(m_bytes, m_base + cursor::Entry(staff) + field);
    return fld::I16(m_bytes, m_base + cursor::Entry(staff) + field);
}

void CursorRow::SetEntry(int staff, std::size_t field, int value) {
    if (staff < 0 || staff >= kMaxStaves) return;
    if (field == cursor::kRecordPos) {
        fld::SetI32(m_bytes, m_base + cursor::Entry(staff) + field, value);
    } else {
        fld::SetI16(m_bytes, m_base + cursor::Entry(staff) + field, static_cast<std::int16_t>(value));
    }
}

void CursorRow::ClearEntry(int staff) {
    if (staff < 0 || staff >= kMaxStaves || !*this) return;
    std::memset(m_bytes.data() + m_base + cursor::Entry(staff), 0, cursor::kStaffEntrySize);
}

void CursorRow::ClearAllEntries() {
    if (!*this) return;
    std::memset(m_bytes.data() + m_base + cursor::kStaffEntries, 0, kMaxStaves * cursor::kStaffEntrySize);
}

// Both fields must change together: one counts from the start of the record stream, the other from
// the start of the staff block, `staff::kStream` bytes earlier.
void CursorRow::SetCurrentRecord(int offset) {
    SetCurEntry(cursor::kCurRecord, offset);
    SetEntry(Index(kLevelStaff), cursor::kRecordPos, static_cast<int>(staff::kStream) + offset);
}

bool ChildTable::InsertAt(int index, MemBlock handle) {
    const int count = Count();
    if (count >= capacity || index < 0 || index > count) return false;
    // Moves from the top down so that no handle is overwritten before it has moved: inserting X at
    // 1 in A, B, C shifts C, then B, and gives A, X, B, C.
    for (int i = count; i > index; --i) SetChild(i, Child(i - 1));
    SetChild(index, handle);
    SetCount(count + 1);
    return true;
}

void ChildTable::RemoveAt(int index) {
    const int count = Count();
    if (index < 0 || index >= count) return;
    for (int i = index; i < count - 1; ++i) SetChild(i, Child(i + 1));
    // After the shift the last place still repeats its neighbour's handle, so it is cleared before
    // the count shrinks.
    SetChild(count - 1, MemBlock{});
    SetCount(count - 1);
}

int ChildTable::Find(MemBlock handle) const {
    const int count = Count();
    for (int i = 0; i < count; ++i) {
        if (Child(i) == handle) return i;
    }
    return -1;
}

ChildTable ChildrenOfBlock(std::span<std::uint8_t> parent, Level level) {
    if (parent.empty()) return {};
    switch (level) {
        case kLevelPart: return {parent, data::kPartCount, data::kPartHandles, kMaxParts};
        case kLevelPage: return {parent, part::kChildCount, part::kChildren, kMaxPages};
        case kLevelSystem: return {parent, page::kChildCount, page::kChildren, kMaxSystems};
        case kLevelStaff: return {parent, system::kChildCount, system::kChildren, kMaxStaves};
    }
    return {};
}

ChildTable ChildrenOf(const CursorRow& row, Level level) {
    if (!row) return {};
    if (level == kLevelPart) return ChildrenOfBlock(row.DataBytes(), level);
    // The children's table lies in the block one level up. If the row has not locked that block
    // its bytes are empty, and so is the table. Parts are handled apart because their parent is
    // the score data itself.
    return ChildrenOfBlock(row.LevelBytes(static_cast<Level>(level - 1)), level);
}

}  // namespace lyr
