#include "recognition/analysis/PageStaveTable.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

namespace lyr {
namespace {

static_assert(offsetof(PageStaveEntry, m_nSpacing) == 8 * 4);
static_assert(offsetof(PageStaveEntry, m_nLeftX) == 10 * 4);
static_assert(offsetof(PageStaveEntry, m_nSamples) == 19 * 4);
static_assert(offsetof(PageStaveEntry, m_aSamples) == 22 * 4);
static_assert(offsetof(PageStaveTable, m_aEntries) == 16);

StaveSample Sample(int x, int top) { return StaveSample{x, {top, top + 10, top + 20, top + 30, top + 40}}; }

std::vector<int> Words(const StaveSample& s) {
    return {s.m_nX, s.m_aY[0], s.m_aY[1], s.m_aY[2], s.m_aY[3], s.m_aY[4]};
}

// Three samples: the lines fall 7 pixels from x 100 to 200 and rise 7 back to 300.
PageStaveEntry FallingThenRising(int leftX = 100, int rightX = 300) {
    PageStaveEntry e;
    e.m_nLeftX = leftX;
    e.m_nRightX = rightX;
    e.m_nSamples = 3;
    e.m_aSamples[0] = Sample(100, 50);
    e.m_aSamples[1] = Sample(200, 57);
    e.m_aSamples[2] = Sample(300, 50);
    return e;
}

TEST(PageStaveTableTest, LinesAtXInterpolateBetweenSamplesAndCopyTheEnds) {
    const PageStaveEntry e = FallingThenRising();
    const struct {
        int x;
        int result;
        std::vector<int> words;
    } cases[] = {
        {50, 0, Words(Sample(100, 50))},    // left of the stave: the first sample, x too
        {100, 0, Words(Sample(100, 50))},   // at the left x
        {101, 1, Words(Sample(101, 50))},   // 7 × 1 / 100 truncates to 0
        {150, 1, Words(Sample(150, 53))},   // 3.5 truncates to 3
        {200, 1, Words(Sample(200, 57))},   // at sample 1: the first segment, sample 1's y
        {250, 1, Words(Sample(250, 54))},   // rising: −3.5 truncates toward zero
        {299, 1, Words(Sample(299, 51))},
        {300, 0, Words(Sample(300, 50))},   // at the right x: the last sample
        {400, 0, Words(Sample(300, 50))},
    };
    for (const auto& c : cases) {
        StaveSample lines{c.x, {-1, -1, -1, -1, -1}};
        EXPECT_EQ(StaveLinesAtX(lines, e), c.result) << c.x;
        EXPECT_EQ(Words(lines), c.words) << c.x;
    }
}

TEST(PageStaveTableTest, LinesAtXExtendTheOuterSegmentsUpToTheEnds) {
    // The right x beyond the last sample, the left x before the first.
    const PageStaveEntry e = FallingThenRising(60, 350);
    StaveSample right{320, {}};
    EXPECT_EQ(StaveLinesAtX(right, e), 1);
    EXPECT_EQ(Words(right), Words(Sample(320, 49)));  // 57 − 8.4
    StaveSample left{80, {}};
    EXPECT_EQ(StaveLinesAtX(left, e), 1);
    EXPECT_EQ(Words(left), Words(Sample(80, 49)));  // 50 − 1.4
}

TEST(PageStaveTableTest, ASegmentOfZeroWidthIsConstant) {
    // Before the clean-up two samples may share an x.
    PageStaveEntry e = FallingThenRising(60, 350);
    e.m_aSamples[1].m_nX = 100;
    StaveSample lines{80, {}};
    EXPECT_EQ(StaveLinesAtX(lines, e), 1);
    EXPECT_EQ(Words(lines), Words(Sample(80, 50)));

    e = FallingThenRising(60, 350);
    e.m_aSamples[1].m_nX = 300;
    lines = StaveSample{320, {}};
    EXPECT_EQ(StaveLinesAtX(lines, e), 1);
    EXPECT_EQ(Words(lines), Words(Sample(320, 50)));  // the last sample's y
}

TEST(PageStaveTableTest, ASampleCountOutOfRangeReadsOnlyTheEntry) {
    for (const int count : {0, 1, 10, 1000, -5}) {
        PageStaveEntry e = FallingThenRising();
        e.m_nSamples = count;
        StaveSample lines{150, {}};
        EXPECT_EQ(StaveLinesAtX(lines, e), 1) << count;
        lines = StaveSample{400, {}};
        EXPECT_EQ(StaveLinesAtX(lines, e), 0) << count;
    }
}

TEST(PageStaveTableTest, CurrentStaveLinesUseTheCurrentEntry) {
    PageStaveTable& table = AnalysisStaveTable();
    const PageStaveTable saved = table;
    table = PageStaveTable{};
    table.m_aEntries[2] = FallingThenRising();
    table.m_nCurrent = 2;
    EXPECT_EQ(CurrentStaveEntry(table), &table.m_aEntries[2]);
    StaveSample lines{150, {}};
    EXPECT_EQ(CurrentStaveLinesAtX(lines), 1);
    EXPECT_EQ(Words(lines), Words(Sample(150, 53)));

    for (const int current : {-1, kMaxPageStaves, 1 << 20}) {
        table.m_nCurrent = current;
        EXPECT_EQ(CurrentStaveEntry(table), nullptr);
        StaveSample unchanged{150, {1, 2, 3, 4, 5}};
        EXPECT_EQ(CurrentStaveLinesAtX(unchanged), 0) << current;
        EXPECT_EQ(Words(unchanged), (std::vector<int>{150, 1, 2, 3, 4, 5})) << current;
    }
    table = saved;
}

}  // namespace
}  // namespace lyr
