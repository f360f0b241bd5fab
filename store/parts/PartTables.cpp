/*
 * Locates part, voice and instrument entries inside raw score blocks and keeps voices on the same
 * port and channel at equal settings. The lookups return views into the block, so writing through
 * them changes the score directly; a bad index or a short block gives an empty view, which callers
 * test or pass on to the next check. Sharing works on whole tables: a change reaches either the
 * row's own table or the tables of all score parts, depending on how many score parts there are.
 */
#include "store/parts/PartTables.h"

#include <algorithm>
#include <cstring>

#include "store/blocks/BlockFields.h"
#include "store/cursor/CursorRow.h"
#include "store/parts/VoiceLayout.h"

namespace lyr::parts {

using namespace layout;

namespace {

constexpr std::size_t kSettings = voiceentry::kProgramFromInstrument;  // settings run to the end of the entry
constexpr int kEntriesPerTable = kPartsPerScorePart * kVoicesPerPart;

// Unchecked: callers keep the index below the entry count. Entries run part by part, so with four
// voices part 2, voice 1 is index 2 * 4 + 1 = 9.
Bytes EntryAt(Bytes table, int index) {
    return table.subspan(parttable::kVoices + static_cast<std::size_t>(index) * voiceentry::kSize, voiceentry::kSize);
}

// Two unassigned entries also compare equal here, which is why the sharing functions test HasPair
// first.
bool SamePair(Bytes a, Bytes b) {
    return a[voiceentry::kPort] == b[voiceentry::kPort] && a[voiceentry::kChannel] == b[voiceentry::kChannel];
}

// Relies on port, channel and active lying before the settings in the entry. The two entries must
// not overlap; callers leave out the entry itself.
void CopySettings(Bytes to, Bytes from) {
    std::memcpy(to.data() + kSettings, from.data() + kSettings, voiceentry::kSize - kSettings);
}

}  // namespace

Bytes PartTableOfBlock(Bytes partBlock) {
    if (partBlock.size() < part::kStaffTable + parttable::kSize) return {};
    return partBlock.subspan(part::kStaffTable, parttable::kSize);
}

Bytes PartBlockOfRow(ScoreData data, int row) {
    if (row < 0 || row >= kCursorRows) return {};
    CursorRow cursor(data, row);
    if (!cursor) return {};
    Bytes block = cursor.LevelBytes(kLevelPart);
    // A block too short for the full part table counts as no block, so code that gets a non-empty
    // result can index the table without further size checks.
    return block.size() >= part::kStaffTable + parttable::kSize ? block : Bytes{};
}

Bytes PartTableOfRow(ScoreData data, int row) { return PartTableOfBlock(PartBlockOfRow(data, row)); }

Bytes DataBytesOf(ScoreData data) {
    Bytes bytes = ResolveScoreData(data).Bytes();
    return bytes.size() >= data::kSize ? bytes : Bytes{};
}

int PartCount(Bytes table) {
    // The stored count is not taken at face value: 50 reads as 36 and -1 as 0, so loops up to it
    // stay inside the table.
    return std::clamp<int>(fld::I16(table, parttable::kStaffTable + stafftable::kCount), 0, kPartsPerScorePart);
}

bool VoicePartInRange(Bytes table, int part) {
    if (table.size() < parttable::kSize || part < 0 || part >= kPartsPerScorePart) return false;
    const int count = PartCount(table);
    // A count of 0 opens all 36 positions. With a count of 5 only parts 0 to 4 pass.
    return count == 0 || part < count;
}

Bytes PartEntry(Bytes table, int part) {
    if (table.size() < parttable::kSize || part < 0 || part >= kPartsPerScorePart) return {};
    return table.subspan(parttable::kParts + static_cast<std::size_t>(part) * partentry::kSize, partentry::kSize);
}

Bytes VoiceEntry(Bytes table, int part, int voice) {
    if (table.size() < parttable::kSize || part < 0 || part >= kPartsPerScorePart || voice < 0 ||
        voice >= kVoicesPerPart) {
        return {};
    }
    return EntryAt(table, part * kVoicesPerPart + voice);
}

int VoiceInstrumentByte(Bytes table, int part, int voice) {
    // The 0 for a refused part or voice is also a valid instrument index, so the result alone does
    // not show a refusal.
    if (part < 0 || part >= kPartsPerScorePart || voice < 0 || voice >= kVoicesPerPart) return 0;
    return fld::U8(table, parttable::kStaffTable + stafftable::Entry(part) + stafftable::kInstruments +
                              static_cast<std::size_t>(voice));
}

bool HasPair(Bytes entry) {
    return entry.size() >= voiceentry::kSize && entry[voiceentry::kPort] != kUnassigned &&
           entry[voiceentry::kChannel] != kUnassigned;
}

bool HasAnyPair(Bytes entry) {
    return entry.size() >= voiceentry::kSize &&
           (entry[voiceentry::kPort] != kUnassigned || entry[voiceentry::kChannel] != kUnassigned);
}

bool IsCountedPair(int port, int channel) {
    return port >= 0 && port < kMidiPorts && channel >= 0 && channel < kMidiChannels;
}

unsigned SetterVoices(Bytes table, int part, int voice) {
    if (!VoicePartInRange(table, part)) return 0;
    if (voice >= 0 && voice < kVoicesPerPart) return 1u << voice;
    if (voice != kUnassigned) return 0;
    // The run ends at the first voice lacking a port or channel. With voices 0, 1 and 3 assigned
    // it is 2 and the mask is 0b0011, leaving voice 3 out; with only voice 0 assigned the run of 1
    // widens to 4 and the mask is 0b1111.
    int run = 0;
    while (run < kVoicesPerPart && HasPair(VoiceEntry(table, part, run))) ++run;
    if (run <= 1) run = kVoicesPerPart;
    return (1u << run) - 1;
}

int GetterVoice(Bytes table, int part, int voice) {
    // An empty table fails this check too, so callers may pass the result of a failed table lookup
    // straight in.
    if (!VoicePartInRange(table, part)) return -1;
    if (voice == kUnassigned) return 0;
    return voice >= 0 && voice < kVoicesPerPart ? voice : -1;
}

Bytes InstrumentsOf(Bytes dataBytes) {
    if (dataBytes.size() < data::kInstruments + data::kInstrumentsSize) return {};
    return dataBytes.subspan(data::kInstruments, data::kInstrumentsSize);
}

int InstrumentCount(Bytes instruments) {
    // Demands room for the maximum number of entries whatever the count says, so an index below
    // the clamped count lies inside the span.
    if (instruments.size() < instrument::Entry(instrument::kMaxEntries)) return 0;
    return std::clamp<int>(fld::I16(instruments, instrument::kCount), 0, instrument::kMaxEntries);
}

Bytes InstrumentEntry(Bytes instruments, int index) {
    if (index < 0 || index >= InstrumentCount(instruments)) return {};
    return instruments.subspan(instrument::Entry(index), instrument::kEntrySize);
}

Bytes PlayingInstrument(Bytes instruments, Bytes table, int part, int voice) {
    if (instruments.size() < instrument::Entry(instrument::kMaxEntries)) return {};
    int index = VoiceInstrumentByte(table, part, voice);
    // Unlike InstrumentEntry, which answers empty, playback falls back to entry 0, even when the
    // count is 0. With 10 instruments, byte 12 plays entry 0.
    if (index >= InstrumentCount(instruments)) index = 0;
    return instruments.subspan(instrument::Entry(index), instrument::kEntrySize);
}

int VoiceProgram(Bytes instruments, Bytes table, int part, int voice) {
    Bytes entry = VoiceEntry(table, part, voice);
    if (entry.empty()) return 0;
    // The entry's own program byte matters only while the flag is 0; otherwise the instrument is
    // looked up on each call, so a changed instrument program shows at once.
    if (entry[voiceentry::kProgramFromInstrument] == 0) return entry[voiceentry::kProgram];
    return fld::U8(PlayingInstrument(instruments, table, part, voice), instrument::kProgram);
}

int VoiceTransposition(Bytes instruments, Bytes table, int part, int voice) {
    Bytes entry = VoiceEntry(table, part, voice);
    if (entry.empty()) return 0;
    if (entry[voiceentry::kTransposeFromInstrument] == 0) {
        // The byte holds a signed value: 0xF4 is read as -12, not 244.
        return static_cast<std::int8_t>(entry[voiceentry::kTransposition]);
    }
    return static_cast<std::int8_t>(fld::U8(PlayingInstrument(instruments, table, part, voice), instrument::kTransposition));
}

int ScorePartCount(Bytes dataBytes) {
    ChildTable parts = ChildrenOfBlock(dataBytes, kLevelPart);
    return parts ? parts.Count() : 0;
}

void ForEachScorePart(Bytes dataBytes, const std::function<bool(Bytes table)>& visit) {
    ChildTable parts = ChildrenOfBlock(dataBytes, kLevelPart);
    if (!parts) return;
    const int count = parts.Count();
    for (int i = 0; i < count; ++i) {
        Bytes table = PartTableOfBlock(parts.Child(i).Bytes());
        // A score part with a short block is passed over without ending the walk; only a false
        // from the visitor stops it early.
        if (!table.empty() && !visit(table)) return;
    }
}

void ForEachSharingTable(Bytes dataBytes, Bytes rowTable, const std::function<bool(Bytes table)>& visit) {
    // With fewer than two score parts the caller's own table is visited, which may be a working
    // copy outside the score data. From two on, rowTable gets no visit of its own and is reached
    // only if it is the table of one of the score parts.
    if (dataBytes.empty() || ScorePartCount(dataBytes) < 2) {
        if (!rowTable.empty()) visit(rowTable);
        return;
    }
    ForEachScorePart(dataBytes, visit);
}

void ShareSettings(Bytes dataBytes, Bytes rowTable, Bytes entry) {
    // The active flag is the voice's own: it is what the channel-use table counts.
    if (!HasPair(entry)) return;
    ForEachSharingTable(dataBytes, rowTable, [&](Bytes table) {
        for (int i = 0; i < kEntriesPerTable; ++i) {
            Bytes other = EntryAt(table, i);
            // Entries are views, so the address tells whether this is the same entry. Skipping it
            // also keeps memcpy from copying a range onto itself.
            if (other.data() != entry.data() && SamePair(other, entry)) CopySettings(other, entry);
        }
        return true;
    });
}

// The entry must already carry its new port and channel, since they are what the search matches.
// The first match in table order wins, and without one the settings stay as they were.
bool TakeSharedSettings(Bytes dataBytes, Bytes rowTable, Bytes entry) {
    if (!HasPair(entry)) return false;
    bool found = false;
    ForEachSharingTable(dataBytes, rowTable, [&](Bytes table) {
        for (int i = 0; i < kEntriesPerTable && !found; ++i) {
            Bytes other = EntryAt(table, i);
            if (other.data() != entry.data() && SamePair(other, entry)) {
                CopySettings(entry, other);
                found = true;
            }
        }
        // Ends the walk over the tables once a donor is found; the loop condition above ends only
        // the current table.
        return !found;
    });
    return found;
}

// Drops the pair and the active flag without touching the channel-use counts.
void SetVoiceDefaults(Bytes entry) {
    if (entry.size() < voiceentry::kSize) return;
    entry[voiceentry::kPort] = kUnassigned;
    entry[voiceentry::kChannel] = kUnassigned;
    entry[voiceentry::kActive] = 0;
    SetSettingDefaults(entry);
}

// With both flags at 1 the zero program and transposition are not what plays; they come into force
// only when a flag is cleared. Port, channel and active stay as they are.
void SetSettingDefaults(Bytes entry) {
    if (entry.size() < voiceentry::kSize) return;
    entry[voiceentry::kProgramFromInstrument] = 1;
    entry[voiceentry::kProgram] = 0;
    entry[voiceentry::kMute] = 0;
    entry[voiceentry::kVolume] = voiceentry::kDefaultVolume;
    entry[voiceentry::kPan] = 0;
    entry[voiceentry::kTransposeFromInstrument] = 1;
    entry[voiceentry::kTransposition] = 0;
}

Bytes GetterEntry(ScoreData data, int row, int part, int voice) {
    Bytes table = PartTableOfRow(data, row);
    const int v = GetterVoice(table, part, voice);
    return v < 0 ? Bytes{} : VoiceEntry(table, part, v);
}

}  // namespace lyr::parts
