/*
 * Builds scores in memory, exports them as NIFF or FFIN files and checks the files through the
 * text DumpNiff makes of them. The fixture gives each test a temporary folder and a score with two
 * instruments; AddScorePart fills in pages, systems and staff tables, and Dump reads a written
 * file back and fails the test if its structure is broken. Most expectations then look for pieces
 * of the dump, whose indentation and hex digits are part of what is matched. The last test also
 * imports its files again to see that staff names survive the round trip.
 */
#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "model/score/EMFScore.h"
#include "model/score/StaffTable.h"
#include "model/score/VoiceTable.h"
#include "niff/export/NiffExporter.h"
#include "niff/import/NiffImporter.h"
#include "store/undo/UndoRing.h"
#include "platform/core/ByteFields.h"
#include "store/parts/PartNames.h"
#include "tests/niff/NiffDump.h"
#include "tests/store/support/ScoreFixture.h"
#include "tests/support/RecordingMessageSink.h"

namespace fs = std::filesystem;

namespace lyr {
namespace {

// Reads to the end of the stream; a file that cannot be opened gives an empty vector, which then
// fails in the comparison or the dump.
std::vector<std::uint8_t> ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The save types' options.
constexpr NiffExportOptions kLime{false, false, false, false};
// With these options the tests expect an instrument on several staves to be split into one-staff
// parts, and each system to show every part.
constexpr NiffExportOptions kSibelius{true, true, true, true};
// Differs from kLime only in the first flag. The tests expect 32-bit string offsets and version
// "6b" with it, 16-bit offsets and "6a" without it.
constexpr NiffExportOptions kPlain{true, false, false, false};

class NiffExportTest : public test::ScoreFixture {
protected:
    // The base fixture goes first, since the page format, the score and the instruments all work
    // on its data and header.
    void SetUp() override {
        ScoreFixture::SetUp();
        ASSERT_TRUE(test::SetTestPageFormat(data, 40, 10));
        std::string pattern = (fs::temp_directory_path() / "lyr-niff-XXXXXX").string();
        // mkdtemp writes the final name over the six X in the buffer it is given, so it needs a
        // writable string, and folder can be set only afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        score = std::make_unique<CEMFScore>(header, data);
        AddInstrument(0, "Piano", "Pno.");
        AddInstrument(1, "Violin", "Vln.");
    }
    // The score was built on the base fixture's header and data, so it is released before the base
    // is torn down.
    void TearDown() override {
        score.reset();
        fs::remove_all(folder);
        ScoreFixture::TearDown();
    }

    // Writes an entry straight into the instrument table and sets the count to index + 1, so
    // instruments have to be added in ascending order from 0; adding a lower index later would
    // shorten the table. The texts are copied without a terminating zero or a length check, so
    // they must fit their fields and rely on the bytes behind them being zero already.
    void AddInstrument(int index, const std::string& name, const std::string& abbreviation) {
        auto table = EmfInstrumentTable(data);
        const auto entry = layout::instruments::Entry(index);
        fld::SetU16(table, layout::instruments::kCount, static_cast<std::uint16_t>(index + 1));
        fld::SetI16(table, entry + layout::instruments::kOwnIndex, static_cast<std::int16_t>(index));
        std::copy(name.begin(), name.end(), table.begin() + static_cast<std::ptrdiff_t>(entry + layout::instruments::kName));
        std::copy(abbreviation.begin(), abbreviation.end(),
                  table.begin() + static_cast<std::ptrdiff_t>(entry + layout::instruments::kAbbreviation));
    }

