/*
 * Reads and edits instrument entries in place in a score's table bytes. The field accessors all go
 * through EntryBytes, which yields an empty span when the index or the table doesn't fit. Searches
 * run over the first Count() entries, and appending fills the slot at index Count() and raises the
 * count by one. The methods that write are const because they change the viewed bytes, not the
 * view.
 */
#include "model/score/InstrumentTable.h"

#include <algorithm>
#include <cstring>

#include "model/score/BuiltinTables.h"
#include "store/blocks/BlockFields.h"
#include "store/blocks/ScoreBlocks.h"

namespace lyr {

using namespace layout::instruments;

namespace {

bool InstrumentInRange(int index) { return index >= 0 && index < kMaxEntries; }

// Text of a fixed field up to its first NUL (or the field's end).
std::string_view FieldText(std::span<const std::uint8_t> entry, std::size_t offset, std::size_t size) {
    // An entry refused by EntryBytes is empty and ends here, so its texts read as empty.
    if (entry.size() < offset + size) return {};
    const auto* begin = reinterpret_cast<const char*>(entry.data() + offset);
    // A text that fills its field has no NUL; the search stops at the field's end and the whole
    // field is taken.
    const auto* nul = static_cast<const char*>(std::memchr(begin, 0, size));
    return std::string_view(begin, nul ? static_cast<std::size_t>(nul - begin) : size);
}

}  // namespace

// The stored count is clamped on reading too: -3 reads as 0 and 300 as 256, so loops over it stay
// within the entries.
int CInstrumentTable::Count() const { return std::clamp<int>(fld::I16(m_bytes, kCount), 0, kMaxEntries); }

void CInstrumentTable::SetCount(int count) const {
    fld::SetI16(m_bytes, kCount, static_cast<std::int16_t>(std::clamp(count, 0, kMaxEntries)));
}

std::span<std::uint8_t> CInstrumentTable::EntryBytes(int index) const {
    if (!InstrumentInRange(index) || m_bytes.size() < Entry(index) + kEntrySize) return {};
    return m_bytes.subspan(Entry(index), kEntrySize);
}

int CInstrumentTable::OwnIndex(int index) const { return fld::I16(EntryBytes(index), kOwnIndex); }
std::string_view CInstrumentTable::Name(int index) const { return FieldText(EntryBytes(index), kName, kNameSize); }
std::string_view CInstrumentTable::Abbreviation(int index) const {
    return FieldText(EntryBytes(index), kAbbreviation, kAbbreviationSize);
}
int CInstrumentTable::Program(int index) const { return fld::I16(EntryBytes(index), kProgram); }
int CInstrumentTable::Transposition(int index) const { return fld::I16(EntryBytes(index), kTransposition); }
std::uint32_t CInstrumentTable::Colour(int index) const { return fld::U32(EntryBytes(index), kColour); }
int CInstrumentTable::StaffKind(int index) const { return fld::U8(EntryBytes(index), kStaffKind); }

int CInstrumentTable::LoadBuiltin() const {
    if (m_bytes.size() < kSize) return 0;
    std::fill_n(m_bytes.begin(), kSize, std::uint8_t{0});
    const auto builtin = BuiltinResource(kBuiltinInstrumentResource);
    // A shorter built-in table leaves the rest at the zeros just filled in; a longer one is cut at
    // kSize.
    std::copy_n(builtin.begin(), std::min(builtin.size(), kSize), m_bytes.begin());
    return 1;
}

int CInstrumentTable::FindSame(const CInstrumentTable& other, int index) const {
    // Without this test a bad index would read as zeros and empty texts, and could match a blank
    // entry.
    if (other.EntryBytes(index).empty()) return -1;
    for (int i = 0, n = Count(); i < n; ++i) {
        // The own index is left out of the comparison, since it tells an entry's place and not its
        // content.
        if (Name(i) == other.Name(index) && Abbreviation(i) == other.Abbreviation(index) &&
            Program(i) == other.Program(index) && Transposition(i) == other.Transposition(index) &&
            Colour(i) == other.Colour(index) && StaffKind(i) == other.StaffKind(index)) {
            return i;
        }
    }
    return -1;
}

int CInstrumentTable::FindByProgram(int program) const {
    for (int i = 0, n = Count(); i < n; ++i) {
        if (Program(i) == program) return i;
    }
    return -1;
}

int CInstrumentTable::FindFirstOfKind(int staffKind) const {
    const int n = Count();
    for (int i = 0; i < n; ++i) {
        if (StaffKind(i) == staffKind) return i;
    }
    return n;
}

int CInstrumentTable::AddUnique(const CInstrumentTable& other, int index) const {
    const auto source = other.EntryBytes(index);
    if (source.empty()) return -1;
    // Looked up before the room check, so a full table still answers for an instrument it already
    // has.
    if (const int same = FindSame(other, index); same >= 0) return same;
    const int n = Count();
    const auto target = EntryBytes(n);
    if (n >= kMaxEntries || target.empty()) return -1;
    std::memmove(target.data(), source.data(), kEntrySize);  // `other` may be this table
    // The copy brought the source's own index along: entry 5 appended to a table of 12 must say
    // 12.
    fld::SetI16(target, kOwnIndex, static_cast<std::int16_t>(n));
    SetCount(n + 1);
    return n;
}

int CInstrumentTable::InitEntry(int index) const {
    const auto entry = EntryBytes(index);
    if (entry.empty()) return -1;
    fld::SetI16(entry, kOwnIndex, static_cast<std::int16_t>(index));
    StoreFixedText(entry.subspan(kAbbreviation, kAbbreviationSize), "Piano");
    StoreFixedText(entry.subspan(kName, kNameSize), "Piano");
    fld::SetI16(entry, kProgram, 0);
    fld::SetI16(entry, kTransposition, 0);
    fld::SetU8(entry, kStaffKind, 0);
    return index;
}

int CInstrumentTable::Add() const {
    const int n = Count();
    if (n >= kMaxEntries || EntryBytes(n).empty()) return -1;
    SetCount(n + 1);
    // InitEntry doesn't touch the colour, so the new entry keeps whatever colour bytes the slot
    // held.
    return InitEntry(n);
}

}  // namespace lyr
