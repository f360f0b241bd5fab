#pragma once
// The staff table of a score part and of a system that overrides it (440
// bytes): a head of four words (own table in force, left indent, right
// indent, entry count) and 36 entries of 12 bytes (staff kind, part number,
// entry number, staff type, four instrument indices, distance to the next
// staff, group flags).
//
// Group flags hold three group kinds in the three low nibbles (kind 0
// barlines, kind 1 brackets, kind 2 braces); in each nibble bit 0 marks a
// member, bit 1 the group's first staff, bit 2 its last. The edits below keep
// the bits of other nibbles and bits 12 to 15 as they are.
//
// The object is a view over the table's bytes; an empty span stands for "no
// table". Counts read from the table are kept within 0..36.

#include <array>
#include <cstdint>
#include <span>

#include "store/blocks/BlockLayouts.h"

namespace lyr {

class CStaffTypeTable;

inline constexpr std::uint16_t kGroupMembers = 0x111;
inline constexpr std::uint16_t kGroupFirsts = 0x222;
inline constexpr std::uint16_t kGroupLasts = 0x444;
inline constexpr std::uint16_t kGroupAll = 0x777;

using StaffTableImage = std::array<std::uint8_t, layout::stafftable::kSize>;

class CStaffTable {
public:
    static constexpr int kMaxEntries = layout::kMaxStaves;
    static constexpr int kDefaultDistance = 100;

    CStaffTable() = default;
    explicit CStaffTable(std::span<std::uint8_t> bytes) : m_bytes(bytes) {}
    explicit CStaffTable(StaffTableImage& image) : m_bytes(image) {}

    explicit operator bool() const { return !m_bytes.empty(); }
    std::span<std::uint8_t> Bytes() const { return m_bytes; }

    // Head.
    int InForce() const;
    int LeftIndent() const;
    int RightIndent() const;
    int Count() const;
    void SetCount(int count) const;

    // Entry fields (0 for an index outside 0..35).
    int Kind(int i) const;
    int PartNumber(int i) const;
    int EntryNumber(int i) const;
    int StaffType(int i) const;
    int Instrument(int i, int voice) const;
    int Distance(int i) const;
    std::uint16_t GroupFlags(int i) const;
    void SetKind(int i, int kind) const;
    void SetPartNumber(int i, int part) const;
    void SetEntryNumber(int i, int number) const;
    void SetStaffType(int i, int type) const;
    void SetInstruments(int i, int instrument) const;  // all four voices
    void SetDistance(int i, int distance) const;
    void SetGroupFlags(int i, std::uint16_t flags) const;
    // The 12 bytes of an entry; empty outside 0..35 or a short table.
    std::span<std::uint8_t> EntryBytes(int i) const;

    // The default entry: no instruments, no group bits of the three kinds,
    // staff type 0, distance 100, the given number, staff kind 0. The part
    // number stays.
    void InitEntry(int i, int number) const;
    // Adds a staff below the last one, which joins every group that ended at
    // the old last staff; with `copyDistance` the old last staff takes the
    // distance of the one above it. The new index, or -1 when full.
    int Append(int number, int copyDistance) const;
    // Opens a staff at `index` (at or past the count: appends), joining every
    // group that runs across the place. `index`, or -1 when full or negative.
    int InsertAt(int index, int number) const;
    // Opens a place at `index` (at or past the count: appends) holding an
    // exact copy of `source`'s entry `sourceIndex`. The new entry's index, or
    // -1 when full or an index is out of range.
    int InsertCopy(int index, int sourceIndex, const CStaffTable& source) const;
    // Removes the entry and numbers the rest by their index; a group the
    // entry opened or closed is opened or closed by its neighbour instead.
    // `index`, or -1 when it is not below the count.
    int RemoveAt(int index) const;

    // After a part was inserted (`inserted` non-zero) every part number at or
    // above `part` grows by 1; after one was removed every part number above
    // it shrinks by 1.
    void RenumberVoices(int part, int inserted) const;
    void ShiftPartsAbove(int part) const;
    int FindPart(int part) const;
    // Inserts at `index` a copy of the first entry of `a` (else of `b`) that
    // shows `part`, then keeps `part` for the first entry showing it and moves
    // every other one at or above it up by 1. 1, or 0 when refused.
    int InsertPartFrom(int index, const CStaffTable& a, const CStaffTable& b, int part) const;
    // Sum of distance and staff size over the entries, without the last
    // distance when `withoutLastDistance` is set; 0 without a staff-type table.
    int TotalHeight(const CStaffTypeTable& types, int withoutLastDistance) const;

    // Before entry `index` goes: for every group kind it opens (closes) and
    // that goes on below (above), the next (previous) member takes the first
    // (last) bit over.
    void HandOverGroupEnds(int index) const;

private:
    // Moves entries from..count-1 up by one place (count not changed).
    void OpenPlace(int from) const;
    void AndFlags(int i, std::uint16_t mask) const;

    std::span<std::uint8_t> m_bytes;
};

}  // namespace lyr
