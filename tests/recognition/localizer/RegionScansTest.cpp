// The tile scans: the wedge classification of two fitted lines, a wedge
// fitted on a painted page, the box lists, and the tie scan that records
// nothing.

#include <gtest/gtest.h>

#include "recognition/analysis/RlePageImage.h"
#include "recognition/analysis/RunImageBuild.h"
#include "recognition/localizer/RegionScans.h"
#include "tests/recognition/localizer/ZoneFixture.h"

namespace lyr::test {
namespace {

// Two lines meeting at x = 100, y = 200 and running 200 pixels with the
// given slopes (y down).
FittedLine Line(float slope, int x1 = 100, int x2 = 300, int y = 200) {
    FittedLine l;
    l.m_fSlope = slope;
    l.m_fIntercept = static_cast<float>(y) - slope * static_cast<float>(x1);
    l.m_nX1 = x1;
    l.m_nX2 = x2;
    const int y2 = l.YAt(x2);
    l.m_nTop = std::min(y, y2);
    l.m_nBottom = std::max(y, y2);
    l.m_nPoints = x2 - x1 + 1;
    return l;
}

struct WedgeCase {
    const char* name;
    float upper, lower;  // slopes
    int lowerStartY;     // where the lower line starts at x = 100
    int kind;
};

class ClassifyWedgeTest : public ::testing::TestWithParam<WedgeCase> {};

TEST_P(ClassifyWedgeTest, OpeningSideOrNoWedge) {
    const WedgeCase& k = GetParam();
    const FittedLine upper = Line(k.upper);
    FittedLine lower = Line(k.lower, 100, 300, k.lowerStartY);
    if (k.upper > 0) {
        // Closing to the right: the lines meet at their right ends.
        lower = Line(k.lower, 100, 300, upper.YAt(300) - static_cast<int>(k.lower * 200));
    }
    EXPECT_EQ(ClassifyWedge(upper, lower, 10, false), k.kind);
    EXPECT_EQ(ClassifyWedge(lower, upper, 10, true), k.kind) << "the same lines found the other way round";
}

INSTANTIATE_TEST_SUITE_P(
    Wedges, ClassifyWedgeTest,
    ::testing::Values(WedgeCase{"Crescendo", -0.1f, 0.1f, 200, 1}, WedgeCase{"Decrescendo", 0.1f, -0.1f, 0, 2},
                      WedgeCase{"SteepestThatCounts", -0.7002f, 0.7002f, 200, 1},
                      WedgeCase{"Steeper", -0.71f, 0.71f, 200, 0}, WedgeCase{"SameSigns", -0.1f, -0.05f, 200, 0},
                      WedgeCase{"NarrowEndsApart", -0.1f, 0.1f, 230, 0}),
    [](const ::testing::TestParamInfo<WedgeCase>& info) { return std::string(info.param.name); });

class WedgeFitTest : public ZoneFixture {};

// A painted crescendo and decrescendo, fitted from a row of their first line.
TEST_F(WedgeFitTest, PaintedWedgesAreFittedAndClassified) {
    m_page.Stroke(100, 300, 400, 285, 3);
    m_page.Stroke(100, 300, 400, 315, 3);
    m_page.Stroke(500, 585, 800, 600, 3);
    m_page.Stroke(500, 615, 800, 600, 3);
    Publish();
    const RECT region{50, 250, 1150, 700};
    RECT wedge{};
    EXPECT_EQ(FitWedge(CurrentAnalysisPage(), RECT{300, 250, 420, 350}, region, 288, 292, 290, wedge), 1);
    EXPECT_NEAR(wedge.left, 100, 4);
    EXPECT_NEAR(wedge.right, 400, 4);
    EXPECT_EQ(FitWedge(CurrentAnalysisPage(), RECT{500, 550, 620, 650}, region, 588, 592, 590, wedge), 2);
    EXPECT_NEAR(wedge.left, 500, 4);
    // A single line is no wedge.
    m_page.Stroke(100, 800, 400, 780, 3);
    Publish();
    EXPECT_EQ(FitWedge(CurrentAnalysisPage(), RECT{300, 750, 420, 850}, RECT{50, 750, 1150, 900}, 783, 787, 785, wedge),
              0);
}

TEST(RegionScanTest, BoxListsKeepEachBoxOnce) {
    BoxList list;
    EXPECT_EQ(BoxListAdd(list, CShortRect{1, 2, 30, 40}), 1);
    EXPECT_EQ(BoxListAdd(list, CShortRect{1, 2, 30, 40}), 1);
    EXPECT_EQ(BoxListAdd(list, CShortRect{50, 2, 60, 40}), 2);
    EXPECT_TRUE(BoxListMeets(list, CShortRect{25, 30, 45, 50}));
    EXPECT_FALSE(BoxListMeets(list, CShortRect{35, 30, 45, 50}));
    EXPECT_TRUE(BoxListHolds(list, CShortRect{5, 5, 25, 35}));
    BoxListClear(list);
    EXPECT_EQ(list.m_nCount, 0);
}

TEST(RegionScanTest, TheLineNearARange) {
    const int lines[5] = {300, 320, 340, 360, 380};
    EXPECT_EQ(LineIndexNear(lines, 318, 322, 0), 1);
    EXPECT_EQ(LineIndexNear(lines, 325, 335, 4), -1);
    EXPECT_EQ(LineIndexNear(lines, 325, 335, 5), 1);
    EXPECT_EQ(LineIndexNear(lines, 390, 400, 5), -1);
}

// The tie scan over a painted tie answers the region's right edge and
// leaves both lists as they were.
TEST_F(WedgeFitTest, TheTieScanRecordsNothing) {
    m_page.Stroke(200, 300, 300, 310, 4);
    m_page.Stroke(300, 310, 400, 300, 4);
    Publish();
    BoxList found, excluded;
    BoxListAdd(found, CShortRect{10, 10, 20, 20});
    PageStaveTable staves;
    EXPECT_EQ(ScanTiesInRegion(nullptr, RowRunImage(), RECT{100, 250, 600, 400}, 100, 150, 4, 20, found, excluded,
                               ScoreData{}, staves, 0),
              600);
    EXPECT_EQ(found.m_nCount, 1);
    EXPECT_EQ(excluded.m_nCount, 0);
}

}  // namespace
}  // namespace lyr::test
