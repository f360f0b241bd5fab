/*
 * Cuts a score part's tables down to what the selected systems use, and merges such tables into a
 * target score. Writing copies the tables to the destination, marks the entries in use, then
 * compacts the copy while ClipIndexMaps records where each old index went. Merging fills the same
 * maps with indexes of the target score instead. In both directions the staff type and instrument
 * maps must be complete before staff entries and part names are renumbered through them.
 */
#include "model/clipboard/ClipScoreTables.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "model/clipboard/ClipFormat.h"
#include "model/score/EMFScore.h"
#include "model/score/InstrumentTable.h"
#include "model/score/StaffTable.h"
#include "model/score/VoiceTable.h"
#include "store/blocks/BlockFields.h"
#include "store/cursor/CursorRow.h"
#include "store/cursor/ScoreCursor.h"
#include "store/parts/VoiceLayout.h"

namespace lyr {

using namespace layout;
using namespace clip;

namespace {

using Bytes = std::span<std::uint8_t>;

// One flag per old index, set while the selected systems are scanned and read by the Compact
// functions to decide what stays.
struct Marks {
    std::array<bool, stafftypes::kMaxEntries> staffTypes{};
    std::array<bool, instruments::kMaxEntries> instruments{};
    std::array<bool, kMaxStaves> parts{};
};

// Staff type and part numbers beyond the arrays are passed over, so an odd entry marks nothing
// there. All voices of a staff are marked, whether or not they hold music.
void MarkTable(Bytes table, Marks& marks) {
    const CStaffTable staves(table);
    for (int i = 0; i < staves.Count(); ++i) {
        if (staves.StaffType(i) < stafftypes::kMaxEntries) marks.staffTypes[static_cast<std::size_t>(staves.StaffType(i))] = true;
        for (int v = 0; v < kVoicesPerPart; ++v) marks.instruments[static_cast<std::size_t>(staves.Instrument(i, v))] = true;
        if (staves.PartNumber(i) < kMaxStaves) marks.parts[static_cast<std::size_t>(staves.PartNumber(i))] = true;
    }
}

// Every selected system of the score part block names what it uses.
void MarkSelectedSystems(Bytes partBlock, Marks& marks) {
    ChildTable pages = ChildrenOfBlock(partBlock, kLevelPage);
    for (int p = 0; p < pages.Count(); ++p) {
        ChildTable systems = ChildrenOfBlock(pages.Child(p).Bytes(), kLevelSystem);
        for (int s = 0; s < systems.Count(); ++s) {
            Bytes system = systems.Child(s).Bytes();
            // Only systems with bit 0x80 of the flags set count as selected; a block too small to
            // hold a system is skipped before its flags are read.
            if (system.size() < system::kSize || !(system[system::kFlags] & 0x80)) continue;
            MarkTable(system.subspan(system::kStaffTable, stafftable::kSize), marks);
        }
    }
}

// A value outside the map gives 0, the same result as an entry that was not kept, so the result
// alone can't tell the two apart.
int Mapped(int value, std::span<const int> map) {
    return value >= 0 && value < static_cast<int>(map.size()) ? map[static_cast<std::size_t>(value)] : 0;
}

// A part that takes its names from an instrument names the new index of it.
void RemapNameInstrument(Bytes name, const ClipIndexMaps& maps) {
    const int instrument = fld::I16(name, partentry::kInstrument);
    // A negative index means the part takes its names from no instrument, and it must stay
    // negative rather than be mapped to 0.
    if (instrument >= 0) {
        fld::SetI16(name, partentry::kInstrument, static_cast<std::int16_t>(Mapped(instrument, maps.instruments)));
    }
}

// Keeps the marked staff types in order.
void CompactStaffTypes(Bytes types, const Marks& marks, ClipIndexMaps& maps) {
    // The stored count is capped at the table's capacity, which keeps the loop and the marks
    // within bounds.
    const int count = std::min<int>(fld::U16(types, stafftypes::kCount), stafftypes::kMaxEntries);
    int kept = 0;
    for (int i = 0; i < count; ++i) {
        if (!marks.staffTypes[static_cast<std::size_t>(i)]) continue;
        // `kept` never passes `i`, so moving entries down overwrites no entry still to be read.
        // With entries 0 and 2 of three marked, entry 2 moves to 1 and the map holds 0, 0, 1.
        std::memmove(types.data() + stafftypes::Entry(kept), types.data() + stafftypes::Entry(i), 6);
        maps.staffTypes[static_cast<std::size_t>(i)] = kept++;
    }
    // Clearing the tail leaves no remains of dropped or moved entries behind the new count.
    std::memset(types.data() + stafftypes::Entry(kept), 0, 6 * static_cast<std::size_t>(stafftypes::kMaxEntries - kept));
    fld::SetU16(types, stafftypes::kCount, static_cast<std::uint16_t>(kept));
}

// Works as CompactStaffTypes does, but each entry also stores its own index, which has to follow
// the move.
void CompactInstruments(Bytes table, const Marks& marks, ClipIndexMaps& maps) {
    const int count = std::min<int>(fld::U16(table, instruments::kCount), instruments::kMaxEntries);
    int kept = 0;
    for (int i = 0; i < count; ++i) {
        if (!marks.instruments[static_cast<std::size_t>(i)]) continue;
        std::memmove(table.data() + instruments::Entry(kept), table.data() + instruments::Entry(i), instruments::kEntrySize);
        // Without this a moved entry would still carry its old position: entry 5 kept as the
        // second one must now say 1.
        fld::SetI16(table, instruments::Entry(kept) + instruments::kOwnIndex, static_cast<std::int16_t>(kept));
        maps.instruments[static_cast<std::size_t>(i)] = kept++;
    }
    std::memset(table.data() + instruments::Entry(kept), 0,
                instruments::kEntrySize * static_cast<std::size_t>(instruments::kMaxEntries - kept));
    fld::SetU16(table, instruments::kCount, static_cast<std::uint16_t>(kept));
}

// The parts in use move down, each with its staff entry, names and voice
// MIDI entries, so that entry i, name i and MIDI entry i still describe part i.
void CompactParts(Bytes area, const Marks& marks, ClipIndexMaps& maps) {
    // The count is taken once before anything moves and written back last. The staff entry, name
    // and MIDI entry at index k are treated as one part and move together.
    const CVoiceTable table(area);
    const CStaffTable staves = table.Staves();
    const int count = staves.Count();
    int kept = 0;
    for (int k = 0; k < count; ++k) {
        if (!marks.parts[static_cast<std::size_t>(k)]) continue;
        if (kept != k) {
            std::memmove(staves.EntryBytes(kept).data(), staves.EntryBytes(k).data(), stafftable::kEntrySize);
            std::memmove(table.NameRecord(kept).data(), table.NameRecord(k).data(), voicetable::kNameSize);
            std::memmove(table.MidiRecord(kept).data(), table.MidiRecord(k).data(), voicetable::kMidiSize);
        }
        // Set even for a part that did not move, so part numbers always equal positions after
        // compaction.
        staves.SetPartNumber(kept, kept);
        // Reads the instrument map, so CompactInstruments has to run before this function.
        RemapNameInstrument(table.NameRecord(kept), maps);
        maps.parts[static_cast<std::size_t>(k)] = kept++;
    }
    // Clears up to kMaxStaves rather than up to the old count, so the unused rest of all three
    // tables is zero.
    for (int k = kept; k < kMaxStaves; ++k) {
        std::memset(staves.EntryBytes(k).data(), 0, stafftable::kEntrySize);
        std::memset(table.NameRecord(k).data(), 0, voicetable::kNameSize);
        std::memset(table.MidiRecord(k).data(), 0, voicetable::kMidiSize);
    }
    staves.SetCount(kept);
}

// One comparison covers name and abbreviation together. It runs over the full fields, so bytes
// after a shorter name's end must match too.
bool SamePartNames(Bytes a, Bytes b) {
    return std::memcmp(a.data() + partentry::kName, b.data() + partentry::kName,
                       partentry::kNameSize + partentry::kAbbreviationSize) == 0;
}

}  // namespace

// Goes over all kPartsPerScorePart name records, not just the counted ones. Names are rewritten in
// place, so a second call with the same maps would map them again.
void EmfRemapPartNameInstruments(std::span<std::uint8_t> area, const ClipIndexMaps& maps) {
    const CVoiceTable table(area);
    for (int k = 0; k < kPartsPerScorePart; ++k) RemapNameInstrument(table.NameRecord(k), maps);
}

// Call it with a null `destination` to learn the size, then with a buffer of at least kTablesSize
// bytes. The maps are left untouched by the size call and when 0 is returned.
int EmfClipWriteScoreTables(ScoreData data, int row, std::uint8_t* destination, ClipIndexMaps& maps) {
    CursorRow cursor(data, row);
    if (!cursor || !cursor.Reaches(kLevelPart)) return 0;
    Bytes partBlock = cursor.LevelBytes(kLevelPart);
    if (partBlock.size() < part::kSize) return 0;
    if (!destination) return static_cast<int>(kTablesSize);

    Bytes out(destination, kTablesSize);
    const Bytes source = cursor.DataBytes();
    // The tables are copied first and compacted in the destination, so the score's own tables keep
    // their entries and numbering.
    std::memcpy(out.data() + kStaffTypes, source.data() + data::kStaffTypes, stafftypes::kSize);
    std::memcpy(out.data() + kInstruments, source.data() + data::kInstruments, instruments::kSize);
    std::memcpy(out.data() + kPartTables, partBlock.data() + part::kStaffTable, part::kTablesSize);

    Marks marks;
    MarkSelectedSystems(partBlock, marks);
    const CVoiceTable parts(out.subspan(kPartTables, part::kTablesSize));
    // Parts in use may take their names from an instrument no selected staff plays. It has to be
    // marked before CompactInstruments runs, or it would be dropped and the name would map to
    // instrument 0.
    for (int k = 0; k < parts.Count(); ++k) {
        if (!marks.parts[static_cast<std::size_t>(k)]) continue;
        const int instrument = fld::I16(parts.NameRecord(k), partentry::kInstrument);
        if (instrument >= 0 && instrument < instruments::kMaxEntries) marks.instruments[static_cast<std::size_t>(instrument)] = true;
    }
    // Starting from zeros makes entries that are not kept map to 0 instead of to values from an
    // earlier copy.
    maps = ClipIndexMaps{};
    CompactStaffTypes(out.subspan(kStaffTypes, stafftypes::kSize), marks, maps);
    CompactInstruments(out.subspan(kInstruments, instruments::kSize), marks, maps);
    // Part numbers are left out here because CompactParts sets them itself.
    EmfRemapStaffTable(out.subspan(kTablesStaffTable, stafftable::kSize), maps, false);
    CompactParts(out.subspan(kPartTables, part::kTablesSize), marks, maps);
    return static_cast<int>(kTablesSize);
}

// Entries are overwritten in place, so a table must go through a given set of maps once only: with
// 2 mapped to 1 and 1 to 0, a second pass would turn 2 into 0.
void EmfRemapStaffTable(std::span<std::uint8_t> table, const ClipIndexMaps& maps, bool withParts) {
    const CStaffTable staves(table);
    for (int i = 0; i < staves.Count(); ++i) {
        Bytes entry = staves.EntryBytes(i);
        entry[stafftable::kStaffType] = static_cast<std::uint8_t>(Mapped(entry[stafftable::kStaffType], maps.staffTypes));
        for (std::size_t v = 0; v < kVoicesPerPart; ++v) {
            std::uint8_t& instrument = entry[stafftable::kInstruments + v];
            instrument = static_cast<std::uint8_t>(Mapped(instrument, maps.instruments));
        }
        if (withParts) entry[stafftable::kPartNumber] = static_cast<std::uint8_t>(Mapped(entry[stafftable::kPartNumber], maps.parts));
    }
}

int MergeClipboardScoreTables(CEMFScore& score, std::span<std::uint8_t> tables, ClipIndexMaps& maps) {
    std::array<std::uint8_t, stafftypes::kSize> types{};
    std::memcpy(types.data(), tables.data() + kStaffTypes, types.size());
    std::array<int, stafftypes::kMaxEntries> typeMap{};
    score.MergeStaffTypes(types, typeMap, {});
    // A negative result, meaning the type got no place in the score, becomes 0 so that the map
    // always holds a usable index.
    for (std::size_t i = 0; i < typeMap.size(); ++i) maps.staffTypes[i] = std::max(typeMap[i], 0);

    const CInstrumentTable own(score.GetInstrumentTable());
    const CInstrumentTable from(tables.subspan(kInstruments, instruments::kSize));
    // AddUnique gives the index in the score's table, whether the instrument was there or had to
    // be added; a negative result is stored as 0.
    for (int i = 0; i < from.Count(); ++i) maps.instruments[static_cast<std::size_t>(i)] = std::max(own.AddUnique(from, i), 0);

    const CVoiceTable source(tables.subspan(kPartTables, part::kTablesSize));
    // Renumbered before the parts are merged, so a part inserted from `source` brings staff type
    // and instrument numbers that are already the score's.
    EmfRemapStaffTable(source.Staves().Bytes(), maps, false);
    const CVoiceTable target(score.GetRowVoiceTable(0));
    for (int k = 0; k < source.Count(); ++k) {
        int found = -1;
        // The first match wins. The target's count is read afresh for each source part, so parts
        // added earlier in this loop are compared as well.
        for (int j = 0; target && j < target.Count() && found < 0; ++j) {
            if (SamePartNames(target.NameRecord(j), source.NameRecord(k))) found = j;
        }
        if (found < 0 && target && target.InsertAt(target.Count(), source, k) >= 0) {
            found = target.Count() - 1;
            // Only an added part has its name's instrument renumbered; a part matched by name
            // keeps the record the score already has.
            RemapNameInstrument(target.NameRecord(found), maps);
        }
        // A part neither matched nor inserted maps to part 0.
        maps.parts[static_cast<std::size_t>(k)] = std::max(found, 0);
    }
    return 1;
}

int EmfClipMergeScoreTables(CEMFScore& score, std::span<std::uint8_t> tables, ClipIndexMaps& maps, bool checkParts) {
    if (tables.size() < kTablesSize) return -1;
    // With a single score part the comparison is skipped and missing parts are simply added by the
    // merge.
    if (checkParts && score.GetPartCount(0) > 1) {
        const CVoiceTable target(score.GetRowVoiceTable(0));
        const CVoiceTable source(tables.subspan(kPartTables, part::kTablesSize));
        if (!target || target.Count() != source.Count()) return -1;
        // Parts are compared position by position, so the same names in another order are refused.
        // This all happens before the first change to the score, so -1 leaves score and maps as
        // they were.
        for (int i = 0; i < source.Count(); ++i) {
            if (!SamePartNames(target.NameRecord(i), source.NameRecord(i))) return -1;
        }
    }
    maps = ClipIndexMaps{};
    MergeClipboardScoreTables(score, tables, maps);
    return static_cast<int>(kTablesSize);
}

}  // namespace lyr
