// What the tempo curve reads of a real staff stream.

#include <gtest/gtest.h>

#include "midi/views/controllers/TempoBuffer.h"
#include "midi/views/controllers/TempoStaff.h"
#include "store/cursor/ScoreCursor.h"
#include "store/records/RecordLayouts.h"
#include "tests/store/records/StaffStreamFixture.h"

namespace lyr {
namespace {

// Builds a staff record by record and checks what the tempo curve makes of it. The helpers append
// barlines and chords with their times; ReadTempoStaff turns the stream into a staff description,
// from which StaffBarRange takes the measure numbers and TempoBuffer its points. The search
// fixture grows the score to several systems, pages and parts and checks where a staff without
// barlines gets its numbers. The edit row has to stand on the intended staff before records are
// appended for it.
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

// The opening chord lies before barline 5, so the range starts at 5 - 1 = 4. The closing barline
// is stored as -6 and still gives 6: its sign does not show in the range.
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
    // The end record finds its start through id 77. The values work as percentages of the tempo in
    // force: 100 and 50 on a default of 120 make a ramp from 120 towards 60. 100 + 400 = 500 is
    // the middle of the second chord's box, so the ramp ends at that chord's time, 192, where the
    // last point brings 120 back.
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

// Part 0: page 0 with three systems, page 1 with one; part 1: one page of
// two systems. One staff each.
class TempoStaffSearchTest : public TempoStaffTest {
protected:
    void SetUp() override {
        TempoStaffTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it is checked
        // before more is built.
        if (HasFatalFailure()) return;
        ASSERT_EQ(SeekTo(0, 0, 0, 0, 0), layout::kDepthStaff);
        for (int system = 1; system < 3; ++system) AddSystem();
        ASSERT_EQ(EmfInsertPage(header, data, kSeekNext), 1);
        AddSystem();
        AddPart("Oboe", 1, {1, 1});
    }
    void AddSystem() {
        ASSERT_EQ(EmfInsertSystem(header, data, kSeekNext, CShortRect{50, 100, 2400, 350}), 1);
        ASSERT_EQ(EmfInsertStaff(data, kSeekNext, CShortRect{50, 100, 2400, 140}), 1);
    }
    void OnStaff(int part, int page, int system) { ASSERT_EQ(SeekTo(0, part, page, system, 0), layout::kDepthStaff); }
    // One byte to a level: part 1, page 0, system 1 gives 0x01000100. The low byte stays 0.
    static std::uint32_t Packed(int part, int page, int system) {
        return static_cast<std::uint32_t>(part << 24 | page << 16 | system << 8);
    }
};

TEST_F(TempoStaffSearchTest, AStaffWithoutBarlinesGoesOnFromTheLastBarlineOfAnEarlierSystem) {
    OnStaff(0, 0, 0);
    AppendBarline(0, 1, 384);
    AppendBarline(800, 2, 384);
    AppendBarline(1600, 3, 384);
    OnStaff(0, 0, 1);
    AppendChord(100, 120);
    OnStaff(0, 1, 0);
    AppendChord(100, 120);
    // Parks the scratch row on a known system, so that the loop can tell whether SetStaffAt puts
    // it back after its search.
    ASSERT_EQ(SeekTo(kScratchRow, 0, 0, 2, 0), layout::kDepthStaff);

    struct Case {
        int part, page, system;
        int first, last;
    };
    // Each system stepped back adds one to the last barline found, 3: three systems back starts at
    // 3 + 3 = 6 and ends one later, at 7. With no barline to find, the range is 1 to 2.
    const Case cases[] = {
        {0, 0, 0, 1, 3},  // its own barlines
        {0, 0, 1, 4, 5},  // one system back
        {0, 0, 2, 5, 6},  // two back, past an empty system
        {0, 1, 0, 6, 7},  // across the page break
        {1, 0, 1, 1, 2},  // no barline before it in its own score part
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.part << "/" << c.page << "/" << c.system);
        TempoBuffer buffer;
        buffer.SetData(data, 0);
        buffer.SetStaffAt(Packed(c.part, c.page, c.system));
        EXPECT_EQ(buffer.FirstBarLine(), c.first);
        EXPECT_EQ(buffer.LastBarLine(), c.last);
        EXPECT_EQ(EmfCurPart(data, kScratchRow), 0);
        EXPECT_EQ(EmfCurSystem(data, kScratchRow), 2) << "the scratch row is put back";
    }

    TempoBuffer buffer;
    buffer.SetData(data, 0);
    buffer.SetStaffAt(Packed(0, 1, 5));  // no such system
    EXPECT_EQ(buffer.FirstBarLine(), -1);
}

}  // namespace
}  // namespace lyr
