// The naming-system table and the name lookups, and the custom tables.

#include "midi/sequencer/InstrumentNames.h"

#include <algorithm>
#include <cstdio>

namespace lyr {
namespace {


// name id, instrument base, first, count, drum base, first key, key count, blank
constexpr std::array<NamingSystemRow, kNamingSystemRows> kRows = {{
    {kNamingSystemNameId + 0, kGeneralMidiNameId, 0, 128, 0, 0, 0, true},
    {kNamingSystemNameId + 1, kMt32NameId, 0, 128, 0, 0, 0, true},
    {kNamingSystemNameId + 2, kGeneralMidiNameId, 0, 128, 0, 0, 0, true},
    {kNamingSystemNameId + 3, kGeneralMidiNameId, 0, 128, 0, 0, 0, true},
    {kNamingSystemNameId + 4, 0, 0, 0, 0, 0, 0, true},
    {kNamingSystemNameId + 5, 0, 0, 0, 0, 0, 0, true},  // the custom instrument table
    {kNamingSystemNameId + 6, kGeneralMidiNameId, 0, 128, 0, 0, 0, true},
    {kNamingSystemNameId + 7, kGeneralMidiNameId, 0, 128, kDrumNameId, 35, 47, true},
    {kNamingSystemNameId + 8, kGeneralMidiNameId, 0, 128, kDrumNameId, 35, 47, true},
    {kNamingSystemNameId + 9, kGeneralMidiNameId, 0, 128, kDrumNameId, 35, 47, true},
    {kNamingSystemNameId + 10, kGeneralMidiNameId, 0, 128, 0, 0, 0, false},
    {kNamingSystemNameId + 11, 0, 0, 0, 0, 0, 128, true},  // the custom tables
}};

using NameSlot = std::array<char, kCustomNameSize>;

// Both tables start with zeroed slots, which read as empty names, and with a drum range of all 128
// keys until SetCustomDrumRange narrows it.
struct CustomNames {
    std::array<NameSlot, kCustomNameCount> instruments{};
    std::array<NameSlot, kCustomNameCount> drums{};
    int firstDrumKey = 0;
    int drumKeyCount = 128;
    std::string lastPath;
};

// The one shared instance, made on the first call, so no start-up order between source files
// matters.
CustomNames& Custom() {
    static CustomNames names;
    return names;
}

// Keeps at most 63 bytes and ends them with a zero. Bytes of a longer old name may remain behind
// that zero; SlotText stops before them.
void StoreName(NameSlot& slot, std::string_view name) {
    const std::size_t length = std::min(name.size(), slot.size() - 1);
    std::copy_n(name.data(), length, slot.data());
    slot[length] = '\0';
}

// The view points into the slot and changes with it, so callers copy the text out.
std::string_view SlotText(const NameSlot& slot) { return std::string_view(slot.data()); }

// One place of the capacity is kept back for a terminator: 64 allows 63 characters, and 1, 0 or a
// negative capacity gives an empty text.
int Answer(std::string& text, std::string_view name, int capacity) {
    text.assign(name.substr(0, static_cast<std::size_t>(std::max(capacity - 1, 0))));
    return static_cast<int>(text.size());
}

// Numbers are shown counted from 1, so program 0 becomes "1".
int NumberText(std::string& text, int number, int capacity) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%u", static_cast<unsigned>(number + 1));
    return Answer(text, buffer, capacity);
}

// A count of 0 means the row has no names of this kind, so no value is in range.
bool InRange(int value, int first, int count) { return count > 0 && value >= first && value < first + count; }

}  // namespace

// Works on a copy, because the table is constant: only row 11 gets its key range from the custom
// names.
NamingSystemRow NamingSystemAt(int row) {
    if (row < 0 || row >= kNamingSystemRows) return {};
    NamingSystemRow answer = kRows[static_cast<std::size_t>(row)];
    if (row == kCustomDrumSet) {
        answer.firstKey = Custom().firstDrumKey;
        answer.keyCount = Custom().drumKeyCount;
    }
    return answer;
}

int GetNamingSystemName(std::string& text, int capacity, int row) {
    return Answer(text, NameString(kNamingSystemNameId + row), capacity);
}

