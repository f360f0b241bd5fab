/*
 * Checks the barline data from storage up to classification: appending records to a stave's slot,
 * cutting a column profile into segments, and turning bar widths into thin and thick kinds.
 * Records are counted from 1 and a slot's count word is one past its last record, which is why
 * loops run from 1 to below Count(). The slot and segment tests mostly use local objects. The
 * width tests append records to the process-wide barline table, let the classifier rewrite their
 * kinds in place and read them back, so their fixture clears that table and restores the page
 * scale.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "recognition/analysis/BarlineTables.h"
#include "recognition/analysis/BarlineWidthClasses.h"
#include "recognition/analysis/ProfileSegments.h"
#include "store/blocks/PageScale.h"
#include "tests/recognition/support/ShortRectBox.h"

namespace lyr {
namespace {

// Pins the layout at compile time: the records begin 10 bytes into a slot, and the kind follows
// the four two-byte edges of the box. A changed field that moves either one stops the build.
static_assert(offsetof(BarlineSlot, m_aRecords) == 10);
static_assert(offsetof(BarlineRecord, m_nKind) == 8);

using test::Box;

// Flattens the list to x, width, x, width … for comparison. A segment takes two words, hence the
// step of 2.
std::vector<int> Pairs(const BarSegmentList& list) {
    std::vector<int> words;
    for (int j = kFirstSegment; list.Has(j); j += 2) {
        words.push_back(list.X(j));
        words.push_back(list.Width(j));
    }
    return words;
}

// ---- Slots ------------------------------------------------------------------------

TEST(BarlineSlotTest, AppendFillsRecordsInOrderAndDropsTheOneHundredFiftieth) {
    BarlineTable table{};
    // A slot in the middle of the table is used so that the one after it can show whether an
    // append ran over the end.
    BarlineSlot& slot = table.m_aSlots[3];
    EXPECT_EQ(slot.Count(), 1) << "an untouched slot holds no records";
    for (int k = 1; k <= kBarlineSlotRecords; ++k) {
        const BarlineRecord r{static_cast<std::int16_t>(10 * k), 5, static_cast<std::int16_t>(10 * k + 3), 90, 2};
        BarlineRecord* stored = AppendBarlineRecord(slot, r);
        ASSERT_NE(stored, nullptr) << k;
        // The append answers the place inside the slot, not a copy, so a caller can go on editing
        // the stored record.
        EXPECT_EQ(stored, &slot.Record(k));
    }
    EXPECT_EQ(slot.m_aHeader[kSlotCount], 150);

    // With 149 records the slot is full. The refused append must leave both the count and the last
    // record (left 10 × 149 = 1490) as they were.
    EXPECT_EQ(AppendBarlineRecord(slot, BarlineRecord{1, 1, 1, 1, 4}), nullptr);
    EXPECT_EQ(slot.m_aHeader[kSlotCount], 150);
    EXPECT_EQ(slot.Record(kBarlineSlotRecords).m_nLeft, 1490);
    // Nothing spilled into the next stave's slot.
    EXPECT_EQ(table.m_aSlots[4].m_aHeader[kSlotCount], 0);
    EXPECT_EQ(table.m_aSlots[4].Record(1), BarlineRecord{});
}

TEST(BarlineSlotTest, ACorruptCountKeepsRecordsInsideTheSlot) {
    BarlineSlot slot{};
    // Count() limits the stored word to 1 … 150 when it is read. A word of 400 thus reads as a
    // full slot and the append is refused instead of writing far outside.
    slot.m_aHeader[kSlotCount] = 400;
    EXPECT_EQ(slot.Count(), 150);
    EXPECT_EQ(AppendBarlineRecord(slot, BarlineRecord{}), nullptr);
    slot.m_aHeader[kSlotCount] = -3;
    EXPECT_EQ(slot.Count(), 1);
    // The word -3 reads as 1, so the record goes to the first place, and the append stores 2,
    // which puts a valid count back.
    EXPECT_EQ(AppendBarlineRecord(slot, BarlineRecord{7, 0, 9, 0, 2}), &slot.Record(1));
    EXPECT_EQ(slot.m_aHeader[kSlotCount], 2);
}

TEST(BarlineSlotTest, StaveSlotsOutsideTheTableAreNull) {
    BarlineTable& table = AnalysisPageBarLines();
    EXPECT_EQ(BarlineSlotOf(table, -1), nullptr);
    // The table size itself is the first index past the end. Callers get null for it and have to
    // test for that before using the slot.
    EXPECT_EQ(BarlineSlotOf(table, kMaxPageStaves), nullptr);
    EXPECT_EQ(BarlineSlotOf(table, 35), &table.m_aSlots[35]);
}

// ---- Segment list -----------------------------------------------------------------

TEST(ProfileSegmentsTest, RunsAtOrAboveTheThresholdInPageColumns) {
    const std::vector<std::int16_t> profile = {0, 5, 5, 4, 0, 9, 0, 0, 7, 7};
    BarSegmentList list;
    // A leftover value, to show that the search resets this word.
    list.m_aWords[1] = 33;
    // The result is the index of the last segment: three segments sit at 2, 4 and 6. The 4 in
    // column 103 is below the threshold and ends the first run, while the last run is closed by
    // the edge of the box.
    EXPECT_EQ(FindProfileSegments(5, Box(100, 0, 110, 20), profile, list), 6);
    EXPECT_EQ(list.Last(), 6);
    EXPECT_EQ(list.m_aWords[1], 0);
    EXPECT_EQ(Pairs(list), (std::vector<int>{101, 2, 105, 1, 108, 2}));
    EXPECT_TRUE(list.Has(6));
    EXPECT_FALSE(list.Has(8));
    // The end is exclusive: the segment at 105 is one column wide and ends at 106.
    EXPECT_EQ(list.End(4), 106);
}

TEST(ProfileSegmentsTest, AProfileDarkEverywhereIsOneSegmentOverTheBox) {
    const std::vector<std::int16_t> profile(40, 12);
    BarSegmentList list;
    // A column equal to the threshold counts as dark: 12 against 12 gives one segment, 12 against
    // 13 none.
    EXPECT_EQ(FindProfileSegments(12, Box(7, 0, 47, 20), profile, list), 2);
    EXPECT_EQ(Pairs(list), (std::vector<int>{7, 40}));

    // The same list is used again, so the segment found before must be gone when nothing is found.
    EXPECT_EQ(FindProfileSegments(13, Box(7, 0, 47, 20), profile, list), 0);
    EXPECT_TRUE(Pairs(list).empty());
}

TEST(ProfileSegmentsTest, TheListStopsAfterNinetyNineSegments) {
    std::vector<std::int16_t> profile(250);
    for (std::size_t i = 0; i < profile.size(); i += 2) profile[i] = 1;
    BarSegmentList list;
    // Of the 125 dark columns the first 99 are kept, which gives a last index of 2 × 99 = 198. The
    // 99th lies at column 2 × 98 = 196.
    EXPECT_EQ(FindProfileSegments(1, Box(0, 0, 250, 10), profile, list), 198);
    const std::vector<int> pairs = Pairs(list);
    ASSERT_EQ(pairs.size(), 198u);
    EXPECT_EQ(pairs[196], 196);  // the 99th dark column
    EXPECT_EQ(pairs[197], 1);
}

// ---- Width classes ----------------------------------------------------------------

class BarlineWidthClassesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Saved before the resolution is set, since EmfPageScale() is shared by the whole process
        // and TearDown has to put the old scale back.
        m_saved = EmfPageScale();
        EmfSetPageResolution(300);
        ClearBarlineTables();
    }
    void TearDown() override {
        ClearBarlineTables();
        EmfPageScale() = m_saved;
    }

    // Stave i's barlines of the given widths (0: a rejected record of width 5).
    static void Fill(int stave, const std::vector<int>& widths, int extraBits = 0) {
        BarlineSlot& slot = AnalysisPageBarLines().m_aSlots[stave];
        int x = 100;
        for (const int w : widths) {
            // Bars start as partial, a kind the classifier does not give, so a 2 or 4 read back
            // afterwards must come from it. A rejected record stays 0 and takes no extra bits.
            const int kind = w == 0 ? 0 : kBarPartial | extraBits;
            AppendBarlineRecord(slot, BarlineRecord{static_cast<std::int16_t>(x), 10,
                                                    static_cast<std::int16_t>(x + (w == 0 ? 5 : w)), 90,
                                                    static_cast<std::int16_t>(kind)});
            x += 100;
        }
    }
    static std::vector<int> Kinds(int stave) {
        const BarlineSlot& slot = AnalysisPageBarLines().m_aSlots[stave];
        std::vector<int> kinds;
        // Stops at the slot's count, so a kind written beyond it does not show up here.
        for (int k = 1; k < slot.Count(); ++k) kinds.push_back(slot.Record(k).m_nKind);
        return kinds;
    }

private:
    PageScale m_saved;
};

TEST_F(BarlineWidthClassesTest, ClassesOfSystems) {
    const struct {
        const char* name;
        std::vector<std::vector<int>> widths;  // per stave
        std::vector<std::vector<int>> kinds;
    } cases[] = {
        {"widths 3 and 4 are one width (d = 3)", {{3, 4, 3, 4}, {3, 4, 3, 4}}, {{2, 2, 2, 2}, {2, 2, 2, 2}}},
        {"widths 3 and 10: wider than mid 7 is thick", {{3, 10, 3, 10}, {3, 10, 3, 10}}, {{2, 4, 2, 4}, {2, 4, 2, 4}}},
        {"a majority of the staves decides",
         {{3, 10, 3}, {3, 3, 10}, {3, 10, 3}},
         {{2, 4, 2}, {2, 4, 2}, {2, 4, 2}}},
        {"half of two staves is no majority", {{3, 10, 3, 10}, {3, 3, 3, 10}}, {{2, 2, 2, 4}, {2, 2, 2, 4}}},
        {"width 6 joins the cluster of 4 (b = 3)", {{4, 4, 6, 12, 12}}, {{2, 2, 2, 4, 4}}},
        {"a record rejected in every stave stays rejected", {{3, 0, 10}, {3, 0, 10}}, {{2, 0, 4}, {2, 0, 4}}},
        {"a record rejected in one stave gets the class too",
         {{3, 10, 3}, {3, 0, 3}, {3, 10, 3}},
         {{2, 4, 2}, {2, 4, 2}, {2, 4, 2}}},
        {"a single width: all thin", {{12, 12, 12}}, {{2, 2, 2}}},
    };
    for (const auto& c : cases) {
        // Fill appends, so without this the records of the case before would stay in front of the
        // new ones.
        ClearBarlineTables();
        for (std::size_t i = 0; i < c.widths.size(); ++i) Fill(static_cast<int>(i) + 2, c.widths[i]);
        // The staves vote record by record, and the range excludes its end. With {3, 10, 3}, {3,
        // 3, 10}, {3, 10, 3}, mid is (3 + 10 + 1) / 2 = 7; record 2 is wider on two staves of
        // three and becomes thick on all, record 3 on one only and becomes thin.
        ClassifyBarlineWidths(AnalysisPageBarLines(), 2, 2 + static_cast<int>(c.widths.size()));
        for (std::size_t i = 0; i < c.widths.size(); ++i) EXPECT_EQ(Kinds(static_cast<int>(i) + 2), c.kinds[i]) << c.name;
    }
}

TEST_F(BarlineWidthClassesTest, StavesWithFewerRecordsGetTheClassBeyondTheirCount) {
    Fill(0, {3, 10, 3});
    Fill(1, {3, 10});
    ClassifyBarlineWidths(AnalysisPageBarLines(), 0, 2);
    // Stave 1 has no record 3, yet that place gets the class of the index.
    EXPECT_EQ(AnalysisPageBarLines().m_aSlots[1].Record(3).m_nKind, kBarThin);
    // Writing that kind adds no record: the count still says two.
    EXPECT_EQ(AnalysisPageBarLines().m_aSlots[1].m_aHeader[kSlotCount], 3);
    // Staves outside the range are left alone.
    Fill(2, {10});
    ClassifyBarlineWidths(AnalysisPageBarLines(), 0, 2);
    EXPECT_EQ(Kinds(2), (std::vector<int>{kBarPartial}));
}

TEST_F(BarlineWidthClassesTest, OnlyTheLowSixBitsAreReplaced) {
    // The class replaces the low six bits as a whole, so of the bits set here only 0x100 is left
    // beside the 2 or 4.
    Fill(0, {3, 10, 3, 10}, kBarOpening | kBarRepeatDots | 0x100);
    ClassifyBarlineWidths(AnalysisPageBarLines(), 0, 1);
    // The partial bit (1) goes with the class; the opening, dot and higher bits stay.
    EXPECT_EQ(Kinds(0), (std::vector<int>{0x100 | 2, 0x100 | 4, 0x100 | 2, 0x100 | 4}));
}

TEST_F(BarlineWidthClassesTest, TenClustersAtMostTheLastOfTheSmallestGivesWay) {
    // Ten clusters: 3 (three times), 51, then 7 … 35; width 39 replaces 35,
    // the last cluster of count 1, so that 51 is still there to become the
    // second largest. mid = (3 + 51 + 1) / 2 = 27.
    Fill(0, {3, 3, 3, 51, 7, 11, 15, 19, 23, 27, 31, 35, 39, 51});
    ClassifyBarlineWidths(AnalysisPageBarLines(), 0, 1);
    // Each width is compared with mid itself: 27 is not wider and stays thin, 31 and up are thick.
    // Width 35 is thick too, although its cluster was replaced.
    EXPECT_EQ(Kinds(0), (std::vector<int>{2, 2, 2, 4, 2, 2, 2, 2, 2, 2, 4, 4, 4, 4}));
}

}  // namespace
}  // namespace lyr
