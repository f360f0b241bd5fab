// The music of an exported staff on the editing fixture's real score: time
// slices, stems, notes, beams, ties across a system break, slurs and
// hairpins, read back by niff_dump; and the score's bytes left as they were.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "niff/export/NiffExporter.h"
#include "niff/export/NiffTimeBase.h"
#include "tests/niff/NiffDump.h"
#include "tests/notation/support/EditingFixture.h"

namespace fs = std::filesystem;

namespace lyr {
namespace {

// Every staff block's bytes, to see that an export changes nothing.
std::vector<std::vector<std::uint8_t>> AllStaffBytes(ScoreData data) {
    std::vector<std::vector<std::uint8_t>> staves;
    ForEachStaff(data, [&](const StaffPlace&, MemBlock block) {
        const auto bytes = block.Bytes();
        staves.emplace_back(bytes.begin(), bytes.end());
        return true;
    });
    return staves;
}

class NiffMusicTest : public test::EditingFixture {
protected:
    void SetUp() override {
        EditingFixture::SetUp();
        std::string pattern = (fs::temp_directory_path() / "lyr-niff-music-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    void TearDown() override {
        fs::remove_all(folder);
        EditingFixture::TearDown();
    }

    NiffDump Export() {
        const fs::path path = folder / "music.nif";
        EXPECT_EQ(exporter.ExportNiff(*score, path.string(), NiffExportOptions{true, false, false, false}), kNiffExported)
            << exporter.FailureCause();
        std::ifstream in(path, std::ios::binary);
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        NiffDump dump = DumpNiff(bytes);
        EXPECT_TRUE(dump.Ok()) << (dump.errors.empty() ? "" : dump.errors.front()) << "\n" << dump.text;
        return dump;
    }

    fs::path folder;
    CNiffExporter exporter;
};

TEST_F(NiffMusicTest, EveryStaffCarriesItsChordsAndSpanners) {
    const auto before = AllStaffBytes(data);
    const NiffDump dump = Export();
    EXPECT_EQ(AllStaffBytes(data), before) << "an export leaves the score as it was";
    const std::string& text = dump.text;
    // Twelve chords of thirteen stems (F has two), each note with its chunk.
    EXPECT_EQ(CountIn(text, " stem "), 13U) << text;
    EXPECT_EQ(CountIn(text, " note "), 13U);
    // A-B's tie and E's tie into system 1 (both in one system's terms): two nodes each.
    EXPECT_EQ(CountIn(text, " tie  "), 4U);
    // The beam over C and D, the slur over A..D.
    EXPECT_EQ(CountIn(text, " beam "), 2U);
    EXPECT_EQ(CountIn(text, " slur "), 2U);
}

TEST_F(NiffMusicTest, QuarterChordsAdvanceByAQuarter) {
    const NiffDump dump = Export();
    // System 0, staff 0: A at 0, B at 1/4, C at 1/2, D at 5/8; the barline
    // closes the measure at 3/4 (the fixture's notes fill three quarters).
    const std::string staff = dump.text.substr(dump.text.find("LIST staf"));
    const std::string first = staff.substr(0, staff.find("LIST staf", 10));
    std::vector<std::string> starts;
    for (std::size_t at = first.find("tmsl 11 02"); at != std::string::npos; at = first.find("tmsl 11 02", at + 1)) {
        starts.push_back(first.substr(at + 10, 8));
    }
    ASSERT_GE(starts.size(), 4U) << first;
    EXPECT_EQ(starts[0], "00000001");
    EXPECT_EQ(starts[1], "00010004");
    EXPECT_EQ(starts[2], "00010002");
    EXPECT_EQ(starts[3], "00050008");
}

TEST_F(NiffMusicTest, ATieAcrossASystemBreakHasTwoNodesOnEachSystem) {
    // E's tie marked as crossing the break, at its start and at its end.
    RecordAt(At(0, 0, tag::kTieb, 1))[18] |= 0x01;
    OnStaff(1, 0);
    RecordAt(At(1, 0, tag::kTieEnd, 0))[18] |= 0x01;
    OnStaff(0, 0);
    const NiffDump dump = Export();
    EXPECT_EQ(CountIn(dump.text, " tie  "), 6U) << dump.text;
    EXPECT_EQ(CountIn(dump.text, "#28 0004"), 1U);
    EXPECT_EQ(CountIn(dump.text, " #25\n"), 1U);
    EXPECT_EQ(CountIn(dump.text, " #26\n"), 1U);
    // Two ties, one id each: A-B's two nodes and E's four.
    std::map<std::string, int> nodes;
    for (std::size_t at = dump.text.find(" tie  "); at != std::string::npos; at = dump.text.find(" tie  ", at + 1)) {
        ++nodes[dump.text.substr(dump.text.find("#18 ", at), 8)];
    }
    ASSERT_EQ(nodes.size(), 2U);
    EXPECT_EQ(nodes.begin()->second + std::next(nodes.begin())->second, 6);
    EXPECT_TRUE(nodes.begin()->second == 4 || std::next(nodes.begin())->second == 4);
}

TEST(NiffTimeBaseTest, StemDurations) {
    const struct {
        std::uint8_t code, dots;
        bool notes;
        std::uint32_t numerator, denominator;
    } cases[] = {
        {4, 0, true, 1, 4},  {4, 1, true, 3, 8},   {4, 2, true, 7, 16}, {5, 0, true, 1, 8},
        {3, 0, true, 1, 2},  {2, 0, false, 3, 4},  {2, 0, true, 1, 1},  {1, 0, true, 3, 2},
        {0x82, 0, false, 3, 2}, {0, 0, true, 1, 4},  // a code of 0 counts as a quarter
    };
    for (const auto& c : cases) {
        std::vector<std::uint8_t> stem(29, 0);
        stem[16] = c.code;
        stem[17] = c.dots;
        const CRational value = NiffStemDuration(stem, CRational(3, 4), c.notes);
        EXPECT_EQ(value.Numerator(), c.numerator) << int(c.code) << "/" << int(c.dots);
        EXPECT_EQ(value.Denominator(), c.denominator) << int(c.code) << "/" << int(c.dots);
    }
}

TEST(NiffTimeBaseTest, EndingsStartTogetherAndTimeGoesOnFromTheFurthest) {
    NiffTimeState time;
    time.measureLength = CRational(4, 4);
    time.Barline(2, 0);
    time.Barline(3, 0x01);  // the first ending starts at measure 3
    const CRational first = time.measureStart;
    time.Barline(5, 0x12);  // the second ending starts where the first did
    EXPECT_TRUE(time.measureStart.Equals(first.Numerator(), first.Denominator()));
    time.Barline(6, 0x20);  // after the endings: from the furthest point
    EXPECT_TRUE(time.measureStart.Equals(4, 1)) << time.measureStart.Numerator() << "/" << time.measureStart.Denominator();
}

}  // namespace
}  // namespace lyr
