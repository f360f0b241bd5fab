// Scores built through the store, exported by our NIFF export and imported
// again: the files are first checked by the tests' own reader (niff_dump),
// then the new score must have the same pages, systems and staves, staff
// rectangles within one unit, instruments, part names, titles, text styles
// and the bracket and brace groups on every system.
//
// With LYR_NIFF_SEEDS naming a folder, every exported file is also copied
// there: that is how the reader's fuzz corpus was seeded.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "model/score/EMFScore.h"
#include "model/score/InstrumentTable.h"
#include "model/score/StaffTable.h"
#include "model/score/VoiceTable.h"
#include "niff/export/NiffExporter.h"
#include "store/blocks/BlockFields.h"
#include "store/parts/PartNames.h"
#include "tests/niff/NiffDump.h"
#include "tests/niff/import/ImportFixture.h"
#include "tools/groups/GroupFlags.h"
#include "tools/groups/RebuildGroups.h"

namespace fs = std::filesystem;

namespace lyr {
namespace {

// Writes a made-up score to disk and reads it back into a second score, then walks both in step
// and compares them. SourceScore owns the first score, while the second belongs to the fixture and
// is reached through score and header. Export must come first: it writes the file, leaves the
// reader's text in lastDump for counting chunks and makes the fixture's header current again. Each
// test then sets importer before it calls ExpectSameStructure, which reads the font map from it.
// Both scores are read at their kEditRow cursor, so what the getters return depends on the seeks
// made before them.
std::vector<std::uint8_t> ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Stops at the first zero byte, so the rest of a fixed field stays out of a comparison.
std::string Text(std::span<const std::uint8_t> field) {
    const auto end = std::find(field.begin(), field.end(), std::uint8_t{0});
    return std::string(field.begin(), end);
}

struct Instrument {
    const char* name;
    const char* abbreviation;
    int transposition;
};

// A score of its own header: one score part of `pages` pages of systems of
// `staves` staves, staff i part i playing instrument i, with the groups given.
class SourceScore {
public:
    // Order matters: the header and its data come before the wrapper, the staff type and page
    // frame before any page, and the pages, systems and staves before the numbering, which seeks
    // them again. Groups are rebuilt last, once the flags are written.
    SourceScore(const std::vector<Instrument>& instruments, int pages, int systems, int staves,
                const std::vector<std::uint16_t>& groups) {
        header = EmfAllocScoreHeader();
        data = EmfInitScoreHeader(header);
        SetCurrentScore(header);
        score = std::make_unique<CEMFScore>(header, data);
        Format();
        auto table = EmfInstrumentTable(data);
        for (std::size_t i = 0; i < instruments.size(); ++i) {
            namespace in = layout::instruments;
            const auto entry = table.subspan(in::Entry(static_cast<int>(i)), in::kEntrySize);
            fld::SetU16(table, in::kCount, static_cast<std::uint16_t>(i + 1));
            fld::SetI16(entry, in::kOwnIndex, static_cast<std::int16_t>(i));
            StoreFixedText(entry.subspan(in::kName, in::kNameSize), instruments[i].name);
            StoreFixedText(entry.subspan(in::kAbbreviation, in::kAbbreviationSize), instruments[i].abbreviation);
            fld::SetI16(entry, in::kTransposition, static_cast<std::int16_t>(instruments[i].transposition));
        }
        EmfResetCursor(data, kEditRow);
        EXPECT_EQ(EmfInsertPart(header, data, kSeekNext, "Song", "S"), 1);
        for (int page = 0; page < pages; ++page) {
            EXPECT_EQ(EmfInsertPage(header, data, kSeekNext), 1);
            for (int system = 0; system < systems; ++system) {
                // Systems stand 700 units apart and are 600 high: system 0 runs from 300 to 900,
                // system 1 from 1000 to 1600. More than four would run past the page height of
                // 3508 that Format sets.
                const auto top = static_cast<std::int16_t>(300 + 700 * system);
                EXPECT_EQ(EmfInsertSystem(header, data, kSeekNext, CShortRect{50, top, 2400, static_cast<std::int16_t>(top + 600)}), 1);
                for (int staff = 0; staff < staves; ++staff) {
                    // Staff 2 of system 1 lies from 1320 to 1360. Four staves fit into a system's
                    // 600 units; a fifth would end at 680.
                    const auto y = static_cast<std::int16_t>(top + 160 * staff);
                    EXPECT_EQ(EmfInsertStaff(data, kSeekNext, CShortRect{50, y, 2400, static_cast<std::int16_t>(y + 40)}), 1);
                }
                EmfReleaseStaff(data, kEditRow);
            }
            EmfReleaseSystem(data, kEditRow);
        }
        EmfResetCursor(data, kEditRow);
        EmfSeekPart(data, kEditRow, 0);
        const CVoiceTable parts(score->GetRowVoiceTable(kEditRow));
        // The part's own table and each system's staff table hold the same numbering, since the
        // comparison later reads both.
        Number(parts.Staves(), staves, groups);
        for (int part = 0; part < staves; ++part) EXPECT_EQ(EmfSetPartInstrument(data, kEditRow, part, part), 1);
        for (int page = 0; page < pages; ++page) {
            EmfSeekPage(data, kEditRow, page);
            for (int system = 0; system < systems; ++system) {
                EmfSeekSystem(data, kEditRow, system);
                Number(CStaffTable(EmfCurrentStaffTable(data, kEditRow)), staves, groups);
            }
        }
        EmfResetCursor(data, kEditRow);
        EmfSeekPart(data, kEditRow, 0);
        NormalizeGroupFlags(parts.Staves());
        RebuildGroups(*score, kEditRow);
        EmfResetCursor(data, kEditRow);
    }
    ~SourceScore() {
        // The wrapper was built on this header and its data, so it goes before they are freed.
        score.reset();
        EmfFreeScoreHeader(header);
    }

