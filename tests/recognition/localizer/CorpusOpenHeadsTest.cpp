// Open heads on systems cut from corpus pages: the jazz-style music font's
// half-note head has thick walls round a narrow slanted slit, a hole under
// half the head's width; LilyPond at 200 dpi draws a ledger line through a
// head twice as thick as a staff line and well past the head's sides.

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>

#include "imaging/library/ImageObject.h"
#include "tests/recognition/support/RecognitionHarness.h"

namespace lyr::test {
namespace {

struct OpenHeadCase {
    const char* name;
    const char* file;  // under tests/data/recognition
    int top;           // the system's band of rows
    int height;
    int staff;         // in the band, from the top
    int x;             // page x of the chord as written
    int dots;
    friend void PrintTo(const OpenHeadCase& c, std::ostream* os) { *os << c.name; }
};

class CorpusOpenHeadsTest : public ::testing::TestWithParam<OpenHeadCase> {};

TEST_P(CorpusOpenHeadsTest, TheStemHoldsAHalfNote) {
    const OpenHeadCase& c = GetParam();
    const PageRecognition result = RecognizeEngravedBand(c.file, c.top, c.height);
    ASSERT_EQ(result.result, 1) << c.file << ": not read or not recognised";
    ASSERT_GT(result.stems.size(), static_cast<std::size_t>(c.staff));
    const WrittenStem* found = nullptr;
    for (const WrittenStem& w : result.stems[static_cast<std::size_t>(c.staff)])
        if (std::abs(w.x - c.x) <= 4) found = &w;
    ASSERT_NE(found, nullptr) << c.name << ": no chord written at " << c.x;
    EXPECT_EQ(found->kind, 3) << c.name;  // a half note
    EXPECT_EQ(found->dots, c.dots) << c.name;
    EXPECT_EQ(found->notes.size(), 1u) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Systems, CorpusOpenHeadsTest,
    testing::Values(
        // Air, the fourth system: the a' of measure 14, stem up.
        OpenHeadCase{"AirDottedHalf", "corpus/musescore/air-musejazz.tif", 1560, 240, 0, 978, 1},
        // Air, the last system: the f sharp' of measure 25, stem up.
        OpenHeadCase{"AirHalf", "corpus/musescore/air-musejazz.tif", 2380, 240, 0, 1616, 0},
        // Quartet at 200 dpi, the first violin: the a'' of measure 2 on the
        // first ledger line above, stem down.
        OpenHeadCase{"LedgerLineStemDown", "corpus/quartet-200.tif", 20, 520, 0, 428, 0},
        // Marks at 200 dpi: the a'' of measure 6 under its tie, and the c'''
        // on the second ledger line of measure 9.
        OpenHeadCase{"LedgerLineTied", "corpus/marks-200.tif", 20, 220, 0, 967, 0},
        OpenHeadCase{"SecondLedgerLine", "corpus/marks-200.tif", 20, 220, 0, 1446, 0}),
    [](const testing::TestParamInfo<OpenHeadCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lyr::test
