// The measure table: lookup, extension, truncation, repeat state and the
// tempo of a measure.

#include <gtest/gtest.h>

#include "midi/sequencer/MeasureTable.h"

namespace lyr::test {
namespace {

// Builds small measure tables by hand and reads them back by index and by tick. Tables are grown
// from a first bar, usually the 4/4 bar of 384 ticks at 192 ticks a second given here, because
// extension copies the last record and needs one to start from. A start of 2147483647 means a
// record has no place yet, and lookups by tick pass over it.
CMeasureEvent FourFourBar(std::int32_t start = 0) { return CMeasureEvent(start, 384, 192, 4, 2); }

// A bar holds the ticks from its start up to, but not including, the next start: 483 is still in
// bar 0 and 484 = 100 + 384 opens bar 1.
TEST(MeasureTableTest, FindMeasureAnswersMinusOneOutsideTheBars) {
    CMeasureTable table;
    table.SetAt(FourFourBar(100));
    table.ExtendToCount(3);  // 100, 484, 868; ends at 1252
    EXPECT_EQ(table.FindMeasure(99), -1);
    EXPECT_EQ(table.FindMeasure(100), 0);
    EXPECT_EQ(table.FindMeasure(483), 0);
    EXPECT_EQ(table.FindMeasure(484), 1);
    EXPECT_EQ(table.FindMeasure(1251), 2);
    EXPECT_EQ(table.FindMeasure(1252), -1);
    // From a later first index, an earlier tick is in none.
    EXPECT_EQ(table.FindMeasure(200, 1), -1);
    EXPECT_EQ(table.MeasureStartAt(900), 868);
    // Past the last bar there is no start to give, so the answer is the table's end, here 1252.
    EXPECT_EQ(table.MeasureStartAt(5000), table.SongEnd());
}

TEST(MeasureTableTest, ARecordNotPlacedHoldsNoTick) {
    CMeasureTable table;
    table.SetAt(FourFourBar(0));
    table.SetAt(CMeasureEvent{});  // appended, start still unset
    // The default length of 96 added to the unset start would overflow 32 bits, so the end stays
    // at the largest value.
    EXPECT_EQ(table.GetMeasureEnd(1), 2147483647);
    for (std::int32_t tick : {384, 1000000, 2147483646}) EXPECT_EQ(table.FindMeasure(tick), -1) << tick;
    EXPECT_EQ(table.FindMeasure(383), 0);
}

// Bars are appended until the last one starts at or after the tick: for 1000 the bar at 768
// already covers it, yet a fourth follows at 1152.
TEST(MeasureTableTest, ExtensionAppendsCopiesOfTheLastBar) {
    const struct {
        std::int32_t tick;
        int count;
        std::int32_t lastStart;
        std::int32_t songEnd;
    } cases[] = {{1000, 4, 1152, 1536}, {768, 3, 768, 1152}, {0, 1, 0, 384}};
    for (const auto& c : cases) {
        CMeasureTable table;
        CMeasureEvent bar = FourFourBar();
        bar.m_byFlags = CMeasureEvent::kSegno;
        table.SetAt(bar);
        EXPECT_EQ(table.ExtendToTick(c.tick), c.count) << c.tick;
        EXPECT_EQ(table.GetCount(), c.count);
        for (int i = 0; i < c.count; ++i) EXPECT_EQ(table.GetMeasureStart(i), 384 * i);
        EXPECT_EQ(table.GetMeasureStart(c.count - 1), c.lastStart);
        EXPECT_EQ(table.SongEnd(), c.songEnd);
        EXPECT_EQ(table.GetMeasure(c.count - 1).m_byFlags, CMeasureEvent::kSegno);
    }
    CMeasureTable empty;
    EXPECT_EQ(empty.ExtendToTick(1000), 0);
    EXPECT_EQ(empty.GetCount(), 0);
}

TEST(MeasureTableTest, ExtensionEndsForBarsThatCannotReachTheTick) {
    CMeasureTable silent;
    // With a length of 0 a copy would start where the last bar does, so nothing is appended and
    // the count stays 1.
    silent.SetAt(CMeasureEvent(0, 0, 192, 4, 2));
    EXPECT_EQ(silent.ExtendToTick(1000), 1);

    CMeasureTable late;
    late.SetAt(CMeasureEvent(2147483000, 384, 192, 4, 2));
    late.ExtendToTick(2147483647);
    // A second bar would start at 2147483384 and end past the 32-bit range, so the bar at
    // 2147483000 stays the last.
    EXPECT_LT(late.GetMeasureStart(late.GetCount() - 1), 2147483647 - 384);
}

TEST(MeasureTableTest, OutOfRangeIndexesGiveTheDefaultRecord) {
    CMeasureTable table;
    table.SetAt(FourFourBar());
    for (int index : {-1, 1, 1000}) {
        const CMeasureEvent record = table.GetMeasure(index);
        EXPECT_EQ(record.m_nStart, 2147483647);
        EXPECT_EQ(record.m_wLength, 96);
        EXPECT_EQ(record.m_wTimerRate, 192);
        EXPECT_EQ(record.m_byBeats, 3);
        EXPECT_EQ(record.m_wJump, CMeasureEvent::kNoJump);
        // GetMeasure can fall back on a default record, but MeasureAt hands out a pointer and
        // gives null for the same index.
        EXPECT_EQ(table.MeasureAt(index), nullptr);
    }
    EXPECT_EQ(table.GetMeasureLength(5), 96);
    EXPECT_EQ(table.GetMeasureBeats(0), 4);
    EXPECT_EQ(table.GetMeasureEnd(0), 384);
}

TEST(MeasureTableTest, SetAtTruncateAndRemoveAll) {
    CMeasureTable table;
    // Setting slot 4 of an empty table creates slots 0 to 3 as well; without an index the record
    // is appended.
    EXPECT_EQ(table.SetAt(FourFourBar(), 4), 4);
    EXPECT_EQ(table.GetCount(), 5);
    EXPECT_EQ(table.GetMeasureStart(2), 2147483647);  // the slots between are default records
    EXPECT_EQ(table.SetAt(FourFourBar(384)), 5);
    table.Truncate(2);
    EXPECT_EQ(table.GetCount(), 2);
    table.Compact();
    table.RemoveAll(false);
    EXPECT_EQ(table.GetCount(), 0);
}

TEST(MeasureTableTest, RepeatStateAndJumps) {
    CMeasureTable table;
    CMeasureEvent bar = FourFourBar();
    bar.m_byEntryCount = 3;
    bar.m_wJump = CMeasureEvent::kJumpTaken | 5;
    table.SetAt(bar);
    CMeasureEvent plain = FourFourBar(384);
    plain.m_byFlags = CMeasureEvent::kCoda;
    table.SetAt(plain);
    table.ResetRepeatState();
    EXPECT_EQ(table.GetMeasure(0).m_byEntryCount, 0);
    EXPECT_EQ(table.GetMeasure(0).m_wJump, 5);
    EXPECT_EQ(table.GetMeasure(1).m_wJump, CMeasureEvent::kNoJump);  // "none" stays none
    // One flag of the mask is enough for a match: this record has the coda but not the fine.
    EXPECT_EQ(table.FindFlagged(CMeasureEvent::kCoda | CMeasureEvent::kFine), 1);
    EXPECT_EQ(table.FindFlagged(CMeasureEvent::kSegno), -1);

    CMeasureEvent jump;
    jump.m_wJump = 2;
    EXPECT_TRUE(jump.JumpApplies(7));
    // A pass of 2 ties the jump to that pass, while the default above lets it apply on pass 7.
    jump.m_wJumpPass = 2;
    EXPECT_FALSE(jump.JumpApplies(1));
    EXPECT_TRUE(jump.JumpApplies(2));
    jump.m_wJump |= CMeasureEvent::kJumpTaken;
    EXPECT_FALSE(jump.JumpApplies(2));
}

TEST(MeasureTableTest, TempoOfABar) {
    const CMeasureEvent bar = FourFourBar();
    // The bar is a whole note of 384 / 192 = 2 seconds, so a quarter takes half a second.
    EXPECT_EQ(bar.MicrosecondsPerQuarter(), 500000u);
    EXPECT_EQ(bar.BeatsPerMinute(), 120u);
    // 6/8 in 576 ticks: a whole note of 768 ticks, twice the 4/4 bar's.
    EXPECT_EQ(CMeasureEvent(0, 576, 192, 6, 3).MicrosecondsPerQuarter(), 1000000u);
    EXPECT_EQ(CMeasureEvent(0, 384, 0, 4, 2).BeatsPerMinute(), 0u);
}

}  // namespace
}  // namespace lyr::test
