// Beams between the staves on crops of the corpus page "piano" (its first
// system, at 300 and 200 dpi). In the second half of m. 6 the treble's
// eighths d e f# g hang stems down from a beam between the staves, and the
// bass's eighths b d b g run stems up through that beam to a beam above the
// treble staff. That b, and the g that ends the bass's first beam, sit in
// the treble staff; the d b g in the bass staff. The bass stems cross the
// treble beam and pass the treble heads, which touch them.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "tests/recognition/support/RecognitionHarness.h"

namespace lyr::test {
namespace {

// An eighth of one voice: where its stem is written, its one head's step, the
// staff the head sits on against the stem's and which of the voice's beams
// it hangs on (0 the measure's second half, 1 the first).
struct Eighth {
    int x = 0;
    int step = 0;
    int otherStaff = 0;
    int beam = 0;
};

struct CrossStaffCase {
    std::string file;
    int rows = 0;
    std::vector<Eighth> treble;  // stems down, written on the upper staff
    std::vector<Eighth> bass;    // stems up, written on the lower staff
    int crossedX = 0;            // m. 7: where the bass's d' (stem down) is written
    int nextX = 0;               // and the G after it (stem up)
};

// The stem of that direction written at x (within 3 pixels); null without one.
const WrittenStem* StemAt(const std::vector<WrittenStem>& written, int x, bool up) {
    const WrittenStem* found = nullptr;
    for (const WrittenStem& w : written)
        if (w.up == up && std::abs(w.x - x) <= 3) found = &w;
    return found;
}

// Each eighth single-headed where it is written, on the beam of its half.
void ExpectBeamedEighths(const std::vector<WrittenStem>& written, const std::vector<Eighth>& voice, bool up,
                         const std::string& what) {
    int beams[2] = {-2, -2};
    for (const Eighth& eighth : voice) {
        const WrittenStem* found = StemAt(written, eighth.x, up);
        ASSERT_NE(found, nullptr) << what << " x " << eighth.x;
        EXPECT_EQ(found->kind, 5) << what << " x " << eighth.x;
        EXPECT_EQ(found->notes, (std::vector<std::pair<int, int>>{{eighth.step, 0}})) << what << " x " << eighth.x;
        EXPECT_EQ(found->otherStaff, eighth.otherStaff) << what << " x " << eighth.x;
        int& beam = beams[eighth.beam];
        if (beam == -2) beam = found->beamId;
        EXPECT_EQ(found->beamId, beam) << what << " x " << eighth.x;
        EXPECT_GE(found->beamId, 0) << what << " x " << eighth.x;
    }
    EXPECT_NE(beams[0], beams[1]) << what;
}

class CorpusCrossStaffBeamsTest : public testing::TestWithParam<CrossStaffCase> {};

TEST_P(CorpusCrossStaffBeamsTest, EachVoiceKeepsItsEighthsOnItsBeam) {
    const CrossStaffCase& c = GetParam();
    const PageRecognition result = RecognizeEngravedBand(c.file, 0, c.rows);
    ASSERT_EQ(result.result, 1);
    ASSERT_EQ(result.stems.size(), 2u);
    ExpectBeamedEighths(result.stems[0], c.treble, false, c.file + " treble");
    ExpectBeamedEighths(result.stems[1], c.bass, true, c.file + " bass");
}

// The note call joins a head in a chord's head column to that chord; two
// stems of one beam still sound one after the other, so they stand in two
// chords, the earlier stem's first.
TEST_P(CorpusCrossStaffBeamsTest, CloseStemsOfOneBeamAreTwoChords) {
    const CrossStaffCase& c = GetParam();
    const PageRecognition result = RecognizeEngravedBand(c.file, 0, c.rows);
    ASSERT_EQ(result.stems.size(), 2u);
    const WrittenStem* crossed = StemAt(result.stems[1], c.crossedX, false);
    const WrittenStem* next = StemAt(result.stems[1], c.nextX, true);
    ASSERT_NE(crossed, nullptr);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(crossed->notes, (std::vector<std::pair<int, int>>{{127, 0}}));
    EXPECT_EQ(crossed->otherStaff, -1);
    EXPECT_EQ(next->notes, (std::vector<std::pair<int, int>>{{128, 0}}));
    EXPECT_EQ(crossed->beamId, next->beamId);
    EXPECT_LT(crossed->chord, next->chord);
}

INSTANTIATE_TEST_SUITE_P(
    Piano, CorpusCrossStaffBeamsTest,
    testing::Values(CrossStaffCase{"corpus/piano.tif",
                                   600,
                                   {{1765, 134}, {1808, 135}, {1843, 136}, {1876, 137}},
                                   {{1732, 123, -1, 1}, {1775, 125, -1}, {1809, 132}, {1843, 130}, {1876, 128}},
                                   2085,
                                   2098},
                    CrossStaffCase{"corpus/piano-200.tif",
                                   400,
                                   {{1177, 134}, {1206, 135}, {1229, 136}, {1251, 137}},
                                   {{1155, 123, -1, 1}, {1183, 125, -1}, {1206, 132}, {1229, 130}, {1251, 128}},
                                   1390,
                                   1399}),
    [](const testing::TestParamInfo<CrossStaffCase>& info) { return info.index == 0 ? "At300Dpi" : "At200Dpi"; });

}  // namespace
}  // namespace lyr::test
