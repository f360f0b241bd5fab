// The shared editing fixture holds what its description promises.

#include <gtest/gtest.h>

#include "tests/notation/support/EditingFixture.h"

namespace lyr::test {
namespace {

using EditingFixtureTest = EditingFixture;

// Checks the score that the editing tests start from, so that a wrong starting state shows up here
// and not as a puzzling result in another test. Records are counted by tag on the staves of both
// systems, then the flags, the block marks and a few positions are checked. Nothing is edited.
TEST_F(EditingFixtureTest, HoldsTheNotesTiesSlurBeamAndCrescendoItDescribes) {
    EXPECT_EQ(AllOf(0, 0, tag::kVrte).size(), 5u);
    EXPECT_EQ(AllOf(0, 1, tag::kVrte).size(), 3u);
    EXPECT_EQ(AllOf(0, 1, tag::kStem).size(), 4u) << "F has two stems";
    EXPECT_EQ(AllOf(1, 0, tag::kVrte).size(), 2u);
    EXPECT_EQ(AllOf(1, 1, tag::kVrte).size(), 2u);
    // Two ties begin on this staff but a single end mark stands here; the other is on system 1, so
    // one tie crosses the system break.
    EXPECT_EQ(AllOf(0, 0, tag::kTieb).size(), 2u);
    EXPECT_EQ(AllOf(0, 0, tag::kTieEnd).size(), 1u);
    EXPECT_EQ(AllOf(1, 0, tag::kTieEnd).size(), 1u);
    EXPECT_EQ(AllOf(0, 0, tag::kSlur).size(), 1u);
    EXPECT_EQ(AllOf(0, 0, tag::kSluEnd).size(), 1u);
    EXPECT_EQ(AllOf(0, 0, tag::kBeam).size(), 1u);
    EXPECT_EQ(AllOf(0, 0, tag::kBeaMember).size(), 1u);
    EXPECT_EQ(AllOf(0, 0, tag::kCres).size(), 1u);
    EXPECT_EQ(AllOf(0, 0, tag::kCreEnd).size(), 1u);
    for (int system = 0; system < 2; ++system) {
        for (int staff = 0; staff < 2; ++staff) EXPECT_EQ(AllOf(system, staff, tag::kBarl).size(), 2u);
    }
    // Tests that compare the full list of hidden records rely on starting with none.
    EXPECT_TRUE(RecordsWithFlag(rec::hdr::kRecordSelected).empty());
    EXPECT_TRUE(RecordsWithFlag(rec::hdr::kRecordHidden).empty());
    EXPECT_EQ(BlockMarks(), 0);
    EXPECT_NE(EditStateOf(*score), nullptr) << "the editor's part of the score object";
    // The tie starts right behind A's note, and every chord has a box.
    EXPECT_EQ(At(0, 0, tag::kTieb), At(0, 0, tag::kNote, 0) + 18);
    for (int chord : AllOf(0, 0, tag::kVrte)) {
        const CShortRect box = RecordBox(RecordSpanOf(RecordAt(chord)));
        EXPECT_LT(box.left, box.right) << chord;
    }
}

}  // namespace
}  // namespace lyr::test