// The custom row answers 0 for an empty slot, with no number in its place. Other rows turn the
// program into a string id: row 1, program 5 gives 22129 - 0 + 5 = 22134. Row 4 has a program
// count of 0, so program 5 comes out as "6".
int GetInstrumentNameText(int program, std::string& text, int capacity, int row) {
    text.clear();
    if (row == kCustomInstrumentSystem) {
        if (program < 0 || program >= kCustomNameCount) return 0;
        return Answer(text, SlotText(Custom().instruments[static_cast<std::size_t>(program)]), capacity);
    }
    const NamingSystemRow system = NamingSystemAt(row);
    if (InRange(program, system.firstProgram, system.programCount))
        return Answer(text, NameString(system.instrumentBase - system.firstProgram + program), capacity);
    return NumberText(text, program, capacity);
}

// With row 7, key 36 gives 22301 - 35 + 36 = 22302, while key 34 lies below the range and stays
// blank. The custom row reads the slot of any key from 0 to 127, whether or not row 11's range
// covers it.
int GetDrumNameText(int key, std::string& text, int capacity, int row) {
    text.clear();
    const NamingSystemRow system = NamingSystemAt(row);
    if (row == kCustomDrumSet) {
        if (key >= 0 && key < kCustomNameCount)
            return Answer(text, SlotText(Custom().drums[static_cast<std::size_t>(key)]), capacity);
    } else if (InRange(key, system.firstKey, system.keyCount) && system.drumBase != 0) {
        return Answer(text, NameString(system.drumBase - system.firstKey + key), capacity);
    }
    // Only row 10 has blankUnnamed false, so it alone shows numbers here: key 35 becomes "36".
    return system.blankUnnamed ? 0 : NumberText(text, key, capacity);
}

void SetCustomInstrumentName(int index, std::string_view name) {
    if (index >= 0 && index < kCustomNameCount) StoreName(Custom().instruments[static_cast<std::size_t>(index)], name);
}

// This leaves row 11's range as it was; call SetCustomDrumRange once the names are in.
void SetCustomDrumName(int index, std::string_view name) {
    if (index >= 0 && index < kCustomNameCount) StoreName(Custom().drums[static_cast<std::size_t>(index)], name);
}

// The range of keys with a custom drum name becomes row 11's; the lowest
// such key, -1 when none has a name (the range then stays).
int SetCustomDrumRange() {
    CustomNames& names = Custom();
    // These start values lie crossed, so they stay that way when no slot holds a name.
    int lowest = kCustomNameCount;
    int highest = -1;
    for (int key = 0; key < kCustomNameCount; ++key) {
        if (names.drums[static_cast<std::size_t>(key)][0] == '\0') continue;
        lowest = std::min(lowest, key);
        highest = std::max(highest, key);
    }
    if (highest < lowest) return -1;
    names.firstDrumKey = lowest;
    // The range spans gaps: names at keys 35 and 40 alone give first key 35 and count 6, with the
    // unnamed keys 36 to 39 inside.
    names.drumKeyCount = highest - lowest + 1;
    return lowest;
}

// Row 7 answers an empty text for keys outside 35 to 81, which clears those drum slots, so nothing
// of an earlier table survives. The range is worked out last because it reads the finished drum
// names; it becomes first key 35, count 47.
int BuildDefaultCustomNames() {
    std::string text;
    for (int k = 0; k < kCustomNameCount; ++k) {
        GetInstrumentNameText(k, text, kCustomNameSize, kGeneralMidiSystem);
        SetCustomInstrumentName(k, text);
        GetDrumNameText(k, text, kCustomNameSize, kGeneralMidiDrumSet);
        SetCustomDrumName(k, text);
    }
    return SetCustomDrumRange();
}

void RememberCustomNamesPath(const std::string& path) { Custom().lastPath = path; }

// The reference is to the shared string itself, so it shows a later RememberCustomNamesPath too.
const std::string& LastCustomNamesPath() { return Custom().lastPath; }

// A failed load leaves the tables untouched, so the built-in names are then written over every
// slot.
void LoadNamesAtStartup(const std::string& path) {
    if (!LoadCustomNames(path)) BuildDefaultCustomNames();
}

}  // namespace lyr
