// Records scaled by the type rules when their staff's height changes by 1.5.

#include "store/spacing/RecordScaling.h"

#include <gtest/gtest.h>

#include <vector>

#include "store/blocks/BlockFields.h"
#include "store/blocks/BlockLayouts.h"
#include "store/records/RecordLayouts.h"
#include "store/records/Rect16.h"
#include "store/records/StaffStream.h"

namespace lyr::test {
namespace {

using namespace layout;

// A record of `type` with its box, as the stream would hold it.
std::vector<std::uint8_t> MakeRecord(int type, CShortRect box, int anchor = 0) {
    // Zero-filled to the type's full length, so a field that a test leaves alone starts at 0. For
    // a type without a box, the box and anchor arguments are silently dropped.
    std::vector<std::uint8_t> record(static_cast<std::size_t>(TypeSize(type)), 0);
    EmfStampRecord(record.data(), type);
    if (TypeHasBox(type)) {
        WriteRect16(record, rec::hdr::kBoxOffset, box);
        SetField(record, rec::hdr::kAnchor, anchor);
    }
    return record;
}

// A staff block header 1,000 wide.
std::vector<std::uint8_t> StaffHeader() {
    // The block ends where the stream would begin, so it holds no records. Its width is 1050 - 50
    // = 1000, and record positions count from the staff's left edge, so the barline limit below is
    // 1000 and not 1050.
    std::vector<std::uint8_t> block(staff::kStream, 0);
    WriteRect16(block, staff::kRect, {50, 100, 1050, 140});
    return block;
}

CShortRect BoxOf(const std::vector<std::uint8_t>& record) { return ReadRect16(record, rec::hdr::kBoxOffset); }

TEST(RecordScalingTest, EachTypeScalesByItsOwnRule) {
    const std::vector<std::uint8_t> staff = StaffHeader();
    struct Case {
        int type;
        CShortRect box, scaled;
    };
    // Odd sizes expose the rounding, which drops the fraction toward zero: the clef's top goes
    // from -7.5 to -7, and the width of 11 in the second row becomes 16, not 16.5. The left edge
    // holds in every row.
    const Case cases[] = {
        {kTypeClef, {10, -5, 30, 41}, {10, -7, 40, 61}},    // top, bottom, and the right edge with the width
        {kTypeVrte, {100, 0, 111, 40}, {100, 0, 116, 60}},
        {kTypeBeam, {100, 3, 200, 41}, {100, 4, 200, 61}},  // any other up to "rep-": top and bottom
        {kTypeSbeg, {-9, 0, -8, 40}, {-9, 0, -8, 40}},      // unchanged
        {kTypeAll8, {100, -30, 300, -10}, {100, -30, 300, -10}},
        {kTypeText, {100, -30, 300, -10}, {100, -30, 300, -10}},  // beyond "rep-"
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> record = MakeRecord(c.type, c.box);
        EmfScaleRecordToStaff(staff, record, {}, 1.5);
        EXPECT_EQ(BoxOf(record), c.scaled) << "type " << c.type;
    }
}

TEST(RecordScalingTest, ABarlineScalesAroundItsPositionAndStaysOnTheStaff) {
    const std::vector<std::uint8_t> staff = StaffHeader();
    std::vector<std::uint8_t> barline = MakeRecord(kTypeBarl, {500, 0, 510, 40}, 4);
    EmfScaleRecordToStaff(staff, barline, {}, 1.5);
    // Left 500 + 4 x (1 - 1.5) = 498, right 500 + 4 + 6 x 1.5 = 513, anchor 6: the position stays 504.
    EXPECT_EQ(BoxOf(barline), (CShortRect{498, 0, 513, 60}));
    EXPECT_EQ(GetField(barline, rec::hdr::kAnchor), 6);

    // The position starts at 998 + 4 = 1002, beyond the staff's width, and must come back to
    // exactly 1000. Only the sum is checked, not how left edge and anchor share the shift.
    std::vector<std::uint8_t> atEnd = MakeRecord(kTypeBarl, {998, 0, 1002, 40}, 4);
    EmfScaleRecordToStaff(staff, atEnd, {}, 1.5);
    EXPECT_EQ(BoxOf(atEnd).left + GetField(atEnd, rec::hdr::kAnchor), 1000) << "not past the staff's end";
}

TEST(RecordScalingTest, AStemFollowsItsChordAndNotesTiesAndSlursScaleTheirOwnValues) {
    const std::vector<std::uint8_t> staff = StaffHeader();
    std::vector<std::uint8_t> chord = MakeRecord(kTypeVrte, {100, 0, 130, 40});
    // The chord is scaled before its stem, because the stem is placed against the chord's new box.
    EmfScaleRecordToStaff(staff, chord, {}, 1.5);  // 100..145
    std::vector<std::uint8_t> stem = MakeRecord(kTypeStem, {110, -20, 130, 40});
    EmfScaleRecordToStaff(staff, stem, chord, 1.5);
    // Grows to 110..140, moves right by 0.5 x 10 to 115..145, stays within the chord.
    EXPECT_EQ(BoxOf(stem), (CShortRect{115, -30, 145, 60}));
    // Width 20 grows to 30, giving 120..150; the shift of 0.5 x 20 makes that 130..160, which is
    // 15 past the chord's edge.
    std::vector<std::uint8_t> wide = MakeRecord(kTypeStem, {120, 0, 140, 40});
    EmfScaleRecordToStaff(staff, wide, chord, 1.5);
    EXPECT_EQ(BoxOf(wide).right, 145) << "moved back left to the chord's right edge";

    std::vector<std::uint8_t> note = MakeRecord(kTypeNote, {});
    SetField(note, rec::note::kScaledValue, 12);
    EmfScaleRecordToStaff(staff, note, chord, 1.5);
    EXPECT_EQ(GetField(note, rec::note::kScaledValue), 12) << "without an accidental";
    // The first call left the value at 12, so the same record serves again: 12 x 1.5 = 18.
    SetField(note, rec::note::kAccidental, rec::note::kSharp);
    EmfScaleRecordToStaff(staff, note, chord, 1.5);
    EXPECT_EQ(GetField(note, rec::note::kScaledValue), 18);

    for (int type : {kTypeTieb, kTypeSluEnd}) {
        std::vector<std::uint8_t> curve = MakeRecord(type, {100, -10, 200, 10});
        for (int i = 0; i < rec::curve::kPointCount; ++i) {
            // Point 0 has y = -7, which scales to -10.5 and is cut to -10; point 3 has y = -7 + 15
            // = 8, which gives 12. The x values do not scale.
            SetField(curve, CurvePointX(i), 100 + i);
            SetField(curve, CurvePointY(i), -7 + 5 * i);
        }
        EmfScaleRecordToStaff(staff, curve, {}, 1.5);
        EXPECT_EQ(BoxOf(curve), (CShortRect{100, -15, 200, 15}));
        EXPECT_EQ(GetField(curve, CurvePointY(0)), -10);  // truncated toward zero
        EXPECT_EQ(GetField(curve, CurvePointY(3)), 12);
        EXPECT_EQ(GetField(curve, CurvePointX(3)), 103);
    }
}

}  // namespace
}  // namespace lyr::test
