// The first measure of a staff that opens without a barline of its own: the
// system of the accuracy corpus's marks page at 200 dpi, where the lower bowl
// of the treble clef looks like an open head on a stem. The first measure's
// zones start after the staff-start signatures, so that only the measure's
// own chords are read there.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "store/records/RecordLayouts.h"
#include "tests/recognition/support/RecognitionHarness.h"

namespace lyr::test {
namespace {

TEST(EngravedStaffStartTest, FirstMeasureHoldsOnlyItsOwnChords) {
    ImageObject system = LoadEngravedBand("corpus/marks-200.tif", 20, 220);
    ASSERT_NE(system.m_pBits, nullptr);
    PageRecognition result;
    {
        RecognitionHarness harness;
        result = harness.Recognize(system);
    }
    ImgFreeData(&system);
    ASSERT_EQ(result.result, 1);
    ASSERT_EQ(result.stems.size(), 1u);
    ASSERT_FALSE(result.barlines[0].empty());
    std::vector<WrittenStem> stems = result.stems[0];
    std::sort(stems.begin(), stems.end(), [](const WrittenStem& a, const WrittenStem& b) { return a.x < b.x; });
    // The clef and the common time reach to x 172 of the page; c d e f
    // quarters follow up to the first barline at x 324.
    std::vector<int> firstMeasure;
    for (const WrittenStem& stem : stems) {
        if (stem.x >= result.barlines[0].front()) break;
        EXPECT_GT(stem.x, 172) << "a chord read inside the staff-start signatures";
        EXPECT_EQ(stem.kind, 4) << stem.x;
        if (stem.notes.size() == 1) firstMeasure.push_back(stem.notes[0].first);
    }
    const std::vector<int> steps = {133, 134, 135, 136};
    EXPECT_EQ(firstMeasure, steps);
}

}  // namespace
}  // namespace lyr::test
