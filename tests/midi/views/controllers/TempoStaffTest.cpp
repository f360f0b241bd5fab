// What the tempo curve reads of a real staff stream.

#include <gtest/gtest.h>

#include "midi/views/controllers/TempoBuffer.h"
#include "midi/views/controllers/TempoStaff.h"
#include "store/records/RecordLayouts.h"
#include "tests/store/records/StaffStreamFixture.h"

namespace lyr {
namespace {

class TempoStaffTest : public test::StaffStreamFixture {
protected:
    int AppendBarline(int x, int measure, std::uint32_t length) {
        const int at = Append(kTypeBarl, x, x + 10);
        SetField(Record(at), rec::barl::kMeasure, measure);
        SetField(Record(at), rec::U32(rec::barl::kTransientOffset), static_cast<std::int32_t>(length));
        return at;
    }
    void SetChordTime(int at, std::uint32_t time) { SetField(Record(at), rec::vrte::kTime, static_cast<std::int32_t>(time)); }
};

TEST_F(TempoStaffTest, AStaffOpeningWithAChordStartsAMeasureBeforeItsFirstBarline) {
    AppendChord(100, 120);
    AppendBarline(400, 5, 384);
    SetChordTime(AppendChord(500, 520), 0);
    AppendBarline(800, -6, 384);
    const TempoStaff staff = ReadTempoStaff(data, 0);
    const TempoBarRange range = StaffBarRange(staff);
    EXPECT_EQ(range.first, 4);
    EXPECT_EQ(range.last, 6);
    EXPECT_FALSE(range.hasSpans);
    EXPECT_EQ(staff.width, 2350);
}

TEST_F(TempoStaffTest, ARitardandoOnTheStaffBecomesItsRamp) {
    AppendBarline(0, 1, 384);
    SetChordTime(AppendChord(95, 105), 0);
    const int start = Append(kTypeRitt, 100, 140);
    SetField(Record(start), rec::line::kGroupId, 77);
    SetField(Record(start), rec::line::kStartValue, 100);
    SetChordTime(AppendChord(495, 505), 192);
    const int end = Append(kTypeRitEnd);
    SetField(Record(end), rec::lineEnd::kStartId, 77);
    SetField(Record(end), rec::lineEnd::kDistance, 400);
    SetField(Record(end), rec::lineEnd::kEndValue, 50);
    AppendBarline(895, 2, 384);

    const TempoStaff staff = ReadTempoStaff(data, 0);
    EXPECT_TRUE(StaffBarRange(staff).hasSpans);
    TempoBuffer buffer;
    buffer.SetDefaultValue(120);
    buffer.DeriveStaff(staff, 0, -1, -1);
    std::vector<int> values;
    for (const GrCtTempoPoint& point : buffer.Points()) values.push_back(point.nValue);
    EXPECT_EQ(values, (std::vector<int>{120, 114, 108, 101, 94, 88, 81, 74, 68, 61, 120}));
    EXPECT_EQ(buffer.Points().back().dX, 192u);

    // Loading with derivation walks every staff of the score the same way.
    TempoBuffer loaded;
    loaded.SetData(data, 1);
    EXPECT_EQ(loaded.Points(), buffer.Points());
    EXPECT_EQ(EmfCurStaff(data, 0), 0) << "the edit row stays where it was";
}

}  // namespace
}  // namespace lyr