    std::unique_ptr<CEMFScore> score;
    ScoreHeader header;
    ScoreData data;

private:
    // One staff type of five lines and size 40, the same height the constructor gives its staff
    // rectangles. The frame is A4 at 300 dots per inch: 210 mm / 25.4 * 300 gives 2480, and 297 mm
    // gives 3508.
    void Format() {
        auto types = EmfStaffTypeTable(data);
        fld::SetU16(types, layout::stafftypes::kCount, 1);
        fld::SetU16(types, layout::stafftypes::Entry(0) + layout::stafftypes::kLines, 5);
        fld::SetU16(types, layout::stafftypes::Entry(0) + layout::stafftypes::kTypeSize, 40);
        std::array<std::uint8_t, layout::frame::kSize> frame{};
        fld::SetU16(frame, layout::frame::kSet, 1);
        fld::SetU16(frame, layout::frame::kResolution, 300);
        fld::SetU16(frame, layout::frame::kWidth, 2480);
        fld::SetU16(frame, layout::frame::kHeight, 3508);
        EmfSetFrameInfo(data, kEditRow, frame);
    }
    static void Number(const CStaffTable& table, int staves, const std::vector<std::uint16_t>& groups) {
        table.SetCount(staves);
        for (int part = 0; part < staves; ++part) {
            table.SetPartNumber(part, part);
            table.SetInstruments(part, part);
            // Staves past the end of the list get flags 0, so an empty list means no groups at
            // all.
            table.SetGroupFlags(part, part < static_cast<int>(groups.size()) ? groups[static_cast<std::size_t>(part)] : 0);
        }
    }
};

class NiffRoundTripTest : public NiffImportFixture {
protected:
    void SetUp() override {
        NiffImportFixture::SetUp();
        // mkdtemp replaces the six X in place, so it needs a writable buffer, and the string holds
        // the real folder name afterwards.
        std::string pattern = (fs::temp_directory_path() / "lyr-niff-trip-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    void TearDown() override {
        fs::remove_all(folder);
        NiffImportFixture::TearDown();
    }

    // Exports the source into a file named `name`, checks it with niff_dump and keeps it as a seed when asked.
    fs::path Export(SourceScore& source, const std::string& name, const NiffExportOptions& options) {
        const fs::path path = folder / name;
        CNiffExporter exporter;
        // Failures are recorded without leaving the function, because the fatal ASSERT macros
        // cannot be used where a value is returned.
        EXPECT_EQ(exporter.ExportNiff(*source.score, path.string(), options), kNiffExported) << exporter.FailureCause();
        const NiffDump dump = DumpNiff(ReadBytes(path));
        EXPECT_TRUE(dump.Ok()) << (dump.errors.empty() ? "" : dump.errors.front()) << "\n" << dump.text;
        lastDump = dump.text;
        // Without the variable nothing is copied. The folder must already exist, since copy_file
        // throws when it cannot create the target; overwriting lets the same test run again.
        if (const char* seeds = getenv("LYR_NIFF_SEEDS")) fs::copy_file(path, fs::path(seeds) / name, fs::copy_options::overwrite_existing);
        // The SourceScore constructor made its own header the current score; the import that
        // follows needs the fixture's header there.
        SetCurrentScore(header);
        return path;
    }

    // The import's structure against the source's, page by page, system by system, staff by staff.
    void ExpectSameStructure(SourceScore& source) {
        CEMFScore& from = *source.score;
        // The source row may stand anywhere after the export, so it is taken up to the score level
        // before its only part is sought. The import's part is looked up as the last one.
        from.ReleaseLevel(kEditRow, layout::kDepthScore);
        ASSERT_TRUE(from.SeekPart(kEditRow, 0));
        ASSERT_TRUE(SeekLast());
        EXPECT_EQ(score->GetPageCount(kEditRow), from.GetPageCount(kEditRow));
        const int pages = from.GetPageCount(kEditRow);
        for (int page = 0; page < pages; ++page) {
            ASSERT_TRUE(from.SeekPage(kEditRow, page));
            ASSERT_TRUE(score->SeekPage(kEditRow, page));
            // The loops below use the source's counts as indexes for both scores, so a differing
            // count ends the comparison here.
            ASSERT_EQ(score->GetSystemCount(kEditRow), from.GetSystemCount(kEditRow)) << "page " << page;
            for (int system = 0; system < from.GetSystemCount(kEditRow); ++system) {
                ASSERT_TRUE(from.SeekSystem(kEditRow, system));
                ASSERT_TRUE(score->SeekSystem(kEditRow, system));
                const CStaffTable fromTable(from.GetVoiceTable(kEditRow));
                const CStaffTable toTable(score->GetVoiceTable(kEditRow));
                ASSERT_EQ(score->GetStaffCount(kEditRow), from.GetStaffCount(kEditRow));
                for (int staff = 0; staff < from.GetStaffCount(kEditRow); ++staff) {
                    SCOPED_TRACE("page " + std::to_string(page) + " system " + std::to_string(system) + " staff " +
                                 std::to_string(staff));
                    ASSERT_TRUE(from.SeekStaff(kEditRow, staff));
                    ASSERT_TRUE(score->SeekStaff(kEditRow, staff));
                    RECT a{}, b{};
                    from.GetStaffRect(kEditRow, &a);
                    score->GetStaffRect(kEditRow, &b);
                    EXPECT_NEAR(b.left, a.left, 1);
                    EXPECT_NEAR(b.top, a.top, 1);
                    EXPECT_NEAR(b.right, a.right, 1);
                    EXPECT_NEAR(b.bottom, a.bottom, 1);
                    EXPECT_EQ(toTable.PartNumber(staff), fromTable.PartNumber(staff));
                    // The mask keeps bits 4 to 6 and 8 to 10. That covers every bit of 0x330,
                    // 0x510 and 0x050 from the trio test; a difference in other bits is ignored.
                    EXPECT_EQ(toTable.GroupFlags(staff) & 0x770, fromTable.GroupFlags(staff) & 0x770);
                }
            }
        }
        // Parts: the names, abbreviations and transpositions of their instruments.
        const CVoiceTable fromParts(from.GetRowVoiceTable(kEditRow));
        const CVoiceTable toParts(score->GetRowVoiceTable(kEditRow));
        ASSERT_EQ(toParts.Count(), fromParts.Count());
        const CInstrumentTable fromInstruments(from.GetInstrumentTable());
        const CInstrumentTable toInstruments(score->GetInstrumentTable());
        for (int part = 0; part < fromParts.Count(); ++part) {
            std::span<std::uint8_t> fromName, fromAbbreviation, toName, toAbbreviation;
            EmfPartNameOf(fromParts.Bytes(), from.GetInstrumentTable(), part, &fromName, &fromAbbreviation);
            EmfPartNameOf(toParts.Bytes(), score->GetInstrumentTable(), part, &toName, &toAbbreviation);
            EXPECT_EQ(Text(toName), Text(fromName)) << part;
            EXPECT_EQ(Text(toAbbreviation), Text(fromAbbreviation)) << part;
            // Instrument indexes may differ between the two scores, so each part's transposition
            // is looked up through its own index.
            const int fromIndex = fromParts.Staves().Instrument(part, 0);
            const int toIndex = toParts.Staves().Instrument(part, 0);
            EXPECT_EQ(toInstruments.Transposition(toIndex), fromInstruments.Transposition(fromIndex)) << part;
            EXPECT_EQ(toParts.Staves().GroupFlags(part) & 0x770, fromParts.Staves().GroupFlags(part) & 0x770) << part;
        }
        EXPECT_EQ(score->GetTitle(), from.GetTitle());
        EXPECT_EQ(score->GetSubtitle(), from.GetSubtitle());
        // Every font of the file stands for a style like the one it was written from.
        const std::vector<int>& fonts = importer->FontMap();
        // One font is expected for each style of the source. Entry i of the map gives the index of
        // the new score's style for font i, so the two style lists need not have the same order.
        ASSERT_EQ(static_cast<int>(fonts.size()), from.TextStyles().GetSize());
        for (std::size_t i = 0; i < fonts.size(); ++i) {
            const TextStyle& a = from.TextStyles().GetAt(static_cast<int>(i));
            const TextStyle& b = score->TextStyles().GetAt(fonts[i]);
            EXPECT_EQ(b.FaceName(), a.FaceName()) << i;
            EXPECT_EQ(b.Height(), a.Height()) << i;
            // Weights are compared only as 700 or not 700, so 400 and 500 count as equal.
            EXPECT_EQ(b.Weight() == 700, a.Weight() == 700) << i;
            EXPECT_EQ(b.Italic(), a.Italic()) << i;
        }
    }

    fs::path folder;
    std::string lastDump;
};

TEST_F(NiffRoundTripTest, ThreePartsWithABracketAndABraceOnTwoPagesComeBack) {
    // A bracket over the three parts and a brace over the first two.
    SourceScore source({{"Flute", "Fl.", 0}, {"Clarinet in B", "Cl.", -2}, {"Horn in F", "Hn.", -7}}, 2, 2, 3,
                       {0x330, 0x510, 0x050});
    source.score->SetTitle("Air");
    source.score->SetSubtitle("Anonymous");
    for (const bool wide : {true, false}) {
        SCOPED_TRACE(wide ? "6b" : "6a");
        const fs::path path = Export(source, wide ? "trio6b.nif" : "trio6a.nif", {wide, false, false, false});
        // Two pages of two systems give 4 systems, and 4 systems of three staves give 12 staves.
        // Each system carries one group list with two entries, bracket and brace, hence 4 and 8.
        EXPECT_EQ(CountIn(lastDump, "LIST page"), 2U);
        EXPECT_EQ(CountIn(lastDump, "LIST syst"), 4U);
        EXPECT_EQ(CountIn(lastDump, "LIST staf"), 12U);
        EXPECT_EQ(CountIn(lastDump, "LIST grup"), 4U);
        EXPECT_EQ(CountIn(lastDump, "stfg "), 8U);
        EXPECT_EQ(CountIn(lastDump, "    part "), 3U);
        EXPECT_NE(lastDump.find(wide ? "offsets=32" : "offsets=16"), std::string::npos);
        // The importer is tied to the score it was made with, so every pass makes a new one, and
        // the fixture is reset before the second file is read.
        importer = std::make_unique<CNiffImporter>(*score);
        ASSERT_TRUE(importer->Import(path.string())) << (messages.Messages().empty() ? "" : messages.Messages()[0].text);
        ExpectSameStructure(source);
        Reset();
    }
}

// A single staff per system and no group flags: 2 pages of 2 systems make 4 staves, and no group
// list may appear.
TEST_F(NiffRoundTripTest, OnePartOnTwoPagesComesBack) {
    SourceScore source({{"Piano", "Pno.", 0}}, 2, 2, 1, {});
    source.score->SetTitle("Solo");
    const fs::path path = Export(source, "solo.nif", {true, false, false, false});
    EXPECT_EQ(CountIn(lastDump, "LIST staf"), 4U);
    EXPECT_EQ(CountIn(lastDump, "LIST grup"), 0U);
    importer = std::make_unique<CNiffImporter>(*score);
    ASSERT_TRUE(importer->Import(path.string()));
    ExpectSameStructure(source);
}

}  // namespace
}  // namespace lyr
