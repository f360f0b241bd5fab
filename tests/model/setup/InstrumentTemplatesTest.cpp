#include "model/setup/InstrumentTemplates.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "store/blocks/BlockFields.h"

namespace lyr {
namespace {

using namespace layout::instruments;
namespace fs = std::filesystem;

// An entry line as the writer forms it.
std::string TemplateLine(int index, const std::string& name, const std::string& abbreviation, int program = 0,
                         int transposition = 0, int colour = 0) {
    char line[200];
    std::snprintf(line, sizeof line, "        %3d, \"%s\\0\", \"%s\\0\", %3d, %3d, 0, %3d, \"\\000\", \"\\000\", 0,\n",
                  index, name.c_str(), abbreviation.c_str(), program, transposition, colour);
    return line;
}

class InstrumentTemplatesTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* old = std::getenv("XDG_DATA_HOME")) oldDataHome = old;
        dataHome = fs::temp_directory_path() / ("lyr-instemp-" + std::to_string(::getpid()));
        fs::create_directories(dataHome / "lyrandelle");
        ::setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
        builtin.LoadBuiltin();
    }
    void TearDown() override {
        if (oldDataHome.empty()) {
            ::unsetenv("XDG_DATA_HOME");
        } else {
            ::setenv("XDG_DATA_HOME", oldDataHome.c_str(), 1);
        }
        fs::remove_all(dataHome);
    }
    void WriteUserFile(const std::string& text) const {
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
    EXPECT_EQ(InstrumentTemplatePaths().front(), (dataHome / "lyrandelle" / "instemp.def").string());
}

TEST_F(InstrumentTemplatesTest, RefusedFilesLeaveTheBuiltinTable) {
    struct Case {
        const char* what;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"count 0", "0, 0, 0,\n" + TemplateLine(0, "Flute", "Fl.")},
        {"negative count", "-2, 0, 0,\n" + TemplateLine(0, "Flute", "Fl.")},
        {"out of sequence", "2, 0, 0,\n" + TemplateLine(0, "Flute", "Fl.") + TemplateLine(2, "Oboe", "Ob.")},
        {"fewer lines than the count", "3, 0, 0,\n" + TemplateLine(0, "Flute", "Fl.")},
        {"empty", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::fill(bytes.begin(), bytes.end(), std::uint8_t{0x5A});
        WriteUserFile(c.text);
        EXPECT_FALSE(ReadInstrumentTemplates(table));
        ASSERT_EQ(LoadInstrumentTable(table), 1);
        EXPECT_EQ(bytes, builtinBytes);
    }
    fs::remove(dataHome / "lyrandelle" / kInstrumentTemplateFile);
    EXPECT_FALSE(ReadInstrumentTemplates(table));
    EXPECT_EQ(LoadInstrumentTable(CInstrumentTable()), 0);
}

TEST_F(InstrumentTemplatesTest, ASmallerCountCutsTheTableAndKeepsTheLongWordsHighHalf) {
    table.LoadBuiltin();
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
    const std::string text = "3, 0, 0,\n" + TemplateLine(0, name26, abbreviation12) +
                             // 28 characters: no escape within the 27 read.
                             TemplateLine(1, "A name of twenty-eight chars", "Ab.") +
                             "          2, \"Flute\", \"Fl\",  73, 0, 0, 0, \"\", \"\", 0,\n";
    ASSERT_TRUE(ParseInstrumentTemplates(table, text));
    EXPECT_EQ(table.Name(0), name26.substr(0, 25));
    EXPECT_EQ(table.Abbreviation(0), abbreviation12.substr(0, 11));
    EXPECT_EQ(table.EntryBytes(0)[kName + kNameSize - 1], 0);
    EXPECT_EQ(table.Name(1), "");
    EXPECT_EQ(table.Abbreviation(1), "Ab.");
    EXPECT_EQ(table.Name(2), "");
    EXPECT_EQ(table.Abbreviation(2), "");
}

TEST_F(InstrumentTemplatesTest, AddRefusesAFullTable) {
    table.SetCount(255);
    EXPECT_EQ(table.Add(), 255);
    EXPECT_EQ(table.Name(255), "Piano");
    EXPECT_EQ(table.Count(), 256);
    EXPECT_EQ(table.Add(), -1);
    EXPECT_EQ(table.Count(), 256);
}

}  // namespace
}  // namespace lyr
