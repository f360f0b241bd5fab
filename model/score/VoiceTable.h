#pragma once
// The table area of a score part block (7,136 bytes): the score part's staff
// table, then 36 part name records of 146 bytes, then 36 voice MIDI records of
// 40 bytes (the four 10-byte records of one part's voices). Staff entry i,
// name record i and MIDI record i describe part i; the edits here keep the
// three arrays in step.
//
// Operations taking a score data block and a row tell the store about the
// part's instrument when both are given (a null block or row -1: not told).
// The object is a view over the area's bytes.

#include <cstddef>
#include <cstdint>
#include <span>

#include "model/score/StaffTable.h"
#include "store/blocks/BlockLayouts.h"
#include "store/blocks/ScoreBlocks.h"

namespace lyr {

class CInstrumentTable;

namespace layout::voicetable {
inline constexpr std::size_t kSize = part::kTablesSize;
inline constexpr std::size_t kStaffTable = 0;
inline constexpr std::size_t kNames = part::kNameEntries - part::kStaffTable;
inline constexpr std::size_t kNameSize = 146;
inline constexpr std::size_t kMidi = part::kVoiceEntries - part::kStaffTable;
inline constexpr std::size_t kMidiSize = 40;   // four voice records of 10 bytes
static_assert(kNames == stafftable::kSize && kMidi == kNames + kMaxStaves * kNameSize);
static_assert(kMidi + kMaxStaves * kMidiSize == kSize);
}  // namespace layout::voicetable

class CVoiceTable {
public:
    CVoiceTable() = default;
    explicit CVoiceTable(std::span<std::uint8_t> area) : m_area(area) {}

    explicit operator bool() const { return !m_area.empty(); }
    std::span<std::uint8_t> Bytes() const { return m_area; }
    CStaffTable Staves() const;
    int Count() const { return Staves().Count(); }
    // Name record and MIDI record of part i; empty outside 0..35 or a short area.
    std::span<std::uint8_t> NameRecord(int i) const;
    std::span<std::uint8_t> MidiRecord(int i) const;

    // Opens part `index` (past the count: appends) as a copy of `source`'s
    // part `sourceIndex`; every part from `index` on gets its index as part
    // number. The old count, or -1 when full or an index is out of range.
    int InsertAt(int index, const CVoiceTable& source, int sourceIndex) const;
    // Opens part `index` (at or past the count: Append) as a copy of the part
    // `sourceOffset` places from it after the move (-1: the part above), of
    // the given staff kind. The new index, or -1 when full or out of range.
    int InsertFrom(ScoreData data, int row, int index, int number, const CInstrumentTable& instruments,
                   int sourceOffset, int staffKind) const;
    // A part below the last one, copying its staff entry and names. The new
    // index, or -1 when full.
    int Append(ScoreData data, int row, int number, const CInstrumentTable& instruments, int staffKind) const;
    // Staff entry `index` as the default entry; the part's instrument becomes 0.
    int ResetEntry(ScoreData data, int row, int index, int number) const;
    // Removes part `index`: staff entry, names and MIDI record. Part and
    // entry numbers stay as they are. `index`, or -1 when out of range.
    int RemoveAt(int index) const;

    // Names and instruments through the store.
    int SetNames(int part, const char* abbreviation, const char* name, const CInstrumentTable& instruments) const;
    int SetAbbreviation(int part, const char* abbreviation, const CInstrumentTable& instruments) const;
    // Nothing is done without an instrument table.
    int SetInstrumentOf(int part, int instrument, const CInstrumentTable& instruments) const;
    // Tells the store part `index`'s instrument (its first voice's).
    int ApplyInstrument(ScoreData data, int row, int index) const;

private:
    bool Whole() const { return m_area.size() >= layout::voicetable::kSize; }
    // Moves parts from..count-1 up by one place, or parts at+1..count-1 down onto `at`.
    void MoveUp(int from) const;
    void MoveDown(int at) const;
    int FirstOfKind(const CInstrumentTable& instruments, int staffKind) const;

    std::span<std::uint8_t> m_area;
};

// The name or abbreviation of part `part` of the row's score part through the
// store (the other string is left as it is).
int SetPartName(ScoreData data, int row, int part, const char* name);
int SetPartAbbreviation(ScoreData data, int row, int part, const char* abbreviation);

}  // namespace lyr
