// Stems of two voices side by side on the corpus page "piano" (300 dpi, the
// system's rows 0 to 599). In the second half of m. 6 the treble's eighths
// d e f# g hang stems down from a beam between the staves, and between them
// the bass's eighths b d b g, moved up, run stems up from the bass staff
// through that beam to a beam above the treble staff. The e and the f# head
// lie between a treble stem and a bass stem and touch both; the treble stem
// keeps its head although white rows and then the bass staff's lines follow
// below its end.

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "tests/recognition/support/RecognitionHarness.h"

namespace lyr::test {
namespace {

TEST(CorpusCrossingStemsTest, TheTrebleEighthsKeepTheirHeadsBesideTheBassStems) {
    const PageRecognition result = RecognizeEngravedBand("corpus/piano.tif", 0, 600);
    ASSERT_EQ(result.result, 1);
    ASSERT_FALSE(result.stems.empty());

    // d, e and f# where they are written: eighths, stems down, one beam.
    const std::vector<int> group = {1765, 1808, 1843};
    int beam = -2;
    for (const int x : group) {
        const WrittenStem* found = nullptr;
        for (const WrittenStem& w : result.stems[0])
            if (!w.up && std::abs(w.x - x) <= 3) found = &w;
        ASSERT_NE(found, nullptr) << x;
        EXPECT_EQ(found->kind, 5) << x;
        if (beam == -2) beam = found->beamId;
        EXPECT_EQ(found->beamId, beam) << x;
    }
    EXPECT_GE(beam, 0);
}

}  // namespace
}  // namespace lyr::test
