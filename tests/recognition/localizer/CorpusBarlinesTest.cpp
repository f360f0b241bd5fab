// Barlines of other engravers, on one system cut from a corpus page: the
// barlines recognition writes on the staff, by their page x and kind.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "imaging/library/ImageObject.h"
#include "store/records/RecordLayouts.h"
#include "tests/recognition/support/RecognitionHarness.h"

namespace lyr::test {
namespace {

struct SystemBarlinesCase {
    const char* name;
    const char* file;  // under tests/data/recognition
    int top;           // the system's band of rows
    int height;
    int barlines;      // written on the staff, the opening line included
    int lastKind;      // the kind of the last
    friend void PrintTo(const SystemBarlinesCase& c, std::ostream* os) { *os << c.name; }
};

class CorpusBarlinesTest : public ::testing::TestWithParam<SystemBarlinesCase> {};

TEST_P(CorpusBarlinesTest, EveryMeasureOfTheSystemGetsOneBarline) {
    const SystemBarlinesCase& c = GetParam();
    ImageObject band = LoadEngravedBand(c.file, c.top, c.height);
    ASSERT_NE(band.m_pBits, nullptr) << c.file;
    RecognitionHarness harness;
    const PageRecognition result = harness.Recognize(band);
    ImgFreeData(&band);
    ASSERT_EQ(result.result, 1) << c.file;
    ASSERT_EQ(result.systems, std::vector<int>{1});
    EXPECT_EQ(result.barlines[0].size(), static_cast<std::size_t>(c.barlines)) << c.name;
    ASSERT_FALSE(result.barlineKinds[0].empty());
    EXPECT_EQ(result.barlineKinds[0].back(), c.lastKind) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Systems, CorpusBarlinesTest,
    testing::Values(
        // The second system of MuseScore's air, a staff alone without an
        // opening line: in its first measure the stem of a sixteenth runs
        // from its head on the top line to its beam just below the staff,
        // as long as a barline; four measures end in three barlines and a
        // double one.
        SystemBarlinesCase{"MuseScoreEmmentaler", "corpus/musescore/air-emmentaler.tif", 700, 400, 4,
                           rec::barl::kDouble},
        SystemBarlinesCase{"MuseScoreBravura", "corpus/musescore/air-bravura.tif", 700, 400, 4, rec::barl::kDouble},
        SystemBarlinesCase{"MuseScoreGonville", "corpus/musescore/air-gonville.tif", 700, 400, 4, rec::barl::kDouble},
        SystemBarlinesCase{"MuseScoreMuseJazz", "corpus/musescore/air-musejazz.tif", 700, 400, 4, rec::barl::kDouble}),
    [](const testing::TestParamInfo<SystemBarlinesCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lyr::test
