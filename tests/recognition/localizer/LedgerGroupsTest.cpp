// Groups of ink under the page's first staff on a painted page (staff lines
// 300 … 380, spacing 20, so H = 80): words are collected into the driver's
// rectangle list, notes hanging on ledger lines are not, and the ledger
// table stays within its 25 positions.

#include <gtest/gtest.h>

#include "recognition/localizer/PageDriverTypes.h"
#include "recognition/notes/LedgerGroups.h"
#include "recognition/notes/ShortLists.h"
#include "tests/recognition/localizer/ZoneFixture.h"
#include "tests/recognition/support/ShortRectBox.h"

namespace lyr::test {
namespace {

class LedgerGroupsTest : public ZoneFixture {
protected:
    static constexpr int kTop = 300;

    void SetUp() override {
        ZoneFixture::SetUp();
        m_stave = Stave(50, 1150, kTop, 20, 10);
        m_context.m_pCurrent = &m_stave;
        m_context.m_pRuns = &Runs();
        m_context.m_nHeight = 80;
        m_page.Staff({50, 1150, kTop, 20, 2, 0});
    }
    // Letters 8 wide and `height` tall, 6 apart, from x over `width`.
    void Word(int x, int top, int width, int height = 30) {
        for (int l = x; l + 8 <= x + width; l += 14) m_page.FillRect(l, top, l + 8, top + height);
        m_page.FillRect(x, top + height / 2, x + width, top + height / 2 + 3);
    }
    // Ledger lines (90 wide, at x 500) under the staff down to the n-th, and a
    // second of whole notes on and above the n-th.
    void NoteOnLedgers(int n) {
        for (int i = 1; i <= n; ++i) m_page.LedgerLine(500, kTop + 80 + 20 * i, 90, 2);
        const int y = kTop + 80 + 20 * n;
        m_page.WholeNote(483, y, 20);
        m_page.WholeNote(517, y - 10, 20);
    }
    int Collect(int zoneTop, int zoneBottom) {
        m_zones.m_below.Set(50, zoneTop, 1150, zoneBottom);
        CollectGroupsBelowStaff(1, m_zones, m_context, m_buffers);
        return ListEntries(m_buffers[3]);
    }
    PageStaveEntry m_stave;
    StaveContext m_context;
};

TEST_F(LedgerGroupsTest, AWordUnderTheStaffIsCollected) {
    Word(300, 450, 200);
    Publish();
    ASSERT_EQ(Collect(380, 700), 1);
    const CShortRect& group = ListRect(m_buffers[3], 0);
    EXPECT_EQ(group.left, 300);
    EXPECT_GE(group.right, 494);
    EXPECT_LE(group.top, 450);
    EXPECT_GE(group.bottom, 480);
}

TEST_F(LedgerGroupsTest, ABandTouchingTheStaffIsNoCandidate) {
    Word(300, 386, 200);
    Publish();
    EXPECT_EQ(Collect(300, 700), 0);
}

TEST_F(LedgerGroupsTest, ANoteOnLedgerLinesIsNotCollectedAWordOfItsSizeIs) {
    NoteOnLedgers(3);
    Word(800, 430, 90, 22);
    Publish();
    ASSERT_EQ(Collect(380, 700), 1);
    EXPECT_EQ(ListRect(m_buffers[3], 0).left, 800);

    LedgerTable table{};
    EXPECT_EQ(FitLedgerTable(m_context, Box(455, 426, 546, 455), m_buffers[4],
                             table),
              1);
    EXPECT_GE(table[0], 15);
    EXPECT_LE(table[0], table[24]);
    EXPECT_EQ(FitLedgerTable(m_context, Box(800, 426, 890, 456), m_buffers[4], table), 0) << "no ledger lines";
}

// The table ends at position 24: a box below it answers 0, one reaching past
// it is bounded there.
TEST_F(LedgerGroupsTest, BoxesBeyondTheTable) {
    for (int i = 1; i <= 10; ++i) m_page.LedgerLine(440, kTop + 80 + 20 * i, 90, 2);
    Publish();
    LedgerTable table{};
    const int last = kTop + 80 + 10 * 20;  // position 24
    EXPECT_EQ(FitLedgerTable(m_context, Box(400, last + 30, 480, last + 60), m_buffers[4], table), 0);
    ASSERT_EQ(FitLedgerTable(m_context, Box(400, last - 30, 480, last + 200), m_buffers[4], table), 1);
    EXPECT_EQ(table[0], 22);
    EXPECT_EQ(table[24], 24);
    EXPECT_EQ(FitLedgerTable(m_context, Box(400, 0, 400, 10), m_buffers[4], table), 0) << "empty";
}

}  // namespace
}  // namespace lyr::test
