#pragma once
// The instrument table inside a score data block (13,320 bytes): a 16-bit
// count (at most 256), a 16-bit word, a 32-bit word, then 256 entries of 52
// bytes (own index, name, abbreviation, General MIDI program, transposition,
// colour, staff kind). Staff table entries name instruments by index.
//
// The object is a view over the table's bytes; an empty span stands for "no
// table". Entry accessors answer 0 or "" for an index outside 0..255.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "store/blocks/BlockLayouts.h"

namespace lyr {


class CInstrumentTable {
public:
    static constexpr int kMaxInstruments = layout::instruments::kMaxEntries;

    CInstrumentTable() = default;
    explicit CInstrumentTable(std::span<std::uint8_t> bytes) : m_bytes(bytes) {}

    explicit operator bool() const { return !m_bytes.empty(); }
    std::span<std::uint8_t> Bytes() const { return m_bytes; }

    int Count() const;
    void SetCount(int count) const;

    int OwnIndex(int index) const;
    std::string_view Name(int index) const;
    std::string_view Abbreviation(int index) const;
    int Program(int index) const;
    int Transposition(int index) const;
    std::uint32_t Colour(int index) const;
    int StaffKind(int index) const;
    // The 52 bytes of an entry; empty outside 0..255 or a short table.
    std::span<std::uint8_t> EntryBytes(int index) const;

    // Clears the whole table and copies the built-in table into it; 1, or 0
    // when the view is not a whole table.
    int LoadBuiltin() const;
    // The first entry equal to `other`'s entry `index` in name, abbreviation,
    // program, transposition, colour and staff kind; -1 when none.
    int FindSame(const CInstrumentTable& other, int index) const;
    // The first entry with this General MIDI program; -1 when none.
    int FindByProgram(int program) const;
    // The first entry of this staff kind; the count when none.
    int FindFirstOfKind(int staffKind) const;
    // The index of an equal entry, else `other`'s entry appended (with its
    // own index set); -1 when the table is full or `index` is outside 0..255.
    int AddUnique(const CInstrumentTable& other, int index) const;
    // Makes entry `index` a piano (program 0, no transposition, staff kind 0,
    // name and abbreviation "Piano"); the colour is kept. Answers `index`, or
    // -1 outside 0..255.
    int InitEntry(int index) const;
    // Appends a piano entry (InitEntry); its index, or -1 when the table is
    // full or not a whole table.
    int Add() const;

private:
    std::span<std::uint8_t> m_bytes;
};

}  // namespace lyr
