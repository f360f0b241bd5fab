#pragma once
// Names of programs (instruments) and drum keys: twelve naming systems
// (rows 0 to 5 serve as instrument systems, 6 to 11 as drum sets), the
// built-in General MIDI, MT-32 and drum names, and the two custom tables
// of 128 names the user edits and keeps in ".CIF" files. Where a system
// has no name for a number the number (counted from 1) stands in, or for
// drum sets that leave unnamed keys blank, nothing.
//
// The custom tables, row 11's range of custom drum keys and the path of
// the last ".CIF" file are process-wide; the user-interface thread owns
// them.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lyr {

inline constexpr int kNamingSystemRows = 12;
inline constexpr int kCustomInstrumentSystem = 5;
inline constexpr int kCustomDrumSet = 11;
inline constexpr int kGeneralMidiSystem = 0;
inline constexpr int kGeneralMidiDrumSet = 7;
inline constexpr int kCustomNameCount = 128;
inline constexpr int kCustomNameSize = 64;  // a slot: at most 63 characters
// String ids: the rows' names, and the first General MIDI, MT-32 and drum name.
inline constexpr int kNamingSystemNameId = 20756;
inline constexpr int kGeneralMidiNameId = 22001;
inline constexpr int kMt32NameId = 22129;
inline constexpr int kDrumNameId = 22301;

// A row of the naming-system table. The row's name is string 20756 + row;
// a base is the string id of the name of `first` (0: no names).
struct NamingSystemRow {
    int nameId = 0;
    int instrumentBase = 0;
    int firstProgram = 0;
    int programCount = 0;
    int drumBase = 0;
    int firstKey = 0;
    int keyCount = 0;
    bool blankUnnamed = true;  // keys without a drum name show nothing
};

// The row as it stands (row 11's key range follows the custom drum names);
// a row outside 0 to 11 has no names and leaves unnamed keys blank.
NamingSystemRow NamingSystemAt(int row);

// The built-in text of a string id (row names 20756 to 20767, General MIDI
// programs 22001 to 22128, MT-32 programs 22129 to 22256, drum keys 35 to
// 81 as 22301 to 22347); empty when the id has none.
std::string_view NameString(int id);

// Each writes at most capacity - 1 characters into `text` and answers the
// length written (the text is emptied first).
int GetNamingSystemName(std::string& text, int capacity, int row);
int GetInstrumentNameText(int program, std::string& text, int capacity, int row);
int GetDrumNameText(int key, std::string& text, int capacity, int row);

// Index outside 0 to 127: nothing happens. At most 63 characters are kept.
void SetCustomInstrumentName(int index, std::string_view name);
void SetCustomDrumName(int index, std::string_view name);
// Both custom tables from rows 0 and 7; the lowest key with a drum name
// (35 with the built-in names), and row 11's range set to the named keys.
int BuildDefaultCustomNames();

// The names of two rows written as a ".CIF" file (sections
// "InstrumentNames" and "DrumNames", keys "0" to "127"); the file is
// replaced only once the new one is whole. False when it could not be
// written: the old file is then as it was.
bool SaveCustomNames(int instrumentRow, int drumRow, const std::string& path);
// Reads both custom tables from a ".CIF" file (names trimmed, at most 63
// characters; a key without a value empties its slot), and sets row 11's
// range to the keys with drum names when there are any. False, the tables
// left as they were, when the file cannot be read or holds neither section.
bool LoadCustomNames(const std::string& path);
// The same from the file's bytes (`LoadCustomNames` reads them); false,
// nothing changed, when they hold neither section.
bool ReadCustomNames(std::string_view bytes);
// The names file of the profile, or the built-in names when it gives none.
void LoadNamesAtStartup(const std::string& path);
// The ".CIF" file last saved or loaded (empty: none yet).
const std::string& LastCustomNamesPath();
void RememberCustomNamesPath(const std::string& path);
// Row 11's range becomes the keys that have a custom drum name; the lowest
// of them, or -1 (the range as it was) when none has one.
int SetCustomDrumRange();

// An output device's instrument settings: which naming system and drum set
// each bank entry of the device uses, and which MIDI channels are drums.
struct MidiBankEntry {
    std::int32_t namingSystem = 0;
    std::int32_t drumSet = kGeneralMidiDrumSet;
    std::uint16_t drumChannels = 0x200;  // bit c: MIDI channel c + 1 plays drums (channel 10)
};

class CMidiOutDeviceSettings {
public:
    CMidiOutDeviceSettings();
    CMidiOutDeviceSettings(const CMidiOutDeviceSettings& other);
    // Copies the device's values and the default entry, and each further
    // entry of `other` into the same entry here (made when missing);
    // entries beyond `other`'s stay.
    CMidiOutDeviceSettings& operator=(const CMidiOutDeviceSettings& other);

    int EntryCount() const { return static_cast<int>(m_entries.size()); }
    // Entry 0 is the default entry; an index at or beyond the count reads it.
    const MidiBankEntry& Entry(int index) const;
    MidiBankEntry& Entry(int index);
    void AddEntry(const MidiBankEntry& entry) { m_entries.push_back(entry); }

    std::string m_deviceName;
    // Two device bytes, both 80 when made; the larger goes to a linked score.
    std::array<std::uint8_t, 2> m_deviceBytes{80, 80};

private:
    std::vector<MidiBankEntry> m_entries;
};

}  // namespace lyr
