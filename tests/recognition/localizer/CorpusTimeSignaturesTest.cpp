// Time signatures of other engravers, each on one system cut from a corpus
// page: the digits are shaped otherwise than LilyPond's, and a staff line
// may cut a loop's hole into a sliver and a larger part.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "imaging/library/ImageObject.h"
#include "tests/recognition/support/RecognitionHarness.h"

namespace lyr::test {
namespace {

struct SystemTimeCase {
    const char* name;
    const char* file;  // under tests/data/recognition
    int top;           // the system's band of rows
    int height;
    std::pair<int, int> first;  // the system's first time signature
};

class CorpusTimeSignaturesTest : public ::testing::TestWithParam<SystemTimeCase> {};

TEST_P(CorpusTimeSignaturesTest, TheSystemsFirstTimeSignatureIsReadRight) {
    const SystemTimeCase& c = GetParam();
    ImageObject band = LoadEngravedBand(c.file, c.top, c.height);
    ASSERT_TRUE(band.m_pBits) << c.file;
    RecognitionHarness harness;
    const PageRecognition result = harness.Recognize(band);
    ImgFreeData(&band);
    ASSERT_EQ(result.result, 1);
    ASSERT_FALSE(result.times.empty());
    for (std::size_t staff = 0; staff < result.times.size(); ++staff) {
        ASSERT_FALSE(result.times[staff].empty()) << c.name << " staff " << staff;
        const WrittenSignature& time = result.times[staff][0];
        EXPECT_EQ(std::make_pair(time.first, time.second), c.first) << c.name << " staff " << staff;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Systems, CorpusTimeSignaturesTest,
    testing::Values(
        // abcm2ps's 6: its bowl's hole, cut by the middle line, leaves two rows above it.
        SystemTimeCase{"AbcSixEight", "corpus/abc/lantern.tif", 300, 220, {6, 8}},
        SystemTimeCase{"AbcSixEight200", "corpus/abc/lantern-200.tif", 200, 147, {6, 8}},
        // abcm2ps's 9 leans: its stroke leaves the right quarter below the loop.
        SystemTimeCase{"AbcNineEight", "corpus/abc/stile.tif", 300, 220, {9, 8}}),
    [](const testing::TestParamInfo<SystemTimeCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lyr::test
