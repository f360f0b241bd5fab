/*
 * These tests insert, find, change and delete single records on a staff, addressed by an x
 * position or by a packed point. Each one places records with the fixture's helpers, calls the
 * store, and compares the returned offset with the record's fields or the cursor. The playback
 * fake supplies dynamic and tempo values and shows which render call followed an edit. Offsets
 * move when a record in front is inserted or deleted, so their order matters in these tests.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "store/blocks/PageScale.h"
#include "store/edits/RecordsAtPoint.h"
#include "store/edits/RecordsAtX.h"
#include "tests/store/edits/SystemFixture.h"

namespace lyr::test {
namespace {

using namespace layout;

class RecordsAtPointTest : public SystemFixture {
protected:
    void SetUp() override {
        SystemFixture::SetUp();
        if (HasFatalFailure()) return;
        // One system with one staff, which the tests then fill.
        Build({1});
    }
    // Packs a record offset where a point would otherwise go: the offset in the high 16 bits,
    // 0xFFFF in the low ones. Offset 18 becomes 0x0012FFFF. The shift is done unsigned so that a
    // large offset does not run into the sign bit.
    std::int32_t ByOffset(int offset) const {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(offset) << 16 | 0xFFFFu);
    }
};

TEST_F(RecordsAtPointTest, NewRecordAtXGoesInFrontOfTheElementAtThatPosition) {
    const int clef = PutClef(4);
    const int chord = PutChord(100, 120);
    const int made = EmfNewRecordAtX(data, 0, 100, TypeSize(kTypeDyns), kTypeDyns);
    EXPECT_EQ(made, chord) << "before the chord at the same position";
    // The new box reaches one snap distance to either side of x and over the full staff height, so
    // its anchor, counted from the left edge, equals the snap distance.
    const int snap = SnapDistance();
    EXPECT_EQ(Box(made), (CShortRect{static_cast<std::int16_t>(100 - snap), 0, static_cast<std::int16_t>(100 + snap),
                                     kHeight}));
    EXPECT_EQ(Field(made, rec::hdr::kAnchor), snap);
    EXPECT_EQ(Current(), made);
    EXPECT_EQ(EmfNewRecordAtX(data, 0, kSend + snap + 1, TypeSize(kTypeDyns), kTypeDyns), -1) << "past the system end";
    EXPECT_EQ(EmfNewRecordAtX(data, 0, -500, TypeSize(kTypeDyns), kTypeDyns), -1) << "before the system begin";
    // The last x still accepted is one snap distance past the system end; one more, as above, is
    // refused.
    EXPECT_NE(EmfNewRecordAtX(data, 0, kSend + snap, TypeSize(kTypeDyns), kTypeDyns), -1);
    EXPECT_EQ(clef, 18);
}

TEST_F(RecordsAtPointTest, HitsTakeTheLeftAndTopEdgesButNotTheRightAndBottom) {
    const int dynamic = Put(kTypeDyns, 200, 220);
    // The box runs from 200 to 220 with the right edge left out, so 219 hits and 220 misses. Top
    // and bottom follow the same rule.
    const std::pair<std::int32_t, bool> cases[] = {
        {PackStaffPoint(kLeft + 200, Middle()), true},
        {PackStaffPoint(kLeft + 219, Middle()), true},
        {PackStaffPoint(kLeft + 220, Middle()), false},
        {PackStaffPoint(kLeft + 210, StaffRect().top), true},
        {PackStaffPoint(kLeft + 210, StaffRect().bottom), false},
    };
    for (const auto& [point, hit] : cases) {
        EXPECT_EQ(EmfFindRecordOfTypeAtPoint(data, kTypeDyns, point) != nullptr, hit);
        if (hit) {
            EXPECT_EQ(Current(), dynamic);
        }
    }
    EXPECT_EQ(EmfFindRecordOfTypeAtPoint(data, kTypeTemp, At(210)), nullptr) << "of another type";
}

TEST_F(RecordsAtPointTest, DynamicsAndTemposTakeTheirValuesFromPlayback) {
    RecordingMidi& midi = Hooks().midi;
    const int dynamic = EmfInsertDynamic(data, At(300), 5);
    ASSERT_NE(dynamic, kFailed);
    EXPECT_EQ(Field(dynamic, rec::dyns::kKind), 5);
    // The fake answers ten times the level, so 5 gives 50 and, after the change below, 8 gives 80.
    // Tempos get 100 plus the code.
    EXPECT_EQ(Field(dynamic, rec::dyns::kVelocity), 50);
    EXPECT_EQ(EmfSetDynamicAtPoint(data, At(300), 8), dynamic);
    EXPECT_EQ(Field(dynamic, rec::dyns::kVelocity), 80);

    const int tempo = EmfInsertTempo(data, At(500), 3);
    ASSERT_NE(tempo, kFailed);
    EXPECT_EQ(Field(tempo, rec::temp::kValue), 103);
    EXPECT_EQ(EmfSetTempoAtPoint(data, At(500), 7), tempo);
    EXPECT_EQ(Field(tempo, rec::temp::kValue), 107);
    EXPECT_EQ(EmfSetTempoAtPoint(data, At(700), 7), kFailed);
    // One render for each insert and each successful change, starting at the record itself. The
    // failed change at 700 adds none.
    EXPECT_EQ(midi.renderedFrom, (std::vector<int>{dynamic, dynamic, tempo, tempo}));

    EXPECT_EQ(EmfDeleteDynamicAtPoint(data, At(300)), dynamic);
    EXPECT_EQ(midi.renderedFrom.back(), -dynamic) << "from the deleted record's place";
    EXPECT_EQ(EmfDeleteTempoAtPoint(data, At(300)), kFailed);
    // The tempo stood behind the deleted dynamic and has moved forward, so its offset is read
    // again.
    const int left = OffsetsOf(kTypeTemp).at(0);
    EXPECT_EQ(EmfDeleteRecordOfTypeAtPoint(data, kTypeDyns, ByOffset(left)), kFailed) << "a record of another type";
    EXPECT_EQ(EmfDeleteRecordOfTypeAtPoint(data, kTypeTemp, ByOffset(left)), left);
    EXPECT_TRUE(OffsetsOf(kTypeTemp).empty());
}

TEST_F(RecordsAtPointTest, RepeatLastMeasureNeedsAnEmptyMeasureAndRendersTheWholeStaff) {
    PutChord(100, 120);
    PutBarline(500);
    PutBarline(1000);
    RecordingMidi& midi = Hooks().midi;
    EXPECT_EQ(EmfInsertRepeatSign(data, At(300), kRepeatLastMeasure), kFailed) << "the measure holds a chord";
    const int sign = EmfInsertRepeatSign(data, At(700), kRepeatLastMeasure);
    ASSERT_NE(sign, kFailed);
    EXPECT_EQ(EmfInsertRepeatSign(data, At(800), kRepeatLastMeasure), kFailed) << "one is there already";
    EXPECT_NE(EmfInsertRepeatSign(data, At(800), 5), kFailed) << "other signs may join it";
    // Only the two accepted signs caused a render; the change and the deletion below bring the
    // count to 4.
    EXPECT_EQ(midi.renderedStaves.size(), 2u);
    EXPECT_TRUE(midi.renderedFrom.empty());
    EXPECT_EQ(EmfSetRepeatSignAtPoint(data, At(700), 6), sign);
    EXPECT_EQ(EmfDeleteRepeatSignAtPoint(data, At(700)), sign);
    EXPECT_EQ(midi.renderedStaves.size(), 4u);
}

TEST_F(RecordsAtPointTest, MeasureAround) {
    const int first = PutBarline(500);
    const int second = PutBarline(1000);
    // The result holds the offset of the measure's end in the high 16 bits and of its start in the
    // low ones. Before the first barline the start is 0, the staff's begin record; behind the last
    // one the end is the "send". An x exactly on a barline belongs to the measure that starts
    // there.
    const std::pair<int, std::int32_t> cases[] = {
        {100, first << 16},
        {500, (second << 16) | first},
        {999, (second << 16) | first},
        {1200, (Send() << 16) | second},
    };
    for (const auto& [x, expected] : cases) EXPECT_EQ(EmfMeasureAround(data, 0, x), expected) << x;
}

}  // namespace
}  // namespace lyr::test
