/*
 * Edits the table area of a score part in place, so that a part's staff entry, names and MIDI
 * record stay at one index in three parallel arrays. Inserting and removing shift all three arrays
 * by one record through MoveUp and MoveDown; these read the stored count, so the count changes
 * only after the shift. Names and instruments are handed to the store's functions, which take
 * either the bare area or a score data block with a row.
 */
#include "model/score/VoiceTable.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "model/score/InstrumentTable.h"
#include "store/parts/PartNames.h"

namespace lyr {

using namespace layout;

namespace {

bool Told(ScoreData data, int row) { return static_cast<bool>(data) && row >= 0; }

// The three arrays of the area: where each starts and how long a record is.
struct Column {
    std::size_t at;
    std::size_t size;
};
// Both shifts loop over this list, so an array left out of it would fall out of step with the
// other two.
constexpr Column kColumns[] = {
    {stafftable::kEntries, stafftable::kEntrySize},
    {voicetable::kNames, voicetable::kNameSize},
    {voicetable::kMidi, voicetable::kMidiSize},
};

}  // namespace

CStaffTable CVoiceTable::Staves() const {
    // A short area is passed on as it is, because first() must not ask for more bytes than the
    // span holds.
    return CStaffTable(m_area.size() >= stafftable::kSize ? m_area.first(stafftable::kSize) : m_area);
}

std::span<std::uint8_t> CVoiceTable::NameRecord(int i) const {
    // Whole() vouches for the end of the area, so the subspan below stays inside it for indexes 0
    // to 35.
    if (i < 0 || i >= kMaxStaves || !Whole()) return {};
    return m_area.subspan(voicetable::kNames + static_cast<std::size_t>(i) * voicetable::kNameSize,
                          voicetable::kNameSize);
}

std::span<std::uint8_t> CVoiceTable::MidiRecord(int i) const {
    if (i < 0 || i >= kMaxStaves || !Whole()) return {};
    return m_area.subspan(voicetable::kMidi + static_cast<std::size_t>(i) * voicetable::kMidiSize,
                          voicetable::kMidiSize);
}

void CVoiceTable::MoveUp(int from) const {
    const int n = Count();
    // In a full table the last record would land on index 36, outside its array. With `from` equal
    // to the count there is nothing to move.
    if (from < 0 || from >= n || n >= kMaxStaves || !Whole()) return;
    for (const Column& c : kColumns) {
        const std::size_t base = c.at + static_cast<std::size_t>(from) * c.size;
        // The ranges overlap, hence memmove. With 5 parts and `from` 2, records 2 to 4 go to 3 to
        // 5; record 2 keeps its old bytes until the caller overwrites them.
        std::memmove(m_area.data() + base + c.size, m_area.data() + base, static_cast<std::size_t>(n - from) * c.size);
    }
}

void CVoiceTable::MoveDown(int at) const {
    const int n = Count();
    if (at < 0 || at >= n || !Whole()) return;
    for (const Column& c : kColumns) {
        const std::size_t base = c.at + static_cast<std::size_t>(at) * c.size;
        // With 5 parts and `at` 2, records 3 and 4 go to 2 and 3. Record 4 keeps its old bytes and
        // drops out once the caller lowers the count.
        std::memmove(m_area.data() + base, m_area.data() + base + c.size,
                     static_cast<std::size_t>(n - 1 - at) * c.size);
    }
}

int CVoiceTable::FirstOfKind(const CInstrumentTable& instruments, int staffKind) const {
    // Without an instrument table the choice falls back to instrument 0.
    return instruments ? instruments.FindFirstOfKind(staffKind) : 0;
}

int CVoiceTable::InsertAt(int index, const CVoiceTable& source, int sourceIndex) const {
    const CStaffTable staves = Staves();
    const int n = staves.Count();
    const auto fromEntry = source.Staves().EntryBytes(sourceIndex);
    const auto fromName = source.NameRecord(sourceIndex);
    const auto fromMidi = source.MidiRecord(sourceIndex);
    if (!Whole() || n >= kMaxStaves || index < 0 || fromEntry.empty() || fromName.empty() || fromMidi.empty()) {
        return -1;
    }
    // Taken before the move: the source may be this area.
    std::array<std::uint8_t, stafftable::kEntrySize> entry{};
    std::array<std::uint8_t, voicetable::kNameSize> name{};
    std::array<std::uint8_t, voicetable::kMidiSize> midi{};
    std::copy(fromEntry.begin(), fromEntry.end(), entry.begin());
    std::copy(fromName.begin(), fromName.end(), name.begin());
    std::copy(fromMidi.begin(), fromMidi.end(), midi.begin());

    // An index past the end becomes an append: 9 in a table of 4 parts opens part 4.
    index = std::min(index, n);
    MoveUp(index);
    // The shifted parts now sit at index + 1 to n, so the loop includes n although the stored
    // count is still n.
    for (int i = index + 1; i <= n; ++i) staves.SetPartNumber(i, i);
    std::copy(entry.begin(), entry.end(), staves.EntryBytes(index).begin());
    std::copy(name.begin(), name.end(), NameRecord(index).begin());
    std::copy(midi.begin(), midi.end(), MidiRecord(index).begin());
    staves.SetPartNumber(index, index);
    staves.SetCount(n + 1);
    return n;
}

int CVoiceTable::InsertFrom(ScoreData data, int row, int index, int number, const CInstrumentTable& instruments,
                            int sourceOffset, int staffKind) const {
    const CStaffTable staves = Staves();
    const int n = staves.Count();
    if (!Whole() || n >= kMaxStaves || index < 0) return -1;
    if (index >= n) return Append(data, row, number, instruments, staffKind);
    // The source is counted after the move, when the table holds n + 1 parts.
    const int source = index + sourceOffset;
    // With index 3, offset -1 reads part 2, which did not move, and offset 1 reads part 4, which
    // was part 3 before the move. Index n is valid here, as the table then holds n + 1 parts.
    if (source < 0 || source > n) return -1;

    MoveUp(index);
    staves.SetCount(n + 1);
    // With offset 0 nothing needs copying: MoveUp left the old bytes of the part pushed down in
    // this place.
    if (source != index) {
        std::memcpy(staves.EntryBytes(index).data(), staves.EntryBytes(source).data(), stafftable::kEntrySize);
        std::memcpy(NameRecord(index).data(), NameRecord(source).data(), voicetable::kNameSize);
    }
    staves.SetEntryNumber(index, number);
    // The copied instruments stay only when the staff kind agrees; otherwise the part gets the
    // first instrument of its new kind.
    if (staves.Kind(index) != staffKind) {
        staves.SetKind(index, staffKind);
        staves.SetInstruments(index, FirstOfKind(instruments, staffKind));
    }
    // The part above gives up its kGroupLasts bits and the new part its kGroupFirsts bits, so no
    // group ends or starts between the two. At index 0 there is no part above, and the new part
    // keeps the kGroupFirsts bits it copied.
    if (index > 0) {
        staves.SetGroupFlags(index - 1, static_cast<std::uint16_t>(staves.GroupFlags(index - 1) & ~kGroupLasts));
        staves.SetGroupFlags(index, static_cast<std::uint16_t>(staves.GroupFlags(index) & ~kGroupFirsts));
        staves.SetDistance(index, staves.Distance(index - 1));
    }
    staves.SetGroupFlags(index, static_cast<std::uint16_t>(staves.GroupFlags(index) & ~kGroupLasts));
    // Entry index + 1 exists, because an index at or past the old count went to Append.
    staves.SetGroupFlags(index + 1, static_cast<std::uint16_t>(staves.GroupFlags(index + 1) & ~kGroupFirsts));
    return index;
}

int CVoiceTable::Append(ScoreData data, int row, int number, const CInstrumentTable& instruments,
                        int staffKind) const {
    const CStaffTable staves = Staves();
    const int n = staves.Count();
    if (!Whole() || n >= kMaxStaves) return -1;
    // An empty table has no part above to copy from, so the first part starts as the default
    // entry.
    if (n == 0) {
        ResetEntry(data, row, 0, number);
        staves.SetCount(1);
        return 0;
    }
    staves.Append(number, 1);
    // `n` is the count from before the append: n - 1 is the part copied from and n the new one.
    std::memcpy(NameRecord(n).data(), NameRecord(n - 1).data(), voicetable::kNameSize);
    if (staves.Kind(n - 1) != staffKind) {
        staves.SetKind(n, staffKind);
        staves.SetInstruments(n, FirstOfKind(instruments, staffKind));
    }
    return n;
}

int CVoiceTable::ResetEntry(ScoreData data, int row, int index, int number) const {
    const CStaffTable staves = Staves();
    if (staves.EntryBytes(index).empty()) return -1;
    staves.InitEntry(index, number);
    if (Told(data, row)) EmfSetPartInstrument(data, row, index, 0);
    return index;
}

int CVoiceTable::RemoveAt(int index) const {
    const CStaffTable staves = Staves();
    const int n = staves.Count();
    if (index < 0 || index >= n || !Whole()) return -1;
    // Must come before MoveDown, which overwrites the removed entry and its group flags.
    staves.HandOverGroupEnds(index);
    MoveDown(index);
    staves.SetCount(n - 1);
    return index;
}

int CVoiceTable::SetNames(int part, const char* abbreviation, const char* name,
                          const CInstrumentTable& instruments) const {
    // The store function takes the name before the abbreviation, the reverse of this method's
    // order.
    return EmfSetPartNameOf(m_area, instruments.Bytes(), part, name, abbreviation);
}

int CVoiceTable::SetAbbreviation(int part, const char* abbreviation, const CInstrumentTable& instruments) const {
    // A null pointer marks the string that is to stay as it is.
    return EmfSetPartNameOf(m_area, instruments.Bytes(), part, nullptr, abbreviation);
}

int CVoiceTable::SetInstrumentOf(int part, int instrument, const CInstrumentTable& instruments) const {
    if (!instruments) return 0;
    return EmfSetPartInstrumentOf(m_area, instruments.Bytes(), part, instrument);
}

int CVoiceTable::ApplyInstrument(ScoreData data, int row, int index) const {
    // Returns 0 without calling the store when there is no block or row, or no such entry.
    if (!Told(data, row) || Staves().EntryBytes(index).empty()) return 0;
    return EmfSetPartInstrument(data, row, index, Staves().Instrument(index, 0));
}

int SetPartName(ScoreData data, int row, int part, const char* name) {
    if (!Told(data, row)) return 0;
    return EmfSetPartName(data, row, part, name, nullptr);
}

int SetPartAbbreviation(ScoreData data, int row, int part, const char* abbreviation) {
    if (!Told(data, row)) return 0;
    return EmfSetPartName(data, row, part, nullptr, abbreviation);
}

}  // namespace lyr
