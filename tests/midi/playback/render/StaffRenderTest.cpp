// A whole staff of a system rendered: new measure anchors for its barlines,
// its measures in order, the same song when rendered again, and the staff
// found by its part number.

#include <gtest/gtest.h>

#include "midi/playback/link/MidiLinkTable.h"
#include "midi/playback/render/MeasureAnchors.h"
#include "midi/playback/render/RendererState.h"
#include "midi/playback/render/StaffRender.h"
#include "store/cursor/ScoreCursor.h"
#include "tests/midi/playback/render/DriverFixture.h"

namespace lyr::test {
namespace {

class StaffRenderTest : public DriverFixture {
protected:
    void SetUp() override {
        staves = 2;
        DriverFixture::SetUp();
    }
    int RenderStaff(int staff, bool byPart = false) {
        return ScoreMidi_RenderStaff(header, data, kEditRow, staff, 0, 0, 0, byPart);
    }
    // A4 B4 | E4 F4 G4 on row 0's staff; its barlines.
    std::vector<int> Music() {
        Note(100, 131);
        Note(200, 132);
        Barline(300);
        Note(400, 128);
        Note(500, 129);
        Note(600, 130);
        Barline(700);
        return All(tag::kBarl);
    }
};

TEST_F(StaffRenderTest, RendersEveryMeasureOfTheStaffInOrderAndTheSameAgain) {
    ASSERT_TRUE(On(0, 0, 1));
    const std::vector<int> barlines = Music();
    ASSERT_EQ(barlines.size(), 2u);
    const std::vector<Sounding> expected{{69, 0, 96}, {71, 96, 192}, {64, 384, 480}, {65, 480, 576}, {67, 576, 672}};

    ASSERT_EQ(RenderStaff(1), 1);
    EXPECT_EQ(Notes(1), expected);
    EXPECT_TRUE(Notes(0).empty()) << "the other staff is not rendered";
    EXPECT_EQ(EmfCurStaff(data, kEditRow), 1);
    // The barlines name their new anchors, at the measures' starts.
    const std::uint16_t second = AnchorOf(barlines[0]);
    EXPECT_EQ(ScoreMidi_GetAnchorTick(header, data, 0, 1, second), 384);

    ASSERT_EQ(RenderStaff(1), 1);
    EXPECT_EQ(Notes(1), expected) << "rendered again";
    EXPECT_EQ(ScoreMidi_GetAnchorTick(header, data, 0, 1, AnchorOf(barlines[0])), 384);

    // By part number: part 1 is staff 1.
    ASSERT_TRUE(On(0, 0, 0));
    ASSERT_EQ(RenderStaff(1, true), 1);
    EXPECT_EQ(Notes(1), expected);
    EXPECT_EQ(EmfCurStaff(data, kEditRow), 1);
}

// The store asks for staves on its scratch row, which the linked document
// also looks its parts up on while the voices' tracks are set up: every
// measure must still be rendered.
TEST_F(StaffRenderTest, RendersEveryMeasureOnTheStoresScratchRow) {
    ASSERT_TRUE(On(0, 0, 1));
    Music();
    ASSERT_EQ(ScoreMidi_RenderStaff(header, data, kScratchRow, 1, 0, 0, 0, false), 1);
    EXPECT_EQ(Notes(1).size(), 5u);
    EXPECT_EQ(EmfCurStaff(data, kScratchRow), 1);
}

TEST_F(StaffRenderTest, NothingWithSynchronisationOffOrForAMissingStaff) {
    Music();
    ScoreMidi_EnableSync(0);
    EXPECT_EQ(RenderStaff(0), 0);
    ScoreMidi_EnableSync(1);
    EXPECT_TRUE(Notes(0).empty());
    EXPECT_EQ(RenderStaff(5), 0);
    EXPECT_EQ(RenderStaff(7, true), 0) << "no staff carries part 7";
    EXPECT_EQ(ScoreMidi_RenderStaff(header, data, kEditRow, 0, 3, 0, 0, false), 0) << "no system 3";
    EXPECT_TRUE(Notes(0).empty());
}

}  // namespace
}  // namespace lyr::test
