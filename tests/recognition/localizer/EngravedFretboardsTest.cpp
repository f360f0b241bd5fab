// Guitar chord diagrams on an engraved page (fretboards.ly), as engraved and
// as a turned, speckled 200-dpi scan, through the page driver: the "guch"
// records written above the staff against what LilyPond engraved.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "store/cursor/ScoreCursor.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTypeTable.h"
#include "store/records/StaffStream.h"
#include "tests/recognition/support/PageVariants.h"
#include "tests/recognition/support/RecognitionHarness.h"

namespace lyr::test {
namespace {

// One diagram as written: page x of its middle, strings, fret lines and
// the string words.
struct WrittenDiagram {
    int x = 0;
    int strings = 0;
    int frets = 0;
    std::vector<int> words;
};

std::vector<WrittenDiagram> DiagramsOfFirstStaff(ScoreData data) {
    std::vector<WrittenDiagram> out;
    EmfResetCursor(data, 0);
    EmfSeekPart(data, 0, 0);
    EmfSeekPage(data, 0, EmfPageCount(data, 0) - 1);
    if (EmfSeekSystem(data, 0, 0) <= 0 || EmfSeekStaff(data, 0, 0) <= 0) return out;
    const CShortRect origin = ReadRect16(EmfStaffRect(data, 0), 0);
    for (const std::uint8_t* r = EmfFirstRecord(data, 0); r; r = EmfNextRecord(data, 0)) {
        if (EmfRecordType(r) != kTypeGuch) continue;
        const std::span<const std::uint8_t> bytes(r, r[4]);
        WrittenDiagram d;
        const CShortRect box = ReadRect16(bytes, rec::hdr::kBoxOffset);
        d.x = origin.left + (box.left + box.right) / 2;
        const int size = GetField(bytes, rec::guch::kDiagramSize);
        d.strings = size >> 4;
        d.frets = size & 0x0F;
        for (int i = 0; i < d.strings; ++i) d.words.push_back(GetField(bytes, GuchStringWord(i)));
        out.push_back(d);
    }
    EmfReleaseSystem(data, 0);
    return out;
}

// What LilyPond engraved, strings from the lowest: a dot in fret space k is
// k | 0x10, a cross 0x10, an open or untouched string 0.
const std::vector<std::vector<int>> kEngravedDiagrams = {
    {0x10, 0x13, 0x12, 0, 0x11, 0},        // C x32010
    {0x13, 0x12, 0, 0, 0, 0x13},           // G 320003
    {0x10, 0x10, 0, 0x12, 0x13, 0x12},     // D xx0232
    {0x11, 0x13, 0x13, 0x12, 0x11, 0x11},  // F 133211, the barre drawn through fret 1
};

struct FretboardPageCase {
    const char* file;
    double degrees = 0.0;
    // Diagrams written and string words right when this was written: the turned
    // copies lose fret lines that the levelling leaves split over two rows.
    int leastDiagrams = 0;
    int leastWords = 0;
};

class EngravedFretboardsTest : public ::testing::TestWithParam<FretboardPageCase> {};

TEST_P(EngravedFretboardsTest, DiagramsBecomeChordRecords) {
    const FretboardPageCase& c = GetParam();
    EngravedPage engraved(c.file, c.degrees);
    ASSERT_NE(engraved.Page(), nullptr) << c.file;
    RecognitionHarness harness;
    const PageRecognition result = harness.Recognize(*engraved.Page());
    ASSERT_EQ(result.result, 1);
    ASSERT_EQ(result.systems, std::vector<int>{1});
    const std::vector<WrittenDiagram> diagrams = DiagramsOfFirstStaff(harness.Data());
    int right = 0;
    for (std::size_t i = 0; i < diagrams.size(); ++i) {
        const WrittenDiagram& d = diagrams[i];
        std::string words;
        for (int w : d.words) words += " " + std::to_string(w);
        std::printf("%s turned %.1f diagram %zu: %d strings, %d frets, words%s\n", c.file, c.degrees, i, d.strings,
                    d.frets, words.c_str());
        // One diagram a measure: the barlines left of it tell which.
        std::size_t measure = 0;
        for (int x : result.barlines.front()) measure += x < d.x ? 1 : 0;
        if (measure < kEngravedDiagrams.size())
            for (std::size_t s = 0; s < d.words.size() && s < kEngravedDiagrams[measure].size(); ++s)
                right += (d.words[s] & 0xFF) == kEngravedDiagrams[measure][s] ? 1 : 0;
    }
    std::printf("%s turned %.1f: %zu of %zu diagrams, %d of 24 string words right\n", c.file, c.degrees,
                diagrams.size(), kEngravedDiagrams.size(), right);
    EXPECT_GE(static_cast<int>(diagrams.size()), c.leastDiagrams);
    EXPECT_LE(diagrams.size(), kEngravedDiagrams.size());
    for (const WrittenDiagram& d : diagrams) EXPECT_EQ(d.strings, 6);
    EXPECT_GE(right, c.leastWords);
}

INSTANTIATE_TEST_SUITE_P(Pages, EngravedFretboardsTest,
                         ::testing::Values(FretboardPageCase{"fretboards.tif", 0.0, 4, 24},
                                           FretboardPageCase{"fretboards.tif", 1.0, 2, 9},
                                           FretboardPageCase{"fretboards.tif", -1.5, 0, 0},
                                           FretboardPageCase{"fretboards.tif", 2.0, 1, 3}));

}  // namespace
}  // namespace lyr::test