    // A score part whose staff i belongs to part i, part i playing instrument instruments[i].
    void AddScorePart(const char* name, int pages, const std::vector<int>& stavesPerSystem,
                      const std::vector<int>& instruments) {
        // The new score part is the last one, so its index is the count less one. The cursor is
        // reset and moved there because the row's voice table and the calls below work on the part
        // that row 0 stands on.
        AddPart(name, pages, stavesPerSystem);
        const int index = EmfPartCount(data, 0) - 1;
        EmfResetCursor(data, 0);
        ASSERT_TRUE(EmfSeekPart(data, 0, index));
        const CVoiceTable parts(score->GetRowVoiceTable(0));
        NumberStaves(parts.Staves(), instruments.size());
        for (std::size_t part = 0; part < instruments.size(); ++part) {
            // A failed ASSERT leaves only this helper, not the test that called it, so the first
            // message in a failing run is the one to look at.
            ASSERT_EQ(EmfSetPartInstrument(data, 0, static_cast<int>(part), instruments[part]), 1);
        }
        // Each system keeps a table of its own.
        for (int page = 0; page < pages; ++page) {
            ASSERT_TRUE(EmfSeekPage(data, 0, page));
            for (int system = 0; system < EmfSystemCount(data, 0); ++system) {
                ASSERT_TRUE(EmfSeekSystem(data, 0, system));
                NumberStaves(CStaffTable(EmfCurrentStaffTable(data, 0)), instruments.size());
            }
        }
        // Leaves row 0 on no score part. The first test relies on this when it expects
        // GetCurPart(0) to be -1 after an export.
        EmfResetCursor(data, 0);
    }

    // Gives staff i the part number i. The table arrives as a const reference, often to a
    // temporary: its setters are const and change the score's bytes it looks at, not the object.
    static void NumberStaves(const CStaffTable& staves, std::size_t count) {
        staves.SetCount(static_cast<int>(count));
        for (std::size_t part = 0; part < count; ++part) staves.SetPartNumber(static_cast<int>(part), static_cast<int>(part));
    }

    // Uses EXPECT because gtest's ASSERT cannot be used in a function that returns a value. The
    // caller gets the dump even when the checks failed, and the message shows its text.
    NiffDump Dump(const fs::path& path) {
        const NiffDump dump = DumpNiff(ReadFile(path));
        EXPECT_TRUE(dump.Ok()) << path << ": " << (dump.errors.empty() ? "" : dump.errors.front()) << "\n" << dump.text;
        return dump;
    }

