#pragma once
// Field access to one cursor row of a score data block, for the store's own
// code. A row is a path down the levels (score part, page, system, staff),
// each block on the path locked, plus a current record per staff of the
// locked system.

#include <cstdint>
#include <span>

#include "store/blocks/BlockFields.h"
#include "store/blocks/BlockLayouts.h"
#include "store/blocks/ScoreBlocks.h"

namespace lyr {

constexpr int DepthOf(layout::Level level) { return layout::kDepthPart << level; }

class CursorRow {
public:
    // A null `data` means the active score data block of the current score.
    CursorRow(ScoreData data, int row);

    explicit operator bool() const { return !m_bytes.empty(); }
    ScoreData Data() const { return m_data; }
    int Row() const { return m_row; }
    std::span<std::uint8_t> DataBytes() const { return m_bytes; }

    int Depth() const { return fld::I16(m_bytes, m_base + layout::cursor::kDepth); }
    void SetDepth(int depth) { fld::SetI16(m_bytes, m_base + layout::cursor::kDepth, static_cast<std::int16_t>(depth)); }

    int Index(layout::Level level) const { return fld::I16(m_bytes, IndexAt(level)); }
    void SetIndex(layout::Level level, int index) {
        fld::SetI16(m_bytes, IndexAt(level), static_cast<std::int16_t>(index));
    }
    MemBlock Handle(layout::Level level) const { return fld::Handle(m_bytes, HandleAt(level)); }
    void SetHandle(layout::Level level, MemBlock handle) { fld::SetHandle(m_bytes, HandleAt(level), handle); }
    bool IsLocked(layout::Level level) const { return fld::U32(m_bytes, LockedAt(level)) != 0; }
    void SetLocked(layout::Level level, MemBlock handle) { fld::SetHandle(m_bytes, LockedAt(level), handle); }

    // The bytes of the locked block of a level; empty when the row does not hold it.
    std::span<std::uint8_t> LevelBytes(layout::Level level) const;
    // True when the row reaches at least this level.
    bool Reaches(layout::Level level) const { return Depth() >= DepthOf(level); }

    // Per-staff entries (offsets relative to the staff's record stream).
    int Entry(int staff, std::size_t field) const;
    void SetEntry(int staff, std::size_t field, int value);
    void ClearEntry(int staff);
    void ClearAllEntries();
    // The current staff's entry; only meaningful at staff depth.
    int CurEntry(std::size_t field) const { return Entry(Index(layout::kLevelStaff), field); }
    void SetCurEntry(std::size_t field, int value) { SetEntry(Index(layout::kLevelStaff), field, value); }
    // Makes `offset` the current record of the current staff (record and its position).
    void SetCurrentRecord(int offset);

    // The whole row image (for saving and snapshots).
    std::span<std::uint8_t> Image() const { return m_bytes.subspan(m_base, layout::cursor::kSize); }

private:
    std::size_t IndexAt(layout::Level level) const { return m_base + layout::cursor::kIndices + 2 * level; }
    std::size_t HandleAt(layout::Level level) const { return m_base + layout::cursor::kHandles + 4 * level; }
    std::size_t LockedAt(layout::Level level) const { return m_base + layout::cursor::kLocked + 4 * level; }

    ScoreData m_data;
    int m_row;
    std::span<std::uint8_t> m_bytes;
    std::size_t m_base = 0;
};

// Child table of a level block (part, page or system) or of the score data.
// `level` is the level of the children: kLevelPart for the score's parts.
struct ChildTable {
    std::span<std::uint8_t> bytes;  // the parent block
    std::size_t countAt = 0;
    std::size_t childrenAt = 0;
    int capacity = 0;

    explicit operator bool() const { return !bytes.empty(); }
    // The stored count, kept within the table's capacity.
    int Count() const {
        const int count = fld::I16(bytes, countAt);
        return count < 0 ? 0 : (count > capacity ? capacity : count);
    }
    void SetCount(int count) { fld::SetI16(bytes, countAt, static_cast<std::int16_t>(count)); }
    MemBlock Child(int i) const { return fld::Handle(bytes, childrenAt + 4 * static_cast<std::size_t>(i)); }
    void SetChild(int i, MemBlock h) { fld::SetHandle(bytes, childrenAt + 4 * static_cast<std::size_t>(i), h); }
    // Opens a place at `index` and stores `handle` there; false when full.
    bool InsertAt(int index, MemBlock handle);
    // Closes the place at `index`; the last place becomes 0.
    void RemoveAt(int index);
    // Index of `handle`, or -1.
    int Find(MemBlock handle) const;
};

// The table that holds the children of `level` for this row (the score's parts,
// the locked part's pages, ...); empty when the row does not hold the parent.
ChildTable ChildrenOf(const CursorRow& row, layout::Level level);
// The same for a parent block given directly (`level` is the children's level).
ChildTable ChildrenOfBlock(std::span<std::uint8_t> parent, layout::Level level);

}  // namespace lyr
