/*
 * Checks the stave-table steps of system finding on entries filled in by hand, with no page
 * painted. The skew, sample-cleaning and pair-marking tests each build a local PageStaveTable, run
 * one function on it and read the outcome back from the same table, since these functions work in
 * place. The last test needs only a small profile vector.
 */
#include <gtest/gtest.h>

#include "recognition/analysis/SystemFinder.h"
#include "tests/recognition/analysis/RunImageFixture.h"

namespace lyr::test {
namespace {

class SystemFinderTest : public RunImageTest {
protected:
    // A stave of three samples from left to right whose top line moves by drift.
    static PageStaveEntry Stave(int left, int right, int top, int drift) {
        PageStaveEntry e;
        e.m_nLeftX = left;
        e.m_nRightX = right;
        e.m_nSpacing = 20;
        e.m_nSamples = 3;
        for (int j = 0; j < 3; ++j) {
            // Samples fall at the left edge, the middle and the right edge; all five lines shift
            // together, so a drift of -20 gives offsets 0, -10 and -20.
            e.m_aSamples[j].m_nX = left + (right - left) * j / 2;
            for (int l = 0; l < 5; ++l) e.m_aSamples[j].m_aY[l] = top + 20 * l + drift * j / 2;
        }
        return e;
    }
};

TEST_F(SystemFinderTest, SkewFollowsTheMajorityOfFallingOrRisingStaves) {
    struct Case {
        std::vector<int> drifts;
        int skew;
    };
    const std::vector<Case> cases = {
        {{-20, -20, -20, -20, -20, 0}, -50},  // (1000 + 10) / −20 each; L + R = 1, F > 3
        {{-20, -20, -20, 0, 0}, 0},           // no direction
        {{30, 30, 30, 30}, 33},               // (1000 + 15) / 30
        {{20, 20, 20, 20, 0}, 50},
        {{-20, 20, 20, 20, 20}, 50},          // G = 1 and R > 3
        {{-20, -20, 20, 20, 20}, 0},
        {{}, 0},
    };
    for (const Case& c : cases) {
        PageStaveTable table;
        for (int d : c.drifts) table.m_aEntries[table.m_nStaves++] = Stave(100, 1100, 100, d);
        // The skew is both returned and stored in the table, and the two must agree.
        EXPECT_EQ(MeasurePageSkew(table), c.skew);
        EXPECT_EQ(table.m_nSkew, c.skew);
    }
    // A stave no wider than 16s keeps its drift word and counts as level.
    PageStaveTable narrow;
    narrow.m_nStaves = 5;
    for (int k = 0; k < 4; ++k) narrow.m_aEntries[k] = Stave(100, 1100, 100, -20);
    // 800 columns is exactly 16 times the spacing of 20, so this pins the limit itself: the
    // samples fall by 20, yet the stave counts as level beside four drifting ones.
    narrow.m_aEntries[4] = Stave(100, 900, 100, -20);
    MeasurePageSkew(narrow);
    EXPECT_EQ(narrow.m_aEntries[4].m_nDrift, 0);
    EXPECT_EQ(narrow.m_nSkew, -50);
}

TEST_F(SystemFinderTest, CleanRemovesSamplesThatDoNotGrowInX) {
    PageStaveTable table;
    table.m_nStaves = 1;
    PageStaveEntry& e = table.m_aEntries[0];
    e.m_nSamples = 5;
    const int xs[5] = {100, 300, 500, 500, 700};
    for (int j = 0; j < 5; ++j) {
        e.m_aSamples[j].m_nX = xs[j];
        // A different y per sample shows that a sample moves as a whole: the 40 set at index 4
        // must arrive at index 3 with x 700.
        e.m_aSamples[j].m_aY[0] = 10 * j;
    }
    // Starts short of the last sample, so that cleaning has to move the right edge out to 700.
    e.m_nRightX = 650;
    CleanStaveSamples(table);
    EXPECT_EQ(e.m_nSamples, 4);
    EXPECT_EQ(e.m_aSamples[3].m_nX, 700);
    EXPECT_EQ(e.m_aSamples[3].m_aY[0], 40);
    EXPECT_EQ(e.m_aSamples[4].m_nX, 0);
    EXPECT_EQ(e.m_nRightX, 700);

    // A sample count beyond the entry is not followed.
    e.m_nSamples = 1000;
    CleanStaveSamples(table);
    EXPECT_LE(e.m_nSamples, kMaxStaveSamples);
}

TEST_F(SystemFinderTest, PairsAreMarkedWhenMostMembersAlreadyAre) {
    struct Case {
        int marked[4];
        bool all;
    };
    // Three marked of four carry the fourth along; two of four, exactly half, leave the rest
    // unmarked.
    const Case cases[] = {{{0x04, 0x08, 0x04, 0}, true}, {{0x04, 0x08, 0, 0}, false}, {{0x0C, 0x08, 0x04, 0x08}, true}};
    for (const Case& c : cases) {
        PageStaveTable table;
        table.m_nStaves = 4;
        for (int k = 0; k < 4; ++k) {
            table.m_aEntries[k].m_nSystemLink = k % 2 ? 0x08 : 0x04;
            table.m_aEntries[k].m_nGroupA = c.marked[k];
        }
        MarkStavePairs(table);
        for (int k = 0; k < 4; ++k) EXPECT_EQ((table.m_aEntries[k].m_nGroupA & (k % 2 ? 0x08 : 0x04)) != 0, c.all || c.marked[k]);
    }
    // A stave that is not one half of a pair stops the marking.
    PageStaveTable table;
    table.m_nStaves = 4;
    for (int k = 0; k < 4; ++k) table.m_aEntries[k].m_nGroupA = k % 2 ? 0x08 : 0x04;
    table.m_aEntries[0].m_nSystemLink = 0x04;
    // Both link bits at once make this stave neither a first nor a second half.
    table.m_aEntries[1].m_nSystemLink = 0x0C;
    MarkStavePairs(table);
    EXPECT_EQ(table.m_aEntries[3].m_nGroupA, 0x08);
}

TEST_F(SystemFinderTest, LastIndexAtOrAbove) {
    const std::vector<std::int16_t> profile = {1, 9, 3, 9, 2};
    // The threshold is inclusive and the later of the two nines wins: base 100 plus index 3. With
    // no match the answer is one below the base.
    EXPECT_EQ(LastIndexAtOrAbove(9, 100, profile), 103);
    EXPECT_EQ(LastIndexAtOrAbove(10, 100, profile), 99);
}

}  // namespace
}  // namespace lyr::test
