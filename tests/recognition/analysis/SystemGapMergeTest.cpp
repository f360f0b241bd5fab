#include <vector>

#include "recognition/analysis/SystemGapMerge.h"
#include "tests/recognition/analysis/BarlineFixture.h"

namespace lyr {
namespace {

using test::BarlineTest;
using test::StaffLayout;

// The merge reads only the stave table and the gap records: staves are
// entered without painting. u = 4.
class SystemGapMergeTest : public BarlineTest {
protected:
    // A system of `count` level staves 180 rows apart from x 200 to `right`,
    // after `before` staves of other systems.
    static void System(int count, int right = 680, int shift = 0) {
        const int first = AnalysisStaveTable().m_nStaves;
        for (int i = 0; i < count; ++i) {
            const StaffLayout layout{200 + (i % 2) * shift, right + (i % 2) * shift, 100 + 180 * (first + i), 20, 2};
            EnterStave(layout, i > 0);
        }
    }
    // A gap record of stave i (the gap above it) at x, 3 wide, over the gap.
    static void Gap(int stave, int x, int kind = kGapRecordKind) {
        const int top = AnalysisStaveTable().m_aEntries[stave].m_aSamples[0].m_aY[0] - 96;
        AppendBarlineRecord(AnalysisSpaceBarLines().m_aSlots[stave],
                            BarlineRecord{static_cast<std::int16_t>(x), static_cast<std::int16_t>(top),
                                          static_cast<std::int16_t>(x + 3), static_cast<std::int16_t>(top + 92),
                                          static_cast<std::int16_t>(kind)});
    }
    static std::vector<int> MergedLefts(int stave) {
        const BarlineSlot& slot = AnalysisSpaceBarLines().m_aSlots[stave];
        std::vector<int> lefts;
        for (int k = 1; k <= slot.m_aHeader[kSlotMergeCursor]; ++k) lefts.push_back(slot.Record(k).m_nLeft);
        return lefts;
    }
    static constexpr int kGapRecordKind = 32;
};

TEST_F(SystemGapMergeTest, MergeToleranceByStaveCount) {
    // Two staves: u (4); three staves: u + u / 2 (6).
    const struct {
        int staves;
        int distance;
        std::vector<int> merged;
    } cases[] = {
        {2, 3, {500}}, {2, 4, {500, 504}}, {3, 5, {500}}, {3, 6, {500, 506}},
    };
    for (const auto& c : cases) {
        ResetTables();
        System(c.staves);
        Gap(1, 500);
        Gap(c.staves - 1, 500 + c.distance);
        MergeSystemGapBarlines(AnalysisStaveTable(), AnalysisSpaceBarLines());
        EXPECT_EQ(MergedLefts(0), c.merged) << c.staves << " staves, " << c.distance << " apart";
    }
}

TEST_F(SystemGapMergeTest, MergedRecordsLieInAscendingXAtTheFirstStavesTop) {
    System(3);
    Gap(1, 600);
    Gap(1, 800);
    Gap(1, 900, 0);  // rejected
    Gap(2, 500);
    Gap(2, 700);
    Gap(2, 150);     // left of the stave's start
    MergeSystemGapBarlines(AnalysisStaveTable(), AnalysisSpaceBarLines());
    EXPECT_EQ(MergedLefts(0), (std::vector<int>{500, 600, 700, 800}));
    const BarlineSlot& merged = AnalysisSpaceBarLines().m_aSlots[0];
    EXPECT_EQ(merged.m_aHeader[kSlotCount], 5);
    EXPECT_EQ(merged.m_aHeader[kSlotMergeCursor], 4);
    // Moved up to line 1 of the first stave − u, keeping its height; kind 4.
    EXPECT_EQ(merged.Record(1), (BarlineRecord{500, 96, 503, 188, kBarThick}));
    // The cursors of the other staves ran to their counts.
    EXPECT_EQ(AnalysisSpaceBarLines().m_aSlots[1].m_aHeader[kSlotMergeCursor], 4);
    EXPECT_EQ(AnalysisSpaceBarLines().m_aSlots[2].m_aHeader[kSlotMergeCursor], 4);
}

TEST_F(SystemGapMergeTest, StaveWordsOfTheMerge) {
    // A system of two level staves, then a stave falling 5 rows over its
    // width as a system of its own, then a single last stave.
    System(2);
    EnterStave(StaffLayout{200, 680, 460, 20, 2, 80});
    EnterStave(StaffLayout{200, 680, 640, 20, 2});
    PageStaveTable& table = AnalysisStaveTable();
    table.m_aEntries[3].m_nDrift = 55;
    table.m_aEntries[3].m_nProjectionMode = 77;
    MergeSystemGapBarlines(AnalysisStaveTable(), AnalysisSpaceBarLines());

    const auto words = [&](int i) {
        const PageStaveEntry& e = table.m_aEntries[i];
        return std::vector<int>{e.m_nDrift, e.m_nLeftShift, e.m_nRightShift, e.m_nProjectionMode};
    };
    EXPECT_EQ(words(0), (std::vector<int>{0, 0, 0, 2})) << "a level first stave";
    EXPECT_EQ(words(1), (std::vector<int>{0x7fff, 0, 0, 0})) << "a level following stave";
    // dy = 5 at x 679: (2 + 480) / 5 columns per row.
    EXPECT_EQ(words(2), (std::vector<int>{96, 0, 0, 2})) << "a sloping stave alone";
    EXPECT_EQ(words(3), (std::vector<int>{55, 0, 0, 77})) << "the last stave alone is not visited";
    EXPECT_EQ(StaveSlopeTerm(AnalysisStaveTable(), 2, -1), 96);
    EXPECT_EQ(StaveSlopeTerm(AnalysisStaveTable(), 0, -1), -1);
}

TEST_F(SystemGapMergeTest, ShiftedStavesProjectIntoTheFirstStavesFrame) {
    // The second stave lies 6 columns right of the others: its records
    // project 6 to the left and are widened by 6 on both sides.
    System(3, 680, 6);
    Gap(1, 506);
    Gap(1, 536);
    Gap(2, 501);  // a duplicate of the first
    Gap(2, 520);
    MergeSystemGapBarlines(AnalysisStaveTable(), AnalysisSpaceBarLines());
    const PageStaveTable& table = AnalysisStaveTable();
    EXPECT_EQ(table.m_aEntries[0].m_nProjectionMode, 2);
    EXPECT_EQ(table.m_aEntries[1].m_nLeftShift, 6);
    EXPECT_EQ(table.m_aEntries[2].m_nLeftShift, 0);
    const BarlineSlot& merged = AnalysisSpaceBarLines().m_aSlots[0];
    ASSERT_EQ(merged.m_aHeader[kSlotMergeCursor], 3);
    EXPECT_EQ(merged.Record(1).m_nLeft, 500);
    EXPECT_EQ(merged.Record(1).m_nRight, 515);
    EXPECT_EQ(merged.Record(2).m_nLeft, 520);  // unshifted
    // 530 lies less than 8u right of 520 and came from a stave shifted
    // right: it moves u further right.
    EXPECT_EQ(merged.Record(3).m_nLeft, 534);
    EXPECT_EQ(merged.Record(3).m_nRight, 549);
}

TEST_F(SystemGapMergeTest, StavesShiftedByTwoUnitsProjectAlongTheSlope) {
    // A left shift of 2u or more selects the slope projection; a level stave
    // (slope term 0x7fff) moves a record by at most a column.
    System(2, 680, 8);
    Gap(1, 508);
    MergeSystemGapBarlines(AnalysisStaveTable(), AnalysisSpaceBarLines());
    EXPECT_EQ(AnalysisStaveTable().m_aEntries[0].m_nProjectionMode, 1);
    EXPECT_EQ(MergedLefts(0), (std::vector<int>{508}));
}

TEST_F(SystemGapMergeTest, TheFirstStavesSlotHoldsAtMost149Candidates) {
    System(3, 4100);
    for (int k = 0; k < kBarlineSlotRecords; ++k) {
        Gap(1, 1000 + 20 * k);
        Gap(2, 1010 + 20 * k);
    }
    const BarlineSlot before = AnalysisSpaceBarLines().m_aSlots[1];
    MergeSystemGapBarlines(AnalysisStaveTable(), AnalysisSpaceBarLines());
    const BarlineSlot& merged = AnalysisSpaceBarLines().m_aSlots[0];
    EXPECT_EQ(merged.m_aHeader[kSlotMergeCursor], kBarlineSlotRecords);
    EXPECT_EQ(merged.m_aHeader[kSlotCount], kBarlineSlotRecords + 1);
    const std::vector<int> lefts = MergedLefts(0);
    ASSERT_EQ(lefts.size(), 149u);
    EXPECT_EQ(lefts.front(), 1000);
    EXPECT_EQ(lefts.back(), 1000 + 10 * 148);
    // The next slot (the second stave's gap records) is intact.
    const BarlineSlot& after = AnalysisSpaceBarLines().m_aSlots[1];
    EXPECT_EQ(after.m_aHeader[kSlotCount], before.m_aHeader[kSlotCount]);
    for (int k = 1; k <= kBarlineSlotRecords; ++k) EXPECT_EQ(after.Record(k), before.Record(k)) << k;
}

}  // namespace
}  // namespace lyr
