// Rests of other music fonts on systems cut from corpus pages: Bravura draws
// the whole rest's block 1.1 spaces wide where Emmentaler draws it 1.5, the
// jazz-style font 1.9; the jazz-style eighth rest's blob hangs from a staff
// line and merges with its thick arm below the blob's top.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "imaging/library/ImageObject.h"
#include "tests/recognition/support/RecognitionHarness.h"

namespace lyr::test {
namespace {

struct SystemRestsCase {
    const char* name;
    const char* file;        // under tests/data/recognition
    int top;                 // the system's band of rows
    int height;
    std::vector<int> rests;  // per staff, the rests engraved
    friend void PrintTo(const SystemRestsCase& c, std::ostream* os) { *os << c.name; }
};

class CorpusRestsTest : public ::testing::TestWithParam<SystemRestsCase> {};

TEST_P(CorpusRestsTest, EveryRestOfTheSystemIsWritten) {
    const SystemRestsCase& c = GetParam();
    const PageRecognition result = RecognizeEngravedBand(c.file, c.top, c.height);
    ASSERT_EQ(result.result, 1) << c.file << ": not read or not recognised";
    std::vector<int> rests;
    for (const StaffSymbols& staff : result.staves) rests.push_back(staff.rests);
    EXPECT_EQ(rests, c.rests) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Systems, CorpusRestsTest,
    testing::Values(
        // The sonatina's third system: a whole rest fills measure 9 of the upper staff.
        SystemRestsCase{"BravuraWholeRest", "corpus/musescore/sonatina-bravura.tif", 1580, 500, {1, 0}},
        SystemRestsCase{"JazzWholeRest", "corpus/musescore/sonatina-musejazz.tif", 1580, 500, {1, 0}},
        // The air's second system: the eighth rest of measure 6 and the
        // sixteenth of measure 7.
        SystemRestsCase{"JazzEighthRest", "corpus/musescore/air-musejazz.tif", 800, 250, {2}}),
    [](const testing::TestParamInfo<SystemRestsCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lyr::test