    fs::path folder;
    std::unique_ptr<CEMFScore> score;
    CNiffExporter exporter;
    // Holds the warnings of exports and the reasons for refused imports, which the tests read
    // back.
    test::RecordingMessageSink messages;
};

TEST_F(NiffExportTest, OneScorePartGivesOneFileUnderTheChosenName) {
    AddScorePart("Song", 1, {2, 2}, {0, 1});
    score->SetTitle("Air");
    const fs::path path = folder / "song.nif";
    ASSERT_EQ(exporter.ExportNiff(*score, path.string(), kPlain), kNiffExported) << exporter.FailureCause();
    // Counts every entry of the folder, so a temporary file left beside the result would fail here
    // too.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
    const NiffDump dump = Dump(path);
    // rfind with position 0 can match only at the start, which makes this a test for a prefix.
    EXPECT_EQ(dump.text.rfind("RIFX NIFF ", 0), 0U);
    EXPECT_NE(dump.text.find("clt  328 offsets=32"), std::string::npos);
    EXPECT_EQ(dump.chunkSizes.at("part"), 14);
    EXPECT_EQ(dump.chunkSizes.at("text"), 4);
    // The version is eight bytes, text filled up with zeros: 36 62 is "6b".
    EXPECT_NE(dump.text.find("nnfo 14 3662000000000000" "02"), std::string::npos) << dump.text;
    // The length counts a closing zero: three letters and one byte make 4.
    EXPECT_NE(dump.text.find("INAM 4 \"Air\""), std::string::npos);
    EXPECT_EQ(dump.text.find("IART"), std::string::npos);
    EXPECT_NE(dump.text.find("ISFT 25 \"CORVANT's LYRANDELLE 2.0\""), std::string::npos);
    // Two parts with their lyric verse offsets; one page of two systems of two staves.
    EXPECT_EQ(CountIn(dump.text, "    part 38 "), 2U) << dump.text;
    // Four tags for each of the two parts. They also explain the part length of 38: a fixed part
    // of 14 and four tags of 6 bytes, each an id, a size and four bytes of data.
    EXPECT_EQ(CountIn(dump.text, "#23 "), 8U);
    EXPECT_EQ(CountIn(dump.text, "LIST page"), 1U);
    EXPECT_EQ(CountIn(dump.text, "LIST syst"), 2U);
    EXPECT_EQ(CountIn(dump.text, "LIST staf"), 4U);
    EXPECT_EQ(CountIn(dump.text, "sthd "), 4U);
    EXPECT_EQ(CountIn(dump.text, "#41"), 4U);  // each staff's name
    EXPECT_TRUE(messages.Messages().empty());
    // The score's own row is where it was.
    EXPECT_EQ(score->GetCurPart(0), -1);
}

// With more than one score part the chosen name itself is not used: "_part" and a number counted
// from 1 go in before the extension.
TEST_F(NiffExportTest, SeveralScorePartsGiveNumberedFiles) {
    for (const char* name : {"One", "Two", "Three"}) AddScorePart(name, 1, {1}, {0});
    ASSERT_EQ(exporter.ExportNiff(*score, (folder / "x.nif").string(), kLime), kNiffExported);
    EXPECT_FALSE(fs::exists(folder / "x.nif"));
    for (int n = 1; n <= 3; ++n) {
        const fs::path path = folder / ("x_part" + std::to_string(n) + ".nif");
        ASSERT_TRUE(fs::exists(path)) << path;
        const NiffDump dump = Dump(path);
        EXPECT_NE(dump.text.find("clt  328 offsets=16"), std::string::npos);
        EXPECT_NE(dump.text.find("nnfo 14 3661"), std::string::npos);  // "6a"
        // Tags 160 and 161 are expected in FFIN files only, as the next test shows.
        EXPECT_EQ(dump.text.find("#160"), std::string::npos);
        EXPECT_EQ(dump.text.find("#161"), std::string::npos);
    }
}

TEST_F(NiffExportTest, AnFfinFileHoldsEveryScorePart) {
    AddScorePart("First", 2, {1}, {0});
    AddScorePart("Second", 1, {1}, {1});
    const fs::path path = folder / "both.fin";
    ASSERT_EQ(exporter.ExportFfin(*score, path.string()), kNiffExported);
    const NiffDump dump = Dump(path);
    EXPECT_EQ(dump.text.rfind("RIFX FFIN ", 0), 0U);
    // The length is 18 where the NIFF files have 14: tag 160 adds an id, a size and two bytes of
    // data, here the number of score parts.
    EXPECT_NE(dump.text.find("nnfo 18 312e300000000000"), std::string::npos) << dump.text;  // "1.0"
    EXPECT_NE(dump.text.find("#160 0002"), std::string::npos);
    EXPECT_EQ(CountIn(dump.text, "#161 "), 2U);  // the first page of each score part
    // Two pages of the first score part and one of the second, all in the same file.
    EXPECT_EQ(CountIn(dump.text, "LIST page"), 3U);
    EXPECT_EQ(dump.text.find("#23"), std::string::npos);
    EXPECT_EQ(dump.text.find("INAM"), std::string::npos);  // no title, no second header string
    EXPECT_EQ(dump.text.find("IART"), std::string::npos);
    EXPECT_NE(dump.text.find("ICOP 45 \"FFIN conversion: CORVANT, Lyrandelle project\""), std::string::npos);
    // The parts' names and abbreviations are the empty string, offset 0 of "stbl";
    // the score parts' names come with tag 161.
    EXPECT_NE(dump.text.find("stbl 49 \"\" "), std::string::npos) << dump.text;
    // Id, name offset and abbreviation offset take two bytes each. A length of 10 is the narrow
    // fixed part alone, so the part has no tags.
    EXPECT_EQ(CountIn(dump.text, "part 10 0000" "0000" "0000"), 1U);
    EXPECT_EQ(CountIn(dump.text, "part 10 0001" "0000" "0000"), 1U);
}

// Both staves play instrument 0. The export still succeeds but reports the split in one message.
TEST_F(NiffExportTest, AnInstrumentOnTwoStavesBecomesTwoPartsForSibelius) {
    AddScorePart("Piano", 1, {2, 2}, {0, 0});
    ASSERT_EQ(exporter.ExportNiff(*score, (folder / "p.nif").string(), kSibelius), kNiffExported);
    ASSERT_EQ(messages.Messages().size(), 1U);
    EXPECT_NE(messages.Messages()[0].text.find("more than one stave per system"), std::string::npos);
    const NiffDump dump = Dump(folder / "p.nif");
    // Two one-staff parts with ids 0 and 1; the violin, on no staff, is left out.
    EXPECT_NE(dump.text.find("part 38 0000" "00000000" "00000006" "01ffff00"), std::string::npos) << dump.text;
    EXPECT_NE(dump.text.find("part 38 0001" "00000000" "00000006" "01ffff00"), std::string::npos);
    EXPECT_EQ(CountIn(dump.text, "    part "), 2U);
    // Each system's two staves carry those ids; uniform systems write no groupings.
    EXPECT_EQ(CountIn(dump.text, "#32 0000"), 2U);
    EXPECT_EQ(CountIn(dump.text, "#32 0001"), 2U);
    EXPECT_EQ(dump.text.find("LIST grup"), std::string::npos);
}

TEST_F(NiffExportTest, AUniformSystemShowsAPartItLeavesOut) {
    AddScorePart("Trio", 1, {3, 2}, {0, 1, 0});
    // The second system shows parts 0 and 2 only.
    ASSERT_EQ(SeekTo(0, 0, 0, 1), layout::kDepthSystem);
    // The staff at index 1 now belongs to part 2, which leaves part 1 without a staff in this
    // system.
    CStaffTable(EmfCurrentStaffTable(data, 0)).SetPartNumber(1, 2);
    EmfResetCursor(data, 0);
    ASSERT_EQ(exporter.ExportNiff(*score, (folder / "u.nif").string(), kSibelius), kNiffExported);
    const NiffDump dump = Dump(folder / "u.nif");
    // The last "LIST syst" begins the second system, so the counts below leave out the first one.
    const std::string second = dump.text.substr(dump.text.rfind("LIST syst"));
    EXPECT_EQ(CountIn(second, "LIST staf"), 3U) << second;
    // The inserted staff: part 1's header, no name, only measures; the staff
    // below it moved down by its height and spacing (40 + 10).
    EXPECT_EQ(CountIn(second, "#41"), 2U);
    EXPECT_EQ(CountIn(second, "#18 0001"), 1U);
    EXPECT_EQ(CountIn(second, "#1 003201e0"), 1U);  // the inserted staff where part 2's staff stood
    EXPECT_EQ(CountIn(second, "#1 00320212"), 1U);  // part 2's staff, 50 lower
}

TEST_F(NiffExportTest, TextStylesBecomeFontDescriptions) {
    AddScorePart("Song", 1, {1}, {0});
    CTextStyleLib& styles = score->TextStyles();
    styles.SetSize(3);
    styles.ElementAt(0).SetFaceName("Serif");
    styles.ElementAt(0).SetHeight(-12);
    styles.ElementAt(0).SetWeight(400);
    styles.ElementAt(0).SetItalic(true);
    // The underline flag is set as a raw byte of the style.
    styles.ElementAt(0).bytes[TextStyle::kUnderline] = 1;
    styles.ElementAt(1).SetWeight(700);
    styles.ElementAt(2).SetWeight(800);
    ASSERT_EQ(exporter.ExportNiff(*score, (folder / "f.nif").string(), kLime), kNiffExported);
    const NiffDump dump = Dump(folder / "f.nif");
    // name offset, size in twentieths of a point, space height 0, -1, style bits
    EXPECT_EQ(CountIn(dump.text, "fntd 9 "), 3U);
    // 0x00f0 is 240, or 12 points of 20 twentieths, and 06 is italic (2) plus underline (4).
    EXPECT_NE(dump.text.find("00f0" "0000" "ffff" "06\n"), std::string::npos) << dump.text;  // -12: 12 points
    // The line that follows fixes which font is meant: another description comes after the bold
    // one, while the font of weight 800 is the last before the INFO list.
    EXPECT_NE(dump.text.find("0000" "ffff" "01\n      fntd 9 "), std::string::npos);  // 700: bold
    EXPECT_NE(dump.text.find("0000" "ffff" "00\n    LIST INFO"), std::string::npos);  // 800: no bold bit
}

TEST_F(NiffExportTest, BracketAndBraceGroupsBecomeStaffGroupings) {
    AddScorePart("Song", 1, {3}, {0, 1, 1});
    ASSERT_EQ(SeekTo(0, 0, 0, 0), layout::kDepthSystem);
    const CStaffTable staves(EmfCurrentStaffTable(data, 0));
    // The flags mark where groups begin and end: 0x20 opens the bracket here and 0x40 closes it on
    // staff 2, while 0x200 opens the brace and 0x400 closes it on staff 1.
    staves.SetGroupFlags(0, 0x20 | 0x200);  // a bracket over all three, a brace over the first two
    staves.SetGroupFlags(1, 0x400);
    staves.SetGroupFlags(2, 0x40);
    EmfResetCursor(data, 0);
    ASSERT_EQ(exporter.ExportNiff(*score, (folder / "g.nif").string(), kPlain), kNiffExported);
    const NiffDump dump = Dump(folder / "g.nif");
    // Each grouping is a type byte and two 16-bit staff indices: 02 spans 0 to 1, the brace, and
    // 03 spans 0 to 2, the bracket. The list length of 32 is 4 for its type and twice 14: an
    // 8-byte chunk head, 5 bytes of data and a pad byte.
    EXPECT_NE(dump.text.find("LIST grup 32\n          stfg 5 0200000001\n          stfg 5 0300000002\n"),
              std::string::npos)
        << dump.text;
}

TEST_F(NiffExportTest, TheInitialTempoFollowsTheFirstStaff) {
    AddScorePart("Song", 1, {2}, {0, 1});
    auto bytes = data.Bytes();
    fld::SetI16(bytes, layout::data::kTempo, 90);
    fld::SetU16(bytes, layout::data::kTempoUnit, 3);  // a half note: 45 to the minute
    ASSERT_EQ(exporter.ExportNiff(*score, (folder / "t.nif").string(), kPlain), kNiffExported);
    const NiffDump dump = Dump(folder / "t.nif");
    // The ten bytes are a 32-bit field of ones, the note value 1/2 as two 16-bit numbers, and
    // 0x002d, which is 45.
    EXPECT_EQ(CountIn(dump.text, "tmpo 10 ffffffff" "00010002" "002d"), 1U) << dump.text;
}

TEST_F(NiffExportTest, AFolderThatCannotBeWrittenFailsWithItsCause) {
    AddScorePart("Song", 1, {1}, {0});
    // A regular file takes the place of the folder in the path, so opening anything below it fails
    // whatever rights the test runs with.
    const fs::path blocker = folder / "plain-file";
    std::ofstream(blocker) << "x";
    EXPECT_EQ(exporter.ExportNiff(*score, (blocker / "song.nif").string(), kPlain), kNiffNotWritten);
    EXPECT_NE(exporter.FailureCause().find("could not be written"), std::string::npos) << exporter.FailureCause();
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

// All three files have to be built before the first one is written: a failure in the third must
// leave the old first file untouched and no second one behind.
TEST_F(NiffExportTest, AFailureInTheLastScorePartLeavesTheOldFiles) {
    for (const char* name : {"One", "Two", "Three"}) AddScorePart(name, 1, {1}, {0});
    const fs::path first = folder / "x_part1.nif";
    std::ofstream(first, std::ios::binary) << "old bytes";

    // Out of memory near the end of the third file.
    AllowNiffAllocations();
    // A trial run with a budget far larger than needed measures the cost of this export: what is
    // missing from the budget afterwards is what it used.
    FailNiffAllocationsAfter(1 << 30);
    ASSERT_EQ(exporter.ExportNiff(*score, (folder / "y.nif").string(), kLime), kNiffExported);
    const int used = (1 << 30) - niffalloc::Budget();
    fs::remove_all(folder / "y_part1.nif");
    fs::remove_all(folder / "y_part2.nif");
    fs::remove_all(folder / "y_part3.nif");
    // Three short of the measured need, the same export under another name fails close to its end.
    // This depends on both runs allocating alike.
    FailNiffAllocationsAfter(used - 3);
    EXPECT_EQ(exporter.ExportNiff(*score, (folder / "x.nif").string(), kLime), kNiffNotBuilt);
    // The limit is lifted before the checks so that it cannot affect later code.
    AllowNiffAllocations();
    EXPECT_FALSE(exporter.FailureCause().empty());
    EXPECT_EQ(ReadFile(first), (std::vector<std::uint8_t>{'o', 'l', 'd', ' ', 'b', 'y', 't', 'e', 's'}));
    EXPECT_FALSE(fs::exists(folder / "x_part2.nif"));
    EXPECT_FALSE(fs::exists(folder / "x_part3.nif"));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

TEST_F(NiffExportTest, TextsBeyondSixteenBitOffsetsAreRefused) {
    AddScorePart("Song", 1, {1}, {0});
    CTextStyleLib& styles = score->TextStyles();
    // The names take 28 to 31 bytes each with their zero, together 10 x 28 + 90 x 29 + 900 x 30 +
    // 100 x 31 = 32990. That is past 32767 but well below 65535, so noticeably fewer or shorter
    // names would no longer reach the limit.
    for (int i = 0; i < 1100; ++i) {
        TextStyle style;
        style.SetFaceName("Face number " + std::to_string(i) + " of many faces");
        styles.Add(style);
    }
    EXPECT_EQ(exporter.ExportNiff(*score, (folder / "big.nif").string(), kLime), kNiffNotBuilt);
    EXPECT_NE(exporter.FailureCause().find("\"NIFF (*.nif)\""), std::string::npos);
    // The refusal must come before anything is left in the folder.
    EXPECT_TRUE(fs::is_empty(folder));
    // The wide offsets of plain NIFF reach them.
    ASSERT_EQ(exporter.ExportNiff(*score, (folder / "big.nif").string(), kPlain), kNiffExported);
    Dump(folder / "big.nif");
}

// The part names of the first system's staves of a file imported into a
// fresh score; the import's message when it fails.
std::vector<std::string> ImportedStaffNames(const fs::path& path, const test::RecordingMessageSink& messages) {
    const ScoreHeader into = EmfAllocScoreHeader();
    EmfInitScoreHeader(into);
    // Makes the fresh score current and does not switch back, so a caller that goes on with its
    // own score has to set it again.
    SetCurrentScore(into);
    std::vector<std::string> names;
    {
        // The inner block ends the score and importer objects before the header they work on is
        // freed below.
        CEMFScore imported(into, EmfActiveScore(into));
        CNiffImporter importer(imported);
        if (!importer.Import(path.string())) {
            // A refusal is returned as the only entry, so the caller's comparison fails with the
            // reason in its output.
            names.push_back(messages.Messages().empty() ? "refused" : messages.Messages().back().text);
        }
        const ScoreData got = imported.GetData();
        EmfResetCursor(got, 0);
        // Runs only after a successful import. The seeks go from part to page to system, each
        // within the one before; if one fails, the list stays empty.
        if (names.empty() && EmfSeekPart(got, 0, 0) && EmfSeekPage(got, 0, 0) && EmfSeekSystem(got, 0, 0)) {
            const CStaffTable table(EmfCurrentStaffTable(got, 0));
            for (int staff = 0; staff < table.Count(); ++staff) {
                std::span<std::uint8_t> name;
                EmfGetPartName(got, 0, table.PartNumber(staff), &name, nullptr);
                // strnlen stops at the end of the field, so a name that fills it without a closing
                // zero is still read within bounds.
                names.emplace_back(reinterpret_cast<const char*>(name.data()), strnlen(reinterpret_cast<const char*>(name.data()), name.size()));
            }
        }
    }
    EmfFreeScoreHeader(into);
    return names;
}

// One export of the same score: the options, the part chunks expected and the number of staves
// expected for each part id.
struct PartlessCase {
    const char* file;
    NiffExportOptions options;
    std::vector<const char*> parts;  // the 'part' chunks as the dump shows them
    std::vector<int> staffParts;     // how many staves carry part id 0, 1, 2...
};

// Without instruments the parts come from the instruments the staves name,
// numbered from 0, so that our reader takes the file and every staff finds
// its part's name again.
TEST_F(NiffExportTest, AScoreWithoutInstrumentsGetsAPartForEveryInstrumentItsStavesPlay) {
    // Only the count is cleared, which is enough to make the two instruments from SetUp disappear
    // from the table.
    fld::SetU16(EmfInstrumentTable(data), layout::instruments::kCount, 0);
    // AddPart is called directly because AddScorePart would give every part an instrument from the
    // table.
    AddPart("Song", 1, {3, 3});
    ASSERT_EQ(SeekTo(0, 0), layout::kDepthPart);
    const CVoiceTable parts(score->GetRowVoiceTable(0));
    NumberStaves(parts.Staves(), 3);
    // A piano on the upper two staves (instrument 4), a horn below (instrument 7).
    const int plays[] = {4, 4, 7};
    for (int part = 0; part < 3; ++part) {
        ASSERT_EQ(EmfSetPartName(data, 0, part, part < 2 ? "Piano" : "Horn", part < 2 ? "Pno." : "Hn."), 1);
        parts.Staves().SetInstruments(part, plays[part]);
    }
    // The systems have staff tables of their own, so the numbers and instruments set on the score
    // part are repeated in each.
    for (int system = 0; system < 2; ++system) {
        ASSERT_EQ(SeekTo(0, 0, 0, system), layout::kDepthSystem);
        const CStaffTable staves(EmfCurrentStaffTable(data, 0));
        NumberStaves(staves, 3);
        for (int part = 0; part < 3; ++part) staves.SetInstruments(part, plays[part]);
    }
    EmfResetCursor(data, 0);

    const PartlessCase cases[] = {
        {"plain.nif", kPlain, {"part 38 0000", "part 38 0001"}, {4, 2}},
        {"lime.nif", kLime, {"part 34 0000", "part 34 0001"}, {4, 2}},
        // The piano's two staves become two parts.
        {"sibelius.nif", kSibelius, {"part 38 0000", "part 38 0001", "part 38 0002"}, {2, 2, 2}},
    };
    for (const PartlessCase& c : cases) {
        SCOPED_TRACE(c.file);
        const fs::path path = folder / c.file;
        ASSERT_EQ(exporter.ExportNiff(*score, path.string(), c.options), kNiffExported) << exporter.FailureCause();
        const NiffDump dump = Dump(path);
        EXPECT_EQ(CountIn(dump.text, "    part "), c.parts.size()) << dump.text;
        for (const char* part : c.parts) EXPECT_EQ(CountIn(dump.text, part), 1U) << part;
        for (std::size_t id = 0; id < c.staffParts.size(); ++id) {
            // The id is appended as a single hex digit, which holds for ids up to 9.
            const std::string tag = "#32 000" + std::to_string(id);
            EXPECT_EQ(CountIn(dump.text, tag), static_cast<std::size_t>(c.staffParts[id])) << tag;
        }
        EXPECT_EQ(ImportedStaffNames(path, messages), (std::vector<std::string>{"Piano", "Piano", "Horn"}));
        // ImportedStaffNames left its own, now freed, score as the current one; the next export
        // needs the fixture's score back.
        SetCurrentScore(header);
    }
    // An FFIN file names no part but has them.
    ASSERT_EQ(exporter.ExportFfin(*score, (folder / "song.fin").string()), kNiffExported);
    EXPECT_EQ(CountIn(Dump(folder / "song.fin").text, "    part "), 2U);
}

}  // namespace
}  // namespace lyr
