// Beams counted at stem ends on a crop of the corpus page "marks" as the
// accuracy tool reads its scanned copy: the 200-dpi page turned by 1 degree
// and speckled as the tool turns it (seed 8), turned level again by the skew
// the page entry measured (1/62), rows 0 to 259. In the third measure of this
// first system the eighths f g a b hang under one beam just below the staff's
// middle line, and the box of the a's stem runs 5 rows past the beam, through
// the line under it.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "imaging/library/ImageObject.h"
#include "tests/recognition/support/RecognitionHarness.h"

namespace lyr::test {
namespace {

TEST(CorpusBeamCountsTest, ABeamBesideAStaffLineCountsOnceAtALevelledStemEnd) {
    ImageObject band = LoadEngravedPage("marks-200-levelled-1deg.tif");
    ASSERT_TRUE(band.m_pBits);
    RecognitionHarness harness;
    const PageRecognition result = harness.Recognize(band);
    ImgFreeData(&band);
    ASSERT_EQ(result.result, 1);
    ASSERT_EQ(result.stems.size(), 1u);

    // The chords f, g, a and b, at the x they are written at: eighths under
    // one beam, stems down.
    const std::vector<int> group = {467, 492, 517, 544};
    int beam = -2;
    for (const int x : group) {
        const WrittenStem* found = nullptr;
        for (const WrittenStem& w : result.stems[0])
            if (std::abs(w.x - x) <= 3) found = &w;
        ASSERT_NE(found, nullptr) << x;
        EXPECT_EQ(found->kind, 5) << x;  // an eighth: one beam
        EXPECT_FALSE(found->up) << x;
        if (beam == -2) beam = found->beamId;
        EXPECT_EQ(found->beamId, beam) << x;
    }
    EXPECT_GE(beam, 0);
}

}  // namespace
}  // namespace lyr::test
