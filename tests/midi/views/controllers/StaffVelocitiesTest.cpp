// A staff's chord velocities as a curve and an edited curve written back.

#include <gtest/gtest.h>

#include <vector>

#include "midi/views/controllers/StaffVelocities.h"
#include "store/records/RecordLayouts.h"
#include "tests/store/records/StaffStreamFixture.h"

namespace lyr {
namespace {

TEST(SpreadVelocityTest, AChordMovesTogetherAndANoteThatWouldLeaveTheRangeIsPinnedAtItsEnd) {
    struct Case {
        std::vector<int> velocities;
        int target;
        std::vector<int> moved;
    };
    const Case cases[] = {
        {{100, 110, 120}, 115, {105, 115, 125}},
        {{120, 126}, 127, {127, 127}},  // the 126 pinned at 127, the other aims for 127 too
        // The 2 pinned at 0, the others aim for (15 + 1) / 2 = 8: the 10 is
        // pinned too, and the last note takes what is left, 16.
        {{2, 10, 30}, 5, {0, 0, 16}},
        {{64}, 200, {127}},
        {{64}, 30, {30}},
    };
    for (const Case& c : cases) EXPECT_EQ(SpreadVelocity(c.velocities, c.target), c.moved) << c.target;
}

class StaffVelocitiesTest : public test::StaffStreamFixture {
protected:
    // A stem at x with notes of these velocities (both bytes alike).
    void AppendStem(int x, std::vector<int> velocities) {
        Append(kTypeStem, x, x + 10);
        for (const int velocity : velocities) {
            const int note = Append(kTypeNote);
            SetField(Record(note), rec::note::kVelocity, velocity);
            SetField(Record(note), rec::note::kVelocity2, velocity - 10);
        }
    }
    // Every note's two velocity bytes, in stream order.
    std::vector<std::pair<int, int>> NoteBytes() {
        std::vector<std::pair<int, int>> bytes;
        for (const VelocityGroup& group : ReadVelocityGroups(data, 0)) {
            for (const int note : group.notes) {
                bytes.emplace_back(GetField(Record(note), rec::note::kVelocity),
                                   GetField(Record(note), rec::note::kVelocity2));
            }
        }
        return bytes;
    }
};

TEST_F(StaffVelocitiesTest, StemsAtOneXMakeOnePointHoldingTheMeanOfAllTheirNotes) {
    Append(kTypeVrte, 100, 120);
    AppendStem(100, {60, 70});
    AppendStem(100, {91});  // a second voice at the same x
    Append(kTypeVrte, 300, 320);
    AppendStem(300, {100, 110, 120});
    CGrCtCurve curve;
    curve.SetRanges(0, 2000, 0, 127);
    curve.Put(5, 5, 0);
    ReadStaffVelocities(data, 0, curve);
    ASSERT_EQ(curve.Count(), 2);
    EXPECT_EQ(curve.PointAt(0)->m_dX, 100.0);
    EXPECT_EQ(curve.PointAt(0)->m_nValue, 74);  // (221 + 1) / 3
    EXPECT_EQ(curve.PointAt(1)->m_dX, 300.0);
    EXPECT_EQ(curve.PointAt(1)->m_nValue, 110);
    EXPECT_FALSE(curve.m_bModified);
}

TEST_F(StaffVelocitiesTest, AChordDrawnToANewValueMovesBothVelocityBytesOfItsNotes) {
    Append(kTypeVrte, 100, 120);
    AppendStem(100, {64});
    Append(kTypeVrte, 300, 320);
    AppendStem(300, {100, 110, 120});
    CGrCtCurve curve;
    curve.SetRanges(0, 2000, 0, 127);
    ReadStaffVelocities(data, 0, curve);
    curve.Put(300, 115, kPointEdited);
    EXPECT_TRUE(WriteStaffVelocities(data, 0, curve));
    const std::vector<std::pair<int, int>> expected = {{64, 54}, {105, 95}, {115, 105}, {125, 115}};
    EXPECT_EQ(NoteBytes(), expected);
    // Written again: nothing left to change.
    EXPECT_FALSE(WriteStaffVelocities(data, 0, curve));
}

}  // namespace
}  // namespace lyr
