// The zones of a measure and of a staff, and the 16-bit lists of column
// segments and rectangles the per-measure tests share.

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "recognition/analysis/BarlineTables.h"
#include "recognition/notes/MeasureZones.h"
#include "recognition/notes/ShortLists.h"
#include "store/records/Rect16.h"
#include "tests/recognition/localizer/ZoneFixture.h"

namespace lyr::test {
namespace {

class MeasureZonesTest : public ZoneFixture {
protected:
    void SetUp() override {
        ZoneFixture::SetUp();
        m_stave = Stave(100, 1000, 300);  // y1 300, y5 380: H 80, M 340
        m_context.m_pCurrent = &m_stave;
        m_context.m_pRuns = &Runs();
        // No opening line: entry 1 is the first barline and opens the staff.
        const int bars[][2] = {{500, 503}, {990, 993}};
        for (int k = 0; k < 2; ++k)
            m_row.Record(k + 1) = BarlineRecord{static_cast<std::int16_t>(bars[k][0]), 300,
                                                static_cast<std::int16_t>(bars[k][1]), 381, kBarThin};
        m_row.m_aHeader[0] = 3;  // two records, as page analysis counts them
        m_row.m_aHeader[2] = 1;
    }
    PageStaveEntry m_stave;
    StaveContext m_context;
    BarlineSlot m_row;
    StaveSample m_lines[2];
};

TEST_F(MeasureZonesTest, MeasuresRunBetweenTheirBarlines) {
    struct Case {
        int measure, limit, result, left, right;
    } cases[] = {
        {1, 0, 1, 104, 496},    // the staff's opening: U right of the staff's left end
        {2, 50, 1, 507, 996},   // U right of its barline; the last entry runs to the staff's end
        {2, 600, 1, 604, 996},  // the signatures at the start reach further
        {3, 0, 0, 0, 0},        // a barline within D of the staff's end opens no measure
    };
    for (const Case& c : cases) {
        m_zones = MeasureZoneSet{};
        m_zones.m_bound.right = static_cast<std::int16_t>(c.limit);
        EXPECT_EQ(SetupMeasureZone(c.measure, m_context, m_lines, m_zones, m_row), c.result) << c.measure;
        if (!c.result) continue;
        for (const CShortRect* z : {&m_zones.m_above, &m_zones.m_staff, &m_zones.m_below}) {
            EXPECT_EQ(z->left, c.left) << c.measure;
            EXPECT_EQ(z->right, c.right) << c.measure;
        }
        EXPECT_EQ(m_zones.m_staff.top, 260);
        EXPECT_EQ(m_zones.m_staff.bottom, 420);
        EXPECT_EQ(m_zones.m_above.top, 140);
        EXPECT_EQ(m_zones.m_above.bottom, 300);
        EXPECT_EQ(m_zones.m_below.top, 380);
        EXPECT_EQ(m_zones.m_below.bottom, 540);
    }
}

TEST_F(MeasureZonesTest, NeighboursAndThePageBoundTheZones) {
    // No staff below: 2H below line 5, but never past the page.
    AnalysisPageHeader().height = 500;
    ASSERT_EQ(SetupMeasureZone(1, m_context, m_lines, m_zones, m_row), 1);
    EXPECT_EQ(m_zones.m_below.bottom, 500);
    EXPECT_EQ(m_zones.m_staff.bottom, 420);

    // A staff above (y5 180) and one close below (y1 460).
    const PageStaveEntry above = Stave(100, 1000, 100);
    const PageStaveEntry below = Stave(100, 1000, 460);
    m_context.m_pPrevious = &above;
    m_context.m_pNext = &below;
    AnalysisPageHeader().height = 1000;
    ASSERT_EQ(SetupMeasureZone(1, m_context, m_lines, m_zones, m_row), 1);
    EXPECT_EQ(m_zones.m_above.top, 200);             // P + H/4
    EXPECT_EQ(m_zones.m_staff.top, 260);             // M − H still below P + (M − H + H/2 − P)/4 = 210
    EXPECT_EQ(m_zones.m_staff.bottom, 420 + 40 - 40 - 10);  // E = N − (M + H) = 40
    EXPECT_EQ(m_zones.m_below.bottom, 440);          // N − H/4
    EXPECT_EQ(m_lines[0].m_aY[0], 300);              // the staff's own lines are left in the buffers

    ASSERT_EQ(SetupStaffZones(m_context, m_lines, m_zones), 1);
    EXPECT_EQ(m_zones.m_staff.left, 100);
    EXPECT_EQ(m_zones.m_staff.right, 1000);
    EXPECT_EQ(m_zones.m_staff.top, 260);  // y1 − H/2
}

TEST_F(MeasureZonesTest, PointsSnapToLinesAndLedgerPositions) {
    PageStaveTable& table = AnalysisStaveTable();
    const PageStaveTable saved = table;
    table.m_nStaves = 1;
    table.m_nCurrent = 0;
    table.m_aEntries[0] = m_stave;  // lines at 300 … 380, D 20
    struct Case {
        int y, snapped, index;
        bool close;
    } cases[] = {
        {322, 320, 11, true}, {326, 320, 11, false}, {279, 280, 9, true}, {262, 260, 8, true}, {406, 400, 15, false},
    };
    for (const Case& c : cases) {
        int y = c.y, index = 0;
        EXPECT_EQ(SnapToLinePosition(table, 500, y, index), c.close) << c.y;
        EXPECT_EQ(y, c.snapped) << c.y;
        EXPECT_EQ(index, c.index) << c.y;
    }
    table = saved;

    std::uint16_t list[16] = {4, 4};
    CShortRect a{}, probe{};
    a.Set(10, 10, 20, 20);
    InsertSortedRect(a, list, 16);
    probe.Set(19, 19, 30, 30);
    EXPECT_TRUE(RectHitsList(probe, list));
    probe.Set(20, 10, 30, 20);  // touching edges do not meet
    EXPECT_FALSE(RectHitsList(probe, list));
}

TEST(ShortListsTest, SegmentsMergeAcrossTheThreeZones) {
    std::uint16_t lists[4][64] = {};
    for (auto& l : lists) l[0] = l[1] = 4;
    const std::int16_t profile[] = {0, 5, 9, 9, 0, 0, 0, 7, 0, 6};
    CShortRect box{};
    box.Set(100, 0, 110, 50);
    EXPECT_EQ(SegmentColumns(5, box, profile, lists[1]), 3);
    const std::int16_t* w = ListWords(lists[1]);
    EXPECT_EQ((std::vector<int>{w[4], w[5], w[6], w[8], w[9], w[10], w[12], w[13], w[14]}),
              (std::vector<int>{101, 3, 9, 107, 1, 7, 109, 1, 6}));

    // U = 4: a segment of the staff zone overlapping one above after widening
    // joins it; a far one stays apart.
    ListWords(lists[2])[4] = 104;
    ListWords(lists[2])[5] = 2;
    ListWords(lists[2])[6] = 40;
    lists[2][0] = 8;
    EXPECT_EQ(MergeSegmentLists(lists[0], lists[1], lists[2], lists[3], 4), 3);
    const std::int16_t* m = ListWords(lists[0]);
    ASSERT_EQ(lists[0][0], 16);
    const std::vector<int> merged(m + 4, m + 16);
    EXPECT_EQ(merged, (std::vector<int>{99, 9, 10, 0, 105, 5, 8, 0, 107, 5, 8, 0}));
}

TEST(ShortListsTest, SortedRectanglesStopAtTheirCapacity) {
    std::uint16_t list[16] = {4, 4};
    CShortRect a{}, b{}, c{};
    a.Set(30, 5, 40, 9);
    b.Set(10, 7, 20, 9);
    c.Set(10, 2, 20, 9);
    EXPECT_EQ(InsertSortedRect(a, list, 16), 1);
    EXPECT_EQ(InsertSortedRect(b, list, 16), 1);
    EXPECT_EQ(InsertSortedRect(c, list, 16), 1);
    EXPECT_EQ(list[1], 4);  // the entry last inserted
    EXPECT_EQ(InsertSortedRect(a, list, 16), 0);  // the buffer holds three
    EXPECT_EQ(ListRect(list, 0), c);
    EXPECT_EQ(ListRect(list, 1), b);
    EXPECT_EQ(ListRect(list, 2), a);

    ListRect(list, 1).right = ListRect(list, 1).left;  // emptied
    CompactSortedRects(list);
    EXPECT_EQ(ListEntries(list), 2);
    EXPECT_EQ(ListRect(list, 1), a);

    std::int16_t profileA[] = {9, 9, 9, 9};
    const std::int16_t profileB[] = {1, 2, 3};
    CShortRect boxA{}, boxB{}, apart{};
    boxA.Set(10, 0, 14, 10);
    boxB.Set(12, 5, 15, 8);
    apart.Set(20, 0, 23, 10);
    EXPECT_EQ(SubtractProfile(boxA, profileA, boxB, profileB), 1);
    EXPECT_EQ((std::vector<int>(profileA, profileA + 4)), (std::vector<int>{9, 9, 8, 7}));
    EXPECT_EQ(SubtractProfile(boxA, profileA, apart, profileB), 0);
}

TEST(ShortListsTest, BandsAreReadAsTheBoxesTheyCover) {
    // Bands as band cutting leaves them: start, length, height, middle row.
    std::uint16_t bands[16] = {16, 4};
    const std::int16_t entries[] = {100, 7, 54, 117, 111, 7, 51, 129, 120, 10, 50, 105};
    std::copy(std::begin(entries), std::end(entries), ListWords(bands) + 4);
    CShortRect first{}, last{};
    first.Set(100, 90, 107, 144);
    last.Set(120, 80, 130, 130);
    EXPECT_EQ(BandBox(bands, 0), first);

    std::uint16_t boxes[16] = {};
    BandBoxes(bands, boxes, 12);  // room for two
    ASSERT_EQ(ListEntries(boxes), 2);
    EXPECT_EQ(ListRect(boxes, 0), first);
    BandBoxes(bands, boxes, 16);
    ASSERT_EQ(ListEntries(boxes), 3);
    EXPECT_EQ(ListRect(boxes, 2), last);
}

}  // namespace
}  // namespace lyr::test
