// Two voices on one staff (two_voices.ly): where the upper voice's stem up
// and the lower voice's stem down meet on one line (seconds, unisons), the
// stem stage splits them, so the upper staff is written with both voices'
// stems in their directions; the notes the bass voice puts on the upper
// staff come back on a staff. At 300 and 200 dpi.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/recognition/support/RecognitionHarness.h"

namespace lyr::test {
namespace {

struct TwoVoicesCase {
    const char* file;
    int upMissed;    // upper-voice stems up that may not come back
    int downMissed;  // lower-voice stems down that may not come back
};

// Upper staff of two_voices.ly: 12 quarter stems of each voice (the whole
// notes have none), plus the bass voice's two chords and two beamed eighths
// put on it (stems up).
constexpr int kVoiceStems = 12, kCrossUp = 4;

class EngravedTwoVoicesTest : public ::testing::TestWithParam<TwoVoicesCase> {};

TEST_P(EngravedTwoVoicesTest, BothVoicesComeBackWithTheirDirections) {
    const TwoVoicesCase& c = GetParam();
    const EngravedPage source(c.file, 0.0);
    ASSERT_TRUE(source.Page()) << c.file;
    RecognitionHarness harness;
    const PageRecognition result = harness.Recognize(*source.Page());
    ASSERT_EQ(result.result, 1);
    ASSERT_EQ(result.stems.size(), 2u);
    int up = 0, down = 0, heads = 0;
    for (const WrittenStem& stem : result.stems[0]) {
        (stem.up ? up : down) += 1;
        heads += static_cast<int>(stem.notes.size());
    }
    std::printf("%s: upper staff %d stems up (engraved %d), %d down (engraved %d), %d heads\n", c.file, up,
                kVoiceStems + kCrossUp, down, kVoiceStems, heads);
    RecordProperty("up", std::to_string(up) + "/" + std::to_string(kVoiceStems + kCrossUp));
    RecordProperty("down", std::to_string(down) + "/" + std::to_string(kVoiceStems));
    EXPECT_GE(down, kVoiceStems - c.downMissed);
    EXPECT_GE(up, kVoiceStems + kCrossUp - c.upMissed);
    EXPECT_LE(down, kVoiceStems);
}

INSTANTIATE_TEST_SUITE_P(Pages, EngravedTwoVoicesTest,
                         ::testing::Values(TwoVoicesCase{"two_voices.tif", 2, 1},
                                           TwoVoicesCase{"two_voices-200.tif", 3, 2}));

}  // namespace
}  // namespace lyr::test
