// The naming systems, the custom tables and their ".CIF" files.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

#include "midi/sequencer/InstrumentNames.h"

namespace lyr {
namespace {

// Looks up program and drum names in numbered rows, changes the custom rows and sends them through
// files and back. The custom tables and the last file path are shared by the whole program, not
// held in an object, so a name set in one test is still there in the next, and tests that depend
// on the defaults rebuild them first. The two helper functions do each lookup and also check that
// the returned length matches the text. The file tests write a small file, load it and read the
// names back by row. The last test covers how a device's list of bank entries is assigned.
std::string InstrumentName(int program, int row, int capacity = kCustomNameSize) {
    std::string text;
    const int length = GetInstrumentNameText(program, text, capacity, row);
    EXPECT_EQ(length, static_cast<int>(text.size()));
    return text;
}

// Same check for keys, always with the full buffer size: the returned length has to be that of the
// text actually stored, after any cut.
std::string DrumName(int key, int row) {
    std::string text;
    const int length = GetDrumNameText(key, text, kCustomNameSize, row);
    EXPECT_EQ(length, static_cast<int>(text.size()));
    return text;
}

TEST(InstrumentNamesTest, EachRowNamesProgramsAndKeysItsOwnWay) {
    struct Case {
        bool drum;
        int number;
        int row;
        const char* name;
    };
    // The fallbacks differ by kind of row: a program past the 128 names gets its number counted
    // from 1, so 200 gives "201", while a key without a drum name gets an empty text.
    const Case cases[] = {
        {false, 127, 4, "128"},  // "Numeric": numbers counted from 1
        {false, 0, 4, "1"},
        {false, 127, 0, "Gunshot"},
        {false, 0, 0, "Acoustic Grand Piano"},
        {false, 0, 1, "Acou Piano 1"},
        {false, 127, 1, "Jungle Tune"},
        {false, 40, 9, "Violin"},  // drum sets name programs the General MIDI way
        {false, 200, 0, "201"},
        {true, 34, 7, ""},  // drum sets leave keys without a name blank
        {true, 35, 7, "Acoustic Bass Drum"},
        {true, 81, 8, "Open Triangle"},
        {true, 82, 9, ""},
        {true, 34, 10, "35"},  // the numeric drum row numbers them
        {true, 35, 10, "36"},
        {true, 35, 0, ""},  // instrument rows have no drum names
        {true, 35, 99, ""},
    };
    for (const Case& c : cases) {
        // Names the case in the failure message, since all cases fail on the same line.
        SCOPED_TRACE(std::to_string(c.number) + " in row " + std::to_string(c.row));
        EXPECT_EQ(c.drum ? DrumName(c.number, c.row) : InstrumentName(c.number, c.row), c.name);
    }
    std::string text;
    GetNamingSystemName(text, 64, 7);
    EXPECT_EQ(text, "General Midi Drums");
    GetNamingSystemName(text, 64, 1);
    EXPECT_EQ(text, "MT32");
}

TEST(InstrumentNamesTest, TextsAreCutToTheBuffer) {
    // The capacity includes room for the terminator, so 9 leaves the 8 letters of "Acoustic" and 3
    // leaves two digits of "128". A capacity of 0 gives an empty text.
    EXPECT_EQ(InstrumentName(0, 0, 9), "Acoustic");
    EXPECT_EQ(InstrumentName(127, 4, 3), "12");
    EXPECT_EQ(InstrumentName(0, 0, 0), "");
}

TEST(InstrumentNamesTest, CustomNamesAreCutTo63CharactersAndIgnoreIndexesOutside) {
    SetCustomInstrumentName(3, std::string(70, 'x'));
    EXPECT_EQ(InstrumentName(3, kCustomInstrumentSystem), std::string(63, 'x'));
    // One past the last program and one before the first; both calls must write nothing.
    SetCustomInstrumentName(128, "beyond");
    SetCustomInstrumentName(-1, "before");
    // The custom row answers with an empty text here, while the General MIDI row turns a number
    // past its end into digits.
    EXPECT_EQ(InstrumentName(128, kCustomInstrumentSystem), "");
    SetCustomDrumName(40, "Custom Snare");
    EXPECT_EQ(DrumName(40, kCustomDrumSet), "Custom Snare");
}

TEST(InstrumentNamesTest, DefaultCustomNamesComeFromGeneralMidi) {
    // The answer is the first key that has a drum name, the same value as firstKey below.
    EXPECT_EQ(BuildDefaultCustomNames(), 35);
    EXPECT_EQ(InstrumentName(40, kCustomInstrumentSystem), "Violin");
    EXPECT_EQ(DrumName(35, kCustomDrumSet), "Acoustic Bass Drum");
    EXPECT_EQ(DrumName(34, kCustomDrumSet), "");
    EXPECT_EQ(NamingSystemAt(kCustomDrumSet).firstKey, 35);
    // Keys 35 to 81 inclusive: 81 - 35 + 1 = 47.
    EXPECT_EQ(NamingSystemAt(kCustomDrumSet).keyCount, 47);
}

// A folder of its own for the files of one test.
class CustomNamesFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "cif-XXXXXX").string();
        // mkdtemp replaces the X characters in the string itself, so the folder name can only be
        // taken from the pattern after the call.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        // Removes custom names that an earlier test left in the shared tables.
        BuildDefaultCustomNames();
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::string Write(const std::string& name, const std::string& bytes) {
        const std::string path = (folder / name).string();
        // The stream is a temporary and closes at the end of the statement, so the file is
        // complete before its path is returned.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // A file that cannot be opened reads as an empty string, with no error of its own.
    static std::string Read(const std::string& path) {
        std::ifstream file(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }

    std::filesystem::path folder;
};

TEST_F(CustomNamesFileTest, DrumNamesOfTwoKeysSetTheRangeBetweenThem) {
    // The file mixes the forms a reader has to accept: blanks around key and value, a quoted value
    // with a comma, a section name in lower case and a key given twice.
    const std::string path = Write("two.cif",
                                   "[InstrumentNames]\r\n0 = Lead Voice \r\n5=\"Quoted, Piano\"\r\n"
                                   "[drumnames]\r\n36=Kick\r\n60=Hi Bongo\r\n60=Second\r\n");
    EXPECT_TRUE(LoadCustomNames(path));
    EXPECT_EQ(NamingSystemAt(kCustomDrumSet).firstKey, 36);
    // Only keys 36 and 60 have names, but the range covers all between them: 60 - 36 + 1 = 25.
    EXPECT_EQ(NamingSystemAt(kCustomDrumSet).keyCount, 25);
    EXPECT_EQ(InstrumentName(0, kCustomInstrumentSystem), "Lead Voice");
    EXPECT_EQ(InstrumentName(5, kCustomInstrumentSystem), "Quoted, Piano");
    // Program 1 had its default name before the load and is not in the file. Loading replaces the
    // whole table and does not merge into it.
    EXPECT_EQ(InstrumentName(1, kCustomInstrumentSystem), "");
    // Of two lines for the same key the first one counts.
    EXPECT_EQ(DrumName(60, kCustomDrumSet), "Hi Bongo");
    EXPECT_EQ(LastCustomNamesPath(), path);
}

TEST_F(CustomNamesFileTest, AFileWithoutNamesAnswersFalseKeepsTheNamesAndStartUpFallsBackToTheDefaults) {
    BuildDefaultCustomNames();
    // The key is valid but stands in a section of another name, so the file holds no names at all.
    const std::string empty = Write("empty.cif", "[Other]\r\n0=Nothing\r\n");
    EXPECT_FALSE(LoadCustomNames(empty));
    EXPECT_EQ(InstrumentName(0, kCustomInstrumentSystem), "Acoustic Grand Piano") << "the names are kept";
    EXPECT_EQ(DrumName(35, kCustomDrumSet), "Acoustic Bass Drum");
    EXPECT_EQ(NamingSystemAt(kCustomDrumSet).firstKey, 35);  // the range stays
    EXPECT_EQ(NamingSystemAt(kCustomDrumSet).keyCount, 47);
    EXPECT_FALSE(LoadCustomNames((folder / "missing.cif").string()));
    EXPECT_EQ(InstrumentName(0, kCustomInstrumentSystem), "Acoustic Grand Piano");

    // Three ways to have no usable file: one without names, one that does not exist and an empty
    // path.
    for (const std::string& path : {empty, (folder / "missing.cif").string(), std::string()}) {
        // Blanks the name first; otherwise the default would still be in place from before and the
        // check would pass without any fallback.
        SetCustomInstrumentName(0, "");
        LoadNamesAtStartup(path);
        EXPECT_EQ(InstrumentName(0, kCustomInstrumentSystem), "Acoustic Grand Piano") << path;
    }
    // Lines that end in a bare line feed load as well, and a file that does hold names is not
    // overwritten by the defaults.
    LoadNamesAtStartup(Write("one.cif", "[InstrumentNames]\n0=Mine\n"));
    EXPECT_EQ(InstrumentName(0, kCustomInstrumentSystem), "Mine");
}

TEST_F(CustomNamesFileTest, ASavedFileLoadsBackTheSameNames) {
    // The comma must survive the round trip as part of the name.
    SetCustomInstrumentName(7, "Clavinet, Funky");
    SetCustomDrumName(36, "Kick");
    SetCustomDrumName(10, "");
    const std::string path = (folder / "round.cif").string();
    ASSERT_TRUE(SaveCustomNames(kCustomInstrumentSystem, kCustomDrumSet, path));
    EXPECT_EQ(LastCustomNamesPath(), path);
    const std::string bytes = Read(path);
    EXPECT_NE(bytes.find("[InstrumentNames]\r\n0=Acoustic Grand Piano\r\n"), std::string::npos);
    // Keys without a name are written too, with nothing after the equals sign, so the section
    // starts at key 0 and not at the first named key.
    EXPECT_NE(bytes.find("[DrumNames]\r\n0=\r\n"), std::string::npos);

    // Puts the defaults back, so that the names checked below can only have come from the file.
    BuildDefaultCustomNames();
    ASSERT_TRUE(LoadCustomNames(path));
    EXPECT_EQ(InstrumentName(7, kCustomInstrumentSystem), "Clavinet, Funky");
    EXPECT_EQ(DrumName(36, kCustomDrumSet), "Kick");
    EXPECT_EQ(DrumName(35, kCustomDrumSet), "Acoustic Bass Drum");

    // Saving another row's names writes those.
    ASSERT_TRUE(SaveCustomNames(1, 10, path));
    ASSERT_TRUE(LoadCustomNames(path));
    EXPECT_EQ(InstrumentName(0, kCustomInstrumentSystem), "Acou Piano 1");
    EXPECT_EQ(DrumName(0, kCustomDrumSet), "1");
}

TEST_F(CustomNamesFileTest, ASaveThatFailsKeepsTheOldFile) {
    // This system file can be read but not written, which makes the save fail while its content
    // can still be compared.
    const std::string before = Read("/proc/version");
    const std::string remembered = LastCustomNamesPath();
    EXPECT_FALSE(SaveCustomNames(0, 7, "/proc/version"));
    EXPECT_EQ(Read("/proc/version"), before);
    // The remembered path changes only with a save that worked.
    EXPECT_EQ(LastCustomNamesPath(), remembered);
    // The folder does not exist; the save reports that and does not create it.
    EXPECT_FALSE(SaveCustomNames(0, 7, (folder / "no folder" / "names.cif").string()));
}

TEST(MidiOutDeviceSettingsTest, AssignmentCopiesEntriesAndKeepsExtraOnes) {
    CMidiOutDeviceSettings device;
    // A new device already has one entry, so the two added below become entries 1 and 2.
    EXPECT_EQ(device.EntryCount(), 1);
    EXPECT_EQ(device.Entry(0).drumSet, 7);
    EXPECT_EQ(device.Entry(0).drumChannels, 0x200);
    EXPECT_EQ(device.m_deviceBytes[0], 80);
    device.AddEntry(MidiBankEntry{1, 8, 0x1});
    device.AddEntry(MidiBankEntry{2, 9, 0x2});
    // The added entries have naming systems 1 and 2, so the 0 shows that an index past the end
    // falls back to entry 0 and not to the last one.
    EXPECT_EQ(device.Entry(5).namingSystem, 0);  // beyond the entries: the default entry

    CMidiOutDeviceSettings source;
    source.Entry(0).namingSystem = 3;
    source.AddEntry(MidiBankEntry{5, 11, 0x4});
    // The source has two entries, the target three. Entries 0 and 1 are overwritten and entry 2
    // stays, so the assigned device need not equal its source.
    device = source;
    EXPECT_EQ(device.EntryCount(), 3);
    EXPECT_EQ(device.Entry(0).namingSystem, 3);
    EXPECT_EQ(device.Entry(1).drumSet, 11);
    EXPECT_EQ(device.Entry(2).drumSet, 9);
    // The copy constructor starts from a fresh device and still has to bring over all three
    // entries.
    const CMidiOutDeviceSettings copy(device);
    EXPECT_EQ(copy.EntryCount(), 3);
}

}  // namespace
}  // namespace lyr
