/*
 * Checks how a tempo mark turns its beat unit and beats per minute into ticks, fractions and
 * quarters per minute, and back. The unit tests need no score: they attach the handle to a 20-byte
 * array and initialise it before setting fields. The last test inserts a mark into a staff, finds
 * it by page point and pastes its image, with a recording layout standing in to show what was
 * placed.
 */
#include <gtest/gtest.h>

#include <array>

#include "model/elements/TaggedElements.h"
#include "tests/model/support/HandleFixture.h"
#include "tests/model/support/RecordingElementLayout.h"

namespace lyr {
namespace {

using namespace layout;

// One augmentation dot in a beat unit code. Dots are counted above the low byte, which holds the
// note value, so 2 * kDot means two dots.
constexpr int kDot = 0x100;

TEST(TempoMarkUnits, TicksAndFractionsOfBeatUnits) {
    struct Case {
        int code;
        int ticks;
        int numerator, denominator;
    } const cases[] = {
        {4, 0x4000, 1, 4},
        {0, 0x4000, 1, 4},  // none: a quarter
        {4 | kDot, 0x6000, 3, 8},
        {4 | 2 * kDot, 0x7000, 7, 16},
        {3, 0x8000, 1, 2},
        {2, 0x10000, 1, 1},
        {1, 0x20000, 2, 1},
        {5, 0x2000, 1, 8},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TicksOfBeatUnit(c.code), c.ticks) << "code " << c.code;
        std::array<std::uint8_t, 20> record{};
        CTempoMarkElement mark;
        // The handle works directly on the array, so fields set in the array are what the mark
        // reads.
        mark.UseExternalRecord(record.data());
        mark.InitRecord(tag::kTemk, 20);
        SetField(record, rec::temk::kBeatUnit, c.code);
        int numerator = 0, denominator = 0;
        ASSERT_TRUE(mark.GetBeatFraction(&numerator, &denominator));
        EXPECT_EQ(numerator, c.numerator) << "code " << c.code;
        EXPECT_EQ(denominator, c.denominator) << "code " << c.code;
    }
    // 60 dotted quarters last as long as 90 quarters, since 60 * 0x6000 / 0x4000 = 90.
    EXPECT_EQ(QuarterBpm(60, 4 | kDot), 90);
    EXPECT_EQ(QuarterBpm(60, 3), 120);
}

TEST(TempoMarkUnits, BeatsPerMinuteRoundTrip) {
    std::array<std::uint8_t, 20> record{};
    CTempoMarkElement mark;
    // No record is attached yet, which is told apart from a record with nothing stored.
    EXPECT_EQ(mark.GetBpm(), -1);
    mark.UseExternalRecord(record.data());
    mark.InitRecord(tag::kTemk, 20);
    EXPECT_EQ(mark.GetBpm(), 120) << "nothing stored: 120 quarters";
    SetField(record, rec::temk::kBeatUnit, 4 | kDot);
    SetField(record, rec::temk::kBeatsPerMinute, 60);
    EXPECT_EQ(mark.GetBpm(), 90);

    // SetBeat takes quarters per minute and returns the count in the given unit: 90 quarters are
    // 60 dotted quarters.
    EXPECT_EQ(mark.SetBeat(90, 4 | kDot), 60);
    EXPECT_EQ(mark.GetBpm(), 90);
    // The sign is dropped: 120 quarters become 60 half notes.
    EXPECT_EQ(mark.SetBeat(-120, 3), 60);
    EXPECT_EQ(mark.GetBpm(), 120);
    EXPECT_EQ(mark.SetBeat(100, 2 * kDot), 100) << "no note value: a quarter without dots";
    EXPECT_EQ(GetField(record, rec::temk::kBeatUnit), 4);
}

using TempoMarkTest = test::OneStaffFixture;

TEST_F(TempoMarkTest, InsertedAndPastedMarks) {
    const int top = StaffRect().top;
    CTempoMarkElement mark(score.get(), 0, -1);
    const int offset = mark.Insert(RECT{kLeft + 100, top - 40, kLeft + 180, top - 10}, 0, -5);
    ASSERT_GE(offset, 0);
    // Called with 0 and -5, Insert stores a quarter at 120, the same tempo that an empty record
    // reads as.
    EXPECT_EQ(Field(offset, rec::temk::kBeatUnit), 4);
    EXPECT_EQ(Field(offset, rec::temk::kBeatsPerMinute), 120);
    EXPECT_EQ(mark.FindAtPoint(kLeft + 100, top - 40), offset) << "the box's corner, a page point";
    EXPECT_EQ(mark.FindAtPoint(100, top - 40), -1) << "staff x 0 lies left of it";

    test::RecordingElementLayout layoutFake;
    ScopedHook<ElementLayoutHooks> placed(ElementLayoutSlot(), &layoutFake);
    std::array<std::uint8_t, 20> image{};
    std::copy_n(Record(offset).begin(), 20, image.begin());
    int pasted = -1;
    CTempoMarkElement target(score.get(), 0, -1);
    EXPECT_EQ(target.PasteRecordImage(image.data(), image.size(), &pasted), 20);
    ASSERT_EQ(layoutFake.tempoMarks.size(), 1u);
    EXPECT_EQ(layoutFake.tempoMarks[0].offset, pasted);
    // Staff x, with kLeft already taken off the page position.
    EXPECT_EQ(layoutFake.tempoMarks[0].x, 100);
    EXPECT_TRUE(layoutFake.tempoMarks[0].flagA) << "the left edge kept";
}

}  // namespace
}  // namespace lyr
