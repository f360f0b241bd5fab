/*
 * Tests reading, writing and replacing the user's instrument template file, and the fallback to
 * the built-in table. Each test gets its own data directory through XDG_DATA_HOME, which has to be
 * set before a template path is looked up and is put back afterwards. Text from TemplateLine goes
 * in through the user file or straight into ParseInstrumentTemplates, and the outcome is read
 * through table views over the fixture's byte vectors. The later tests feed the output of
 * FormatInstrumentTemplates back to the parser and compare the two tables field by field.
 */
#include "model/setup/InstrumentTemplates.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "store/blocks/BlockFields.h"
#include "store/blocks/ScoreBlocks.h"
#include "tests/support/ScopedFileSizeLimit.h"

namespace lyr {
namespace {

using namespace layout::instruments;
namespace fs = std::filesystem;

// An entry line as the writer forms it.
std::string TemplateLine(int index, const std::string& name, const std::string& abbreviation, int program = 0,
                         int transposition = 0, int colour = 0) {
    char line[200];
    // The doubled backslashes put a literal backslash and zero into the text, not a NUL byte. The
    // reader looks for that escape to find where a name or abbreviation ends.
    std::snprintf(line, sizeof line, "        %3d, \"%s\\0\", \"%s\\0\", %3d, %3d, 0, %3d, \"\\000\", \"\\000\", 0,\n",
                  index, name.c_str(), abbreviation.c_str(), program, transposition, colour);
    return line;
}

class InstrumentTemplatesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The value is copied into a string because the pointer from getenv may no longer be valid
        // once setenv changes the variable.
        if (const char* old = std::getenv("XDG_DATA_HOME")) oldDataHome = old;
        // The process id keeps test processes that run at the same time out of each other's
        // directories.
        dataHome = fs::temp_directory_path() / ("lyr-instemp-" + std::to_string(::getpid()));
        fs::create_directories(dataHome / "lyrandelle");
        ::setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
        builtin.LoadBuiltin();
    }
    void TearDown() override {
        // An empty string means the variable was unset or empty before the test; in both cases it
        // is removed.
        if (oldDataHome.empty()) {
            ::unsetenv("XDG_DATA_HOME");
        } else {
            ::setenv("XDG_DATA_HOME", oldDataHome.c_str(), 1);
        }
        fs::remove_all(dataHome);
    }
    void WriteUserFile(const std::string& text) const {
        // The temporary stream is closed at the end of this statement, so the text is on file
        // before the test reads it. Binary mode keeps the line ends as given.
        std::ofstream(dataHome / "lyrandelle" / kInstrumentTemplateFile, std::ios::binary) << text;
    }

    std::string oldDataHome;
    fs::path dataHome;
    std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(kSize);
    std::vector<std::uint8_t> builtinBytes = std::vector<std::uint8_t>(kSize);
    CInstrumentTable table{bytes};
    CInstrumentTable builtin{builtinBytes};
};

TEST_F(InstrumentTemplatesTest, TheUserFileFillsTheTable) {
    // The first line carries the entry count, the word and the long word: 2 entries, 3 and 7. The
    // entry lines follow, numbered from 0.
    WriteUserFile("2, 3, 7,\n" + TemplateLine(0, "Flute", "Fl.", 73, 0, 255) + TemplateLine(1, "Horn in F", "Hn.", 60, -7));
    ASSERT_EQ(LoadInstrumentTable(table), 1);
    EXPECT_EQ(table.Count(), 2);
    EXPECT_EQ(table.Name(0), "Flute");
    EXPECT_EQ(table.Abbreviation(0), "Fl.");
    EXPECT_EQ(table.Program(0), 73);
    EXPECT_EQ(table.Colour(0), 255u);
    EXPECT_EQ(table.Name(1), "Horn in F");
    EXPECT_EQ(table.Transposition(1), -7);
    EXPECT_EQ(table.OwnIndex(1), 1);
    EXPECT_EQ(fld::U16(bytes, kWord), 3);
    EXPECT_EQ(fld::U32(bytes, kLongWord), 7u);
    // The user's own file heads the list of paths.
    EXPECT_EQ(InstrumentTemplatePaths().front(), (dataHome / "lyrandelle" / "instemp.def").string());
}

