// The compact-blob test and the augmentation dots of a chord on painted pages.

#include <gtest/gtest.h>

#include <vector>

#include "recognition/notes/DotSearch.h"
#include "tests/recognition/localizer/StemFixture.h"

namespace lyr::test {
namespace {

class DotSearchTest : public StemFixture {
protected:
    int Find(int left, int top, int right, int bottom, int n, int maxSize, int b, CShortRect& box) {
        CShortRect zone{};
        zone.Set(left, top, right, bottom);
        std::vector<std::int16_t> rows(4000), edges(4000);
        return FindCompactBlob(zone, rows, edges, n, maxSize, b, box);
    }
};

TEST_F(DotSearchTest, CompactBlobsAreTellFromLinesAndStrokes) {
    struct Case {
        const char* what;
        int left, top, right, bottom;  // painted
        bool found;
    };
    const std::vector<Case> cases = {
        {"solid square", 120, 520, 131, 531, true},
        {"horizontal line", 110, 524, 150, 530, false},
        {"thick vertical stroke", 120, 500, 128, 560, false},
    };
    for (const Case& c : cases) {
        m_page.FillRect(100, 450, 200, 620, false);
        m_page.FillRect(c.left, c.top, c.right, c.bottom);
        Ready(false);
        CShortRect box{};
        const int end = Find(100, 480, 200, 580, 5, 14, 0, box);
        EXPECT_EQ(end > 0, c.found) << c.what;
        if (c.found && end > 0) {
            EXPECT_EQ(box, (CShortRect{static_cast<std::int16_t>(c.left), static_cast<std::int16_t>(c.top),
                                       static_cast<std::int16_t>(c.right - 1), static_cast<std::int16_t>(c.bottom)}))
                << c.what;
            EXPECT_EQ(end, c.right) << c.what;
        }
    }
}

TEST_F(DotSearchTest, RoundDotIsAcceptedAndTheRightMarginHidesIt) {
    m_page.Dot(150, 530, 11);
    Ready(false);
    CShortRect box{};
    EXPECT_GT(Find(100, 480, 200, 580, 4, 14, 0, box), 0);
    EXPECT_GE(box.left, 144);
    EXPECT_LE(box.right, 156);
    // The zone ends 3 columns right of the dot: within a margin of 5 it is not reported.
    EXPECT_GT(Find(100, 480, 159, 580, 4, 14, 0, box), 0);
    EXPECT_EQ(Find(100, 480, 159, 580, 4, 14, 5, box), 0);
}

TEST_F(DotSearchTest, DotTouchingAStaffLineIsFoundWithoutTheLine) {
    // The dot hangs below line 1 (rows 320, 321), touching it.
    m_page.Dot(600, LineRow(1) + 2 + 5, 11);
    Ready();
    CShortRect box{};
    ASSERT_GT(Find(560, LineRow(1) - 8, 660, LineRow(1) + 18, 4, 14, 0, box), 0);
    EXPECT_GE(box.top, LineRow(1) + 1);
    EXPECT_LE(box.bottom - box.top, 13);
}

TEST_F(DotSearchTest, ChordDotsSitInTheSpacesOfTheirHeads) {
    // A stem-down chord: one head on line 2 (step 132), one in the bottom space (step 129).
    m_page.Stem(400, StepRow(132) - 60, StepRow(129) + 2, 3);
    m_page.Head(388, StepRow(132) + 1, 25, 22, 20, false);
    m_page.Head(388, StepRow(129) + 1, 25, 22, 20, false);
    m_page.Dot(420, StepRow(133), 9);  // in the space above the line head
    m_page.Dot(420, StepRow(129), 9);  // in the lower head's own space
    m_page.Dot(440, StepRow(129), 9);  // and a second one
    Ready();
    CLocStem& stem = NewStem(RECT{400, StepRow(132) - 60, 403, StepRow(129) + 2});
    stem.m_bDown = 1;
    CLocNote& upper = stem.TakeNote();
    upper.Init(132, RECT{376, StepRow(132) - 10, 401, StepRow(132) + 12});
    upper.m_bLeft = 1;
    CLocNote& lower = stem.TakeNote();
    lower.Init(129, RECT{376, StepRow(129) - 10, 401, StepRow(129) + 12});
    lower.m_bLeft = 1;
    stem.UpdateHeadBounds();
    stem.FindDots(Params());
    stem.SortNotes();
    EXPECT_EQ(stem.m_pSorted[0]->m_nDotCount, 1);
    EXPECT_LT(stem.m_pSorted[0]->m_rcDots.bottom, StepRow(132));
    EXPECT_EQ(stem.m_pSorted[1]->m_nDotCount, 2);
    // Counts 1 and 2 are as frequent: the smaller wins.
    EXPECT_EQ(stem.m_nDots, 1);

    // Trimming over two of the lower head's two dots' right part shortens them to one.
    const RECT lowerDots = stem.m_pSorted[1]->m_rcDots;
    EXPECT_EQ(stem.TrimDots(RECT{lowerDots.left + 14, lowerDots.top - 2, lowerDots.right + 5, lowerDots.bottom + 2}), 1);
    EXPECT_EQ(stem.m_pSorted[1]->m_nDotCount, 1);
    EXPECT_EQ(stem.m_pSorted[1]->m_rcDots.right, lowerDots.left + 14);
    EXPECT_EQ(stem.m_nDots, 1);
    // A rectangle over the single dot of the upper head removes it.
    EXPECT_EQ(stem.TrimDots(stem.m_pSorted[0]->m_rcDots), 1);
    EXPECT_EQ(stem.m_pSorted[0]->m_nDotCount, 0);
}

}  // namespace
}  // namespace lyr::test
