// The grouping of a system's barlines across its staves, the kinds of
// barline records made from close bars, and the bounded record insertion.

#include <vector>

#include "recognition/analysis/BarlineStore.h"
#include "recognition/analysis/SystemBarlineGroups.h"
#include "tests/recognition/analysis/BarlineFixture.h"

namespace lyr {
namespace {

using test::BarlineTest;

// The stave table and the barline table are process-wide, and the base fixture clears them before
// each test. A test therefore describes its system with Staves, runs the grouping and reads the
// remaining left edges back with Lefts.
class BarlineGroupsTest : public BarlineTest {
protected:
    // A system of six staves joined by link 0x04, each slot holding bars at
    // the lefts given (thin, 3 wide).
    static void Staves(const std::vector<std::vector<int>>& lefts) {
        PageStaveTable& table = AnalysisStaveTable();
        table.m_nStaves = static_cast<int>(lefts.size());
        for (std::size_t i = 0; i < lefts.size(); ++i) {
            // Each inner stave gets both links: three staves carry 0x04, 0x0C and 0x08. That chain
            // makes all the slots one system, so a bar in one stave is compared with those in the
            // others.
            table.m_aEntries[i].m_nSystemLink = (i > 0 ? 0x08 : 0) | (i + 1 < lefts.size() ? 0x04 : 0);
            BarlineSlot& slot = AnalysisPageBarLines().m_aSlots[i];
            // The count word is one past the last record, so 1 stands for an empty slot and the
            // first append lands in Record(1).
            slot.m_aHeader[kSlotCount] = 1;
            for (const int x : lefts[i]) {
                AppendBarlineRecord(slot, BarlineRecord{static_cast<std::int16_t>(x), 90,
                                                        static_cast<std::int16_t>(x + 3), 190, kBarThin});
            }
        }
    }
    // The lefts come back in record order, unsorted, so comparing them also checks that a slot's
    // bars still run from left to right.
    static std::vector<int> Lefts(int stave) {
        const BarlineSlot& slot = AnalysisPageBarLines().m_aSlots[stave];
        std::vector<int> lefts;
        for (int k = 1; k < slot.Count(); ++k) lefts.push_back(slot.Record(k).m_nLeft);
        return lefts;
    }
};

// The bars at 700 stand on two staves of six and go. On those two staves the bar at 900 then moves
// up from record 3 to record 2.
TEST_F(BarlineGroupsTest, AColumnOnTwoOfSixStavesIsRemoved) {
    Staves({{500, 700, 900}, {500, 700, 900}, {500, 900}, {500, 900}, {500, 900}, {500, 900}});
    EXPECT_EQ(GroupSystemBarlines(ScoreData{}, AnalysisStaveTable(), AnalysisPageBarLines()), 1);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(Lefts(i), (std::vector<int>{500, 900})) << i;
}

TEST_F(BarlineGroupsTest, AColumnOnFiveOfSixStavesIsAddedOnTheSixth) {
    // Stave 5 lacks the bar at 900 that the five others have, and its bar at 1200 has no partner.
    // After the grouping 900 stands in record 2, where 1200 was, and 1200 is gone.
    Staves({{500, 900}, {500, 900}, {500, 900}, {500, 900}, {500, 900}, {500, 1200}});
    GroupSystemBarlines(ScoreData{}, AnalysisStaveTable(), AnalysisPageBarLines());
    for (int i = 0; i < 6; ++i) EXPECT_EQ(Lefts(i), (std::vector<int>{500, 900})) << i;
    const BarlineRecord& added = AnalysisPageBarLines().m_aSlots[5].Record(2);
    // The painted bars are 3 wide, so a width of 4 shows that the right edge was made from the
    // unit (u = 4 at 300 dpi) and not copied from a neighbour.
    EXPECT_EQ(added.Width(), 4) << "one unit wide";
    EXPECT_EQ(added.m_nTop, 90) << "the displaced record's other words";
}

TEST_F(BarlineGroupsTest, EveryStaveTakesTheMostFrequentClass) {
    Staves({{500}, {500}, {500}});
    BarlineTable& bars = AnalysisPageBarLines();
    // Stave 0 starts without the thin and dots bits. It gains both from the other two staves,
    // whose shared class outnumbers its own two to one.
    bars.m_aSlots[0].Record(1).m_nKind = kBarThick | kBarOpening | 0x40;
    bars.m_aSlots[1].Record(1).m_nKind = kBarThin | kBarRepeatDots;
    bars.m_aSlots[2].Record(1).m_nKind = kBarThin | kBarRepeatDots;
    GroupSystemBarlines(ScoreData{}, AnalysisStaveTable(), bars);
    // The kind without bits 0x04 and 0x08 is 0x12 on two staves; each stave
    // keeps its own 0x04, 0x08 and bracket marks.
    EXPECT_EQ(bars.m_aSlots[0].Record(1).m_nKind, 0x12 | kBarThick | kBarOpening | 0x40);
    // Only the class is shared: the thick, opening and 0x40 bits of stave 0 do not spread to the
    // staves that supplied it.
    EXPECT_EQ(bars.m_aSlots[1].Record(1).m_nKind, 0x12);
    EXPECT_EQ(bars.m_aSlots[2].Record(1).m_nKind, 0x12);
}

TEST_F(BarlineGroupsTest, AFullSlotDropsItsLastRecordToInsert) {
    BarlineSlot slot;
    slot.m_aHeader[kSlotCount] = 1;
    for (int k = 0; k < kBarlineSlotRecords; ++k) {
        ASSERT_NE(AppendBarlineRecord(slot, BarlineRecord{static_cast<std::int16_t>(10 * k), 0, 0, 0, 2}), nullptr);
    }
    EXPECT_EQ(AppendBarlineRecord(slot, BarlineRecord{}), nullptr);
    // The lefts were 0, 10 … 1480 in records 1 to 149. Inserting at 1 shifts each up by one place
    // and pushes out 1480, so the last record now holds 1470 and the count stays at 150.
    ASSERT_TRUE(InsertBarlineRecord(slot, 1, BarlineRecord{-5, 0, 0, 0, 2}));
    EXPECT_EQ(slot.Count(), kBarlineSlotRecords + 1);
    EXPECT_EQ(slot.Record(1).m_nLeft, -5);
    EXPECT_EQ(slot.Record(kBarlineSlotRecords).m_nLeft, 10 * (kBarlineSlotRecords - 2));
    // Position 150 lies past the last place of the slot and is refused, even though a full slot
    // otherwise makes room by dropping a record.
    EXPECT_FALSE(InsertBarlineRecord(slot, kBarlineSlotRecords + 1, BarlineRecord{}));
    EXPECT_TRUE(RemoveBarlineRecord(slot, 1));
    EXPECT_EQ(slot.Record(1).m_nLeft, 0);
    // The removal above left 148 records, so place 149 no longer holds one and there is nothing to
    // remove.
    EXPECT_FALSE(RemoveBarlineRecord(slot, kBarlineSlotRecords));
}

// The bars are listed from left to right, and their order counts: thin before thick gives 132,
// thick before thin 131. The thin gap changes the result for two dotted thin bars (139 with it,
// 131 without), while two plain thin bars give 131 even with it. A partial bar gives 128 whatever
// stands before it.
TEST(BarlineKindOfTest, KindsOfCloseBars) {
    constexpr int thin = kBarThin;
    constexpr int thick = kBarThick;
    constexpr int dots = kBarRepeatDots;
    const struct {
        std::vector<int> bars;
        bool thinGap;
        int kind;
    } cases[] = {
        {{thin}, false, 129},
        {{thick}, false, 129},
        {{kBarPartial}, false, 128},
        {{thick, thin | dots}, false, 136},
        {{thick, thin}, false, 131},
        {{thin | dots, thick}, false, 137},
        {{thin, thick}, false, 132},
        {{thick, thick | dots}, false, 143},
        {{thick | dots, thick}, false, 144},
        {{thick | dots, thick | dots}, false, 145},
        {{thick, thick}, false, 131},
        {{thin | dots, thin | dots}, true, 139},
        {{thin | dots, thin | dots}, false, 131},
        {{thin, thin}, true, 131},
        {{thin, thick, thin}, false, 140},
        {{thick, thin, thick}, false, 131},
        {{thin, kBarPartial}, false, 128},
        {{thin, thick, kBarPartial}, false, 128},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BarlineKindOf(c.bars, c.thinGap), c.kind) << ::testing::PrintToString(c.bars);
    }
}

}  // namespace
}  // namespace lyr