TEST_F(InstrumentTemplatesTest, RefusedFilesLeaveTheBuiltinTable) {
    struct Case {
        const char* what;
        std::string text;
    };
    // A count below 1, an entry number that skips from 0 to 2, and a count of 3 with one line
    // behind it each make the reader refuse the whole file.
    const std::vector<Case> cases = {
        {"count 0", "0, 0, 0,\n" + TemplateLine(0, "Flute", "Fl.")},
        {"negative count", "-2, 0, 0,\n" + TemplateLine(0, "Flute", "Fl.")},
        {"out of sequence", "2, 0, 0,\n" + TemplateLine(0, "Flute", "Fl.") + TemplateLine(2, "Oboe", "Ob.")},
        {"fewer lines than the count", "3, 0, 0,\n" + TemplateLine(0, "Flute", "Fl.")},
        {"empty", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Filling the table with a pattern makes sure that a match with the built-in bytes comes
        // from this load and not from the previous case.
        std::fill(bytes.begin(), bytes.end(), std::uint8_t{0x5A});
        WriteUserFile(c.text);
        EXPECT_FALSE(ReadInstrumentTemplates(table));
        // The result is 1 for the fallback too: it tells that the table was filled, not that the
        // user's file was used.
        ASSERT_EQ(LoadInstrumentTable(table), 1);
        EXPECT_EQ(bytes, builtinBytes);
    }
    fs::remove(dataHome / "lyrandelle" / kInstrumentTemplateFile);
    EXPECT_FALSE(ReadInstrumentTemplates(table));
    // A table without bytes cannot be filled, even from the built-in data, and gives 0.
    EXPECT_EQ(LoadInstrumentTable(CInstrumentTable()), 0);
}

TEST_F(InstrumentTemplatesTest, ASmallerCountCutsTheTableAndKeepsTheLongWordsHighHalf) {
    table.LoadBuiltin();
    // The file's third number replaces only the low 16 bits: with 9 in the file, 0xABCD0007
    // becomes 0xABCD0009.
    fld::SetU32(bytes, kLongWord, 0xABCD0007);
    ASSERT_TRUE(ParseInstrumentTemplates(table, "1, 0, 9,\n" + TemplateLine(0, "Recorder", "Rec.", 74)));
    EXPECT_EQ(table.Count(), 1);
    EXPECT_EQ(table.Name(0), "Recorder");
    EXPECT_EQ(fld::U32(bytes, kLongWord), 0xABCD0009u);
}

TEST_F(InstrumentTemplatesTest, LongTextsAreCutToTheirFieldsAndTextsWithoutEscapeComeOutEmpty) {
    const std::string name26 = "Contrabass Clarinet in Bb1";  // 26 characters
    const std::string abbreviation12 = "Cb. Cl. Bb 1";       // 12 characters
    ASSERT_EQ(name26.size(), 26u);
    ASSERT_EQ(abbreviation12.size(), 12u);
    // A 26-character name has its backslash as the 27th character, just within what is read, so
    // the name is found and then cut to 25. The abbreviation is cut from 12 to 11 in the same way.
    const std::string text = "3, 0, 0,\n" + TemplateLine(0, name26, abbreviation12) +
                             // 28 characters: no escape within the 27 read.
                             TemplateLine(1, "A name of twenty-eight chars", "Ab.") +
                             "          2, \"Flute\", \"Fl\",  73, 0, 0, 0, \"\", \"\", 0,\n";
    // A text without its escape does not fail the parse. Only that text comes out empty: entry 1
    // loses its name but keeps "Ab.", and entry 2 loses both.
    ASSERT_TRUE(ParseInstrumentTemplates(table, text));
    EXPECT_EQ(table.Name(0), name26.substr(0, 25));
    EXPECT_EQ(table.Abbreviation(0), abbreviation12.substr(0, 11));
    // The field's last byte stays 0, so a name that was cut is still terminated.
    EXPECT_EQ(table.EntryBytes(0)[kName + kNameSize - 1], 0);
    EXPECT_EQ(table.Name(1), "");
    EXPECT_EQ(table.Abbreviation(1), "Ab.");
    EXPECT_EQ(table.Name(2), "");
    EXPECT_EQ(table.Abbreviation(2), "");
}

// The entries' fields a file carries, for comparing tables read back.
std::vector<std::string> FileFields(const CInstrumentTable& t) {
    // One joined string per entry lets two tables be compared in a single check, and a failure
    // prints the differing rows in readable form.
    std::vector<std::string> rows;
    for (int i = 0; i < t.Count(); ++i)
        rows.push_back(std::string(t.Name(i)) + "|" + std::string(t.Abbreviation(i)) + "|" + std::to_string(t.Program(i)) +
                       "|" + std::to_string(t.Transposition(i)) + "|" + std::to_string(t.Colour(i)));
    return rows;
}

TEST_F(InstrumentTemplatesTest, WrittenTemplatesReadBackWhole) {
    // The built-in table, its first name 25 characters long, one abbreviation 11.
    table.LoadBuiltin();
    const std::string name25 = "Contrabass Clarinet in Bb";
    ASSERT_EQ(name25.size(), 25U);
    StoreFixedText(table.EntryBytes(0).subspan(kName, kNameSize), name25);
    StoreFixedText(table.EntryBytes(1).subspan(kAbbreviation, kAbbreviationSize), "Abcdefghijk");
    fld::SetU16(bytes, kWord, 3);
    // Only two bytes at the long word's offset are written; they are what the third number of the
    // first line shows.
    fld::SetU16(bytes, kLongWord, 9);
    const std::string text = FormatInstrumentTemplates(table);
    // 69 is the number of built-in entries. The line ends in CR LF, of which the tenth character
    // is the CR.
    EXPECT_EQ(text.substr(0, 10), "69, 3, 9,\r");
    EXPECT_NE(text.find("          0, \"" + name25 + "\\0\", "), std::string::npos) << "no dots after a full name";
    // "PiaR" has 4 characters, so 7 dots follow to make 11. They stand behind the escape, where
    // the reader no longer takes them as text.
    EXPECT_NE(text.find("\"PiaR\\0.......\""), std::string::npos) << "dots up to 11 characters";
    EXPECT_NE(text.find("\"Abcdefghijk\\0\""), std::string::npos);

    // CR LF as written and LF alike read back every field; a smaller table grows to the file's count.
    std::string lf = text;
    std::erase(lf, '\r');
    // The cast gives both pointers the same type; without it the braced list would mix const and
    // non-const pointers and its type could not be deduced.
    for (const std::string* file : {&text, static_cast<const std::string*>(&lf)}) {
        std::vector<std::uint8_t> readBytes(kSize);
        const CInstrumentTable read(readBytes);
        // Starting from 2 entries shows that parsing raises the count to the file's 69.
        read.SetCount(2);
        ASSERT_TRUE(ParseInstrumentTemplates(read, *file));
        EXPECT_EQ(FileFields(read), FileFields(table));
        EXPECT_EQ(read.Name(0), name25);
        EXPECT_EQ(fld::U16(readBytes, kWord), 3);
        EXPECT_EQ(fld::U16(readBytes, kLongWord), 9);
    }
}

TEST_F(InstrumentTemplatesTest, TextsTheReaderCouldNotTakeBackAreWrittenAsBlanks) {
    table.SetCount(2);
    table.InitEntry(0);
    table.InitEntry(1);
    // Both quotes, the backslash and the tab each turn into one blank, so the text keeps its
    // length: three blanks stand between "C" and "in", two from replaced characters and one
    // already there.
    StoreFixedText(table.EntryBytes(0).subspan(kName, kNameSize), "Tuba \"C\\\" in\tF");
    fld::SetI16(table.EntryBytes(0), kProgram, 58);
    // In decimal this is 12615680, far wider than the three-character column, and it must still
    // read back whole.
    fld::SetU32(table.EntryBytes(0), kColour, 0x00C08000);
    std::vector<std::uint8_t> readBytes(kSize);
    const CInstrumentTable read(readBytes);
    ASSERT_TRUE(ParseInstrumentTemplates(read, FormatInstrumentTemplates(table)));
    EXPECT_EQ(read.Count(), 2);
    EXPECT_EQ(read.Name(0), "Tuba  C   in F");
    EXPECT_EQ(read.Program(0), 58);
    EXPECT_EQ(read.Colour(0), 0x00C08000U);
    EXPECT_EQ(read.Name(1), "Piano");
}

TEST_F(InstrumentTemplatesTest, TheUsersFileIsReplacedWholeOrNotAtAll) {
    table.LoadBuiltin();
    table.SetCount(3);
    std::string error;
    ASSERT_TRUE(WriteInstrumentTemplates(table, &error)) << error;
    std::vector<std::uint8_t> readBytes(kSize);
    const CInstrumentTable read(readBytes);
    ASSERT_TRUE(ReadInstrumentTemplates(read));
    EXPECT_EQ(FileFields(read), FileFields(table));

    // A write that fails half way (as on a full disk): the old file stays byte for byte.
    const fs::path file = dataHome / "lyrandelle" / kInstrumentTemplateFile;
    // The file on disk was written from these same 3 entries, so this text is what it must still
    // hold after the failed write.
    const std::string before = FormatInstrumentTemplates(table);
    table.SetCount(20);
    bool written = true;
    {
        // The limit allows 10 bytes more than the old file, while 20 entries need far more, so the
        // write breaks off part of the way. The inner block ends the limit before the file is read
        // back.
        test::ScopedFileSizeLimit limit(before.size() + 10);
        ASSERT_TRUE(limit.Ok());
        written = WriteInstrumentTemplates(table, &error);
    }
    EXPECT_FALSE(written);
    EXPECT_NE(error.find("instemp.def"), std::string::npos) << error;
    std::ifstream in(file, std::ios::binary);
    const std::string after{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(after, before);
}

TEST_F(InstrumentTemplatesTest, AddRefusesAFullTable) {
    // With 255 entries one place is left: Add returns its index, 255, and the next call returns -1
    // without changing the count.
    table.SetCount(255);
    EXPECT_EQ(table.Add(), 255);
    EXPECT_EQ(table.Name(255), "Piano");
    EXPECT_EQ(table.Count(), 256);
    EXPECT_EQ(table.Add(), -1);
    EXPECT_EQ(table.Count(), 256);
}

}  // namespace
}  // namespace lyr
