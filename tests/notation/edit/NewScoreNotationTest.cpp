// The barlines and time signature a new score starts with; on the editing
// fixture's systems.

#include <gtest/gtest.h>

#include "notation/edit/operations/NewScoreNotation.h"
#include "notation/edit/records/RowRecords.h"
#include "notation/layout/StaffGeometry.h"
#include "tests/notation/support/EditingFixture.h"

namespace lyr::test {
namespace {

using NewScoreNotationTest = EditingFixture;

// Puts the start-up notation of a new score on systems that already hold notes and barlines, then
// checks each staff of both systems. Barlines go on every staff, the time signature only in the
// first system.
TEST_F(NewScoreNotationTest, EveryStaffGetsEndBarlinesAndTheFirstSystemCommonTime) {
    // The staves have barlines of their own, so the test compares counts before and after.
    std::array<std::array<int, 2>, 2> before{};
    for (int system : {0, 1}) {
        for (int staff : {0, 1}) before[system][staff] = static_cast<int>(AllOf(system, staff, tag::kBarl).size());
    }
    EXPECT_EQ(AddEndBarlinesToPart(*score), 1);
    EXPECT_EQ(InsertDefaultTimeSignature(*score), 1);
    for (int system : {0, 1}) {
        for (int staff : {0, 1}) {
            const std::vector<int> barlines = AllOf(system, staff, tag::kBarl);
            EXPECT_GT(static_cast<int>(barlines.size()), before[system][staff]) << system << " " << staff;
            OnStaff(system, staff);
            EXPECT_LE(BoxRect(RowRecord(*score, 0, barlines.front())).left, 10) << "one at the staff's start";
            // Comparing two truth values checks both sides: a signature in system 0 and none in
            // system 1.
            EXPECT_EQ(At(system, staff, tag::kTmsg) >= 0, system == 0) << system << " " << staff;
        }
    }
    OnStaff(0, 0);
    const std::uint8_t* time = RecordAt(At(0, 0, tag::kTmsg));
    EXPECT_EQ(time[18], 0) << "common time";
    EXPECT_EQ(time[19], 4);
}

TEST_F(NewScoreNotationTest, EverySystemTakesTheClefsOfTheStaffTemplate) {
    // The fixture's staves start with clefs of their own: take them away.
    for (int system : {0, 1}) {
        for (int staff : {0, 1}) {
            // Each deletion can shift the records behind it, so the next clef is looked up afresh
            // until none is left and the result is negative.
            for (int clef; (clef = At(system, staff, tag::kClef)) >= 0;) {
                OnStaff(system, staff);
                // The deletion works on the row's current record, so the clef is made current
                // first.
                CursorRow(data, 0).SetCurrentRecord(clef);
                EmfDeleteRecordBytes(data, 0, TypeSize(kTypeClef));
            }
        }
    }
    EXPECT_EQ(ApplyToPartSystems(*score, 1), 1);  // treble over bass
    for (int system : {0, 1}) {
        for (int staff : {0, 1}) {
            OnStaff(system, staff);
            const int clef = At(system, staff, tag::kClef);
            ASSERT_GE(clef, 0) << system << " " << staff;
            // The mask leaves only the clef's kind: 1 on the upper staff and 2 on the lower, the
            // same in each system.
            EXPECT_EQ(RecordAt(clef)[16] & rec::clef::kKindMask, staff == 0 ? 1 : 2) << system << " " << staff;
        }
    }
}

}  // namespace
}  // namespace lyr::test
