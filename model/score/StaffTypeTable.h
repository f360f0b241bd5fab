#pragma once
// The staff-type table at the head of a score data block: a count (at most 16)
// and 16 triples of signed words (line count, size in page pixels, line
// spacing in page pixels, 0 meaning "derived from size and line count").
// Staff tables refer to types by index, so entry order matters.
//
// The object is a view over the table's bytes; it owns nothing. A view over
// an empty span stands for "no table". The stored count is kept within the
// table's capacity when read.

#include <array>
#include <cstdint>
#include <span>

#include "store/blocks/BlockLayouts.h"

namespace lyr {

// A table held by value (templates, copies kept aside by the structure dialogs).
using StaffTypeTableImage = std::array<std::uint8_t, layout::stafftypes::kSize>;

class CStaffTypeTable {
public:
    static constexpr int kMaxTypes = layout::stafftypes::kMaxEntries;
    // The type AddDefault and SetDefault write.
    static constexpr int kDefaultLines = 5, kDefaultSize = 100, kDefaultSpacing = 25;

    CStaffTypeTable() = default;
    explicit CStaffTypeTable(std::span<std::uint8_t> bytes) : m_bytes(bytes) {}
    explicit CStaffTypeTable(StaffTypeTableImage& image) : m_bytes(image) {}

    explicit operator bool() const { return !m_bytes.empty(); }
    std::span<std::uint8_t> Bytes() const { return m_bytes; }

    int Count() const;
    void SetCount(int count) const;
    int Lines(int index) const;
    int Size(int index) const;
    int Spacing(int index) const;
    // Writes a triple at an index below 16 (the count is not changed).
    void SetEntry(int index, int lines, int size, int spacing) const;

    // Among the types of `lines` lines, the one whose size is nearest to
    // `size` (the earlier one on equal distance); -1 when there is none.
    int Find(int size, int lines) const;
    // The first type equal in all three words, a negative argument matching
    // any value; -1 when none.
    int FindWild(int lines, int size, int spacing) const;
    // The exact type, appended when missing and there is room; -1 when
    // `lines` or `size` is not positive or the table is full.
    int FindOrAdd(int lines, int size, int spacing) const;
    // Appends (5, 100, 25); -1 when the table is full.
    int AddDefault() const;
    void SetDefault(int index) const;

    // 1 when the counts are equal and every type has the same line count and
    // size (line spacings are not compared), else 0.
    int Equals(const CStaffTypeTable& other) const;
    int Equals(StaffTypeTableImage other) const;
    int Differs(const CStaffTypeTable& other) const { return Equals(other) ? 0 : 1; }
    int Differs(StaffTypeTableImage other) const { return Equals(other) ? 0 : 1; }

private:
    int Append(int lines, int size, int spacing) const;

    std::span<std::uint8_t> m_bytes;
};

}  // namespace lyr
