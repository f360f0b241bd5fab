// Open heads of the jazz-style music font on systems cut from corpus pages:
// its half-note head has thick walls round a narrow slanted slit, a hole
// under half the head's width.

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
    int x;             // page x of the chord as written
    int dots;
    friend void PrintTo(const OpenHeadCase& c, std::ostream* os) { *os << c.name; }
};

class CorpusOpenHeadsTest : public ::testing::TestWithParam<OpenHeadCase> {};

TEST_P(CorpusOpenHeadsTest, TheStemHoldsAHalfNote) {
    const OpenHeadCase& c = GetParam();
    const PageRecognition result = RecognizeEngravedBand(c.file, c.top, c.height);
    ASSERT_EQ(result.result, 1) << c.file << ": not read or not recognised";
    ASSERT_EQ(result.stems.size(), 1u);
    const WrittenStem* found = nullptr;
    for (const WrittenStem& w : result.stems[0])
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
        OpenHeadCase{"AirDottedHalf", "corpus/musescore/air-musejazz.tif", 1560, 240, 978, 1},
        // Air, the last system: the f sharp' of measure 25, stem up.
        OpenHeadCase{"AirHalf", "corpus/musescore/air-musejazz.tif", 2380, 240, 1616, 0}),
    [](const testing::TestParamInfo<OpenHeadCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lyr::test
