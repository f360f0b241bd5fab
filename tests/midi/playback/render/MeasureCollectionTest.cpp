// Collecting a measure of a staff built through the store into the work
// area: positions, lanes, durations, the marks that apply where, and the
// running state handed from barline anchor to barline anchor.

#include <gtest/gtest.h>

#include "midi/playback/render/MeasureAnchors.h"
#include "tests/midi/playback/render/MeasureFixture.h"

namespace lyr::test {
namespace {

class MeasureCollectionTest : public MeasureFixture {};

TEST_F(MeasureCollectionTest, TheFixturesBarlinesHaveTheirAnchors) {
    BuildStaves(2);
    Note(100, 130);
    Note(200, 132);
    const int barline = Barline(300);
    Note(400, 134);
    ASSERT_NE(barline, kFailed);

    for (int staff = 0; staff < 2; ++staff) {
        ASSERT_TRUE(OnStaff(staff));
        EXPECT_EQ(Part(), staff);
        const int at = Find(tag::kBarl);
        ASSERT_GE(at, 0);
        const std::uint16_t id = AnchorOf(at);
        ASSERT_NE(id, 0);
        EXPECT_GE(ScoreMidi_GetAnchorTick(header, data, 0, staff, id), 0);
        EXPECT_NE(AnchorOf(Find(tag::kSbeg)), 0);
    }
    ASSERT_TRUE(OnStaff(0));
    EXPECT_EQ(All(tag::kVrte).size(), 3u);
    EXPECT_LT(Find(tag::kVrte, 1), Find(tag::kBarl));
    EXPECT_GT(Find(tag::kVrte, 2), Find(tag::kBarl));
}

}  // namespace
}  // namespace lyr::test
