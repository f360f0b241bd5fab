#include <gtest/gtest.h>

#include <vector>

#include "recognition/analysis/BarMeasures.h"
#include "recognition/analysis/BarlineBoxes.h"
#include "recognition/analysis/BarlineCandidateTests.h"
#include "recognition/analysis/PageHeader.h"
#include "tests/recognition/support/ShortRectBox.h"

namespace lyr {
namespace {

// The measures read only the resolution values (and the window the page width).
class BarMeasuresTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_savedScale = EmfPageScale();
        m_savedPage = AnalysisPageHeader();
        EmfSetPageResolution(300);
        AnalysisPageHeader() = MakePageHeader(1000, 400, kSetBitWhite);
    }
    void TearDown() override {
        EmfPageScale() = m_savedScale;
        AnalysisPageHeader() = m_savedPage;
    }

private:
    PageScale m_savedScale;
    PageHeader m_savedPage;
};

using test::Box;

// A 41-column profile: staff-line columns of 10 and a bar of `width`
// columns of `length` from column 18.
std::vector<std::int16_t> BarProfile(int width, int length, int columns = 41) {
    std::vector<std::int16_t> p(static_cast<std::size_t>(columns), 10);
    for (int i = 18; i < 18 + width && i < columns; ++i) p[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(length);
    return p;
}

TEST_F(BarMeasuresTest, StaveBarClassesByWidth) {
    // u = 4: thin below 8, thick from 8 below 16 when its columns run at
    // least the box height − 12 (76 of 88), else nothing.
    const CShortRect box = Box(500, 96, 541, 184);
    const struct {
        int width;
        int length;
        int kind;
    } cases[] = {
        {1, 82, kBarThin}, {7, 82, kBarThin}, {8, 82, kBarThick}, {15, 82, kBarThick}, {16, 82, 0}, {20, 82, 0},
        {10, 76, kBarThick}, {10, 75, 0},  // a thick bar must run nearly the box's height
    };
    for (const auto& c : cases) {
        const std::vector<std::int16_t> p = BarProfile(c.width, c.length);
        std::int16_t x = -1, w = -1;
        EXPECT_EQ(MeasureStaveBar(box, 40, c.length, 14, x, w, p), c.kind) << c.width << " " << c.length;
        EXPECT_EQ(x, 518) << c.width;
        EXPECT_EQ(w, c.width) << c.width;
    }
}

TEST_F(BarMeasuresTest, StaveBarWithoutAColumnAtTheThreshold) {
    const CShortRect box = Box(500, 96, 541, 184);
    const std::vector<std::int16_t> p = BarProfile(3, 39);
    std::int16_t x = -1, w = -1;
    EXPECT_EQ(MeasureStaveBar(box, 40, 39, 12, x, w, p), kNoBarFound);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(MeasureStaveBar(box, 40, 39, 12, x, w, p, true), 0) << "the single-stave variant";
}

TEST_F(BarMeasuresTest, StaveBarWidensOverItsFeet) {
    // th − th / 16 = 38: columns of 38 and 39 beside the bar belong to it.
    const CShortRect box = Box(500, 96, 541, 184);
    std::vector<std::int16_t> p = BarProfile(3, 82);
    p[16] = 38;
    p[17] = 39;
    p[21] = 37;
    std::int16_t x = 0, w = 0;
    EXPECT_EQ(MeasureStaveBar(box, 40, 82, 14, x, w, p), kBarThin);
    EXPECT_EQ(x, 516);
    EXPECT_EQ(w, 5);

    // At 96 dpi the widening threshold is (40 − 2) / 16 = 2: the bar grows
    // over every column with any black.
    EmfSetPageResolution(96);
    EXPECT_EQ(MeasureStaveBar(box, 40, 82, 14, x, w, p), 0);
    EXPECT_EQ(x, 500);
    EXPECT_EQ(w, 41);
}

TEST_F(BarMeasuresTest, AClusterOfStemsIsNoBar) {
    // Stems of 50 (shorter than 88 / 2 + 16) among heads of 30: 8 columns
    // reach mean + u, 3 the longest − 2.
    const CShortRect box = Box(500, 96, 541, 184);
    std::vector<std::int16_t> p(41, 10);
    for (int i = 14; i < 22; ++i) p[static_cast<std::size_t>(i)] = 30;
    for (const int i : {14, 19, 21}) p[static_cast<std::size_t>(i)] = 50;
    std::int16_t x = 0, w = 0;
    EXPECT_EQ(MeasureStaveBar(box, 40, 50, 14, x, w, p), 0);
    EXPECT_EQ(x, 521);  // the stem the centre search found
    EXPECT_EQ(w, 8);
}

TEST_F(BarMeasuresTest, TheCentreSearchProbesRightFirstOrLeftFirst) {
    // Bars at columns 8 and 12 of 20, equally far from the centre 10.
    std::vector<std::int16_t> p(20, 0);
    p[8] = p[12] = 50;
    ProfileRun run;
    ASSERT_TRUE(CentreSearch(p, 20, 40, 20, 0, false, run));
    EXPECT_EQ(run.e, 12);
    ASSERT_TRUE(CentreSearch(p, 20, 40, 20, 0, true, run));
    EXPECT_EQ(run.e, 8);
    // Giving up when the right probe reaches its limit.
    EXPECT_FALSE(CentreSearch(p, 20, 40, 12, 0, false, run));
}

TEST_F(BarMeasuresTest, CentreBarClasses) {
    const CShortRect box = Box(500, 0, 541, 88);
    const struct {
        int dpi;
        int width;
        int kind;
    } cases[] = {
        {300, 8, kBarThin}, {300, 9, kBarThick}, {300, 20, kBarThick}, {300, 21, kBarTooWide},
        {96, 4, kBarThin},  {96, 5, kBarThick},  {96, 11, kBarThick},  {96, 12, kBarTooWide},
    };
    for (const auto& c : cases) {
        EmfSetPageResolution(c.dpi);
        const std::vector<std::int16_t> p = BarProfile(c.width, 80);
        std::int16_t x = 0, w = 0;
        EXPECT_EQ(MeasureCentreBar(box, 40, x, w, p), c.kind) << c.dpi << " " << c.width;
        EXPECT_EQ(w, c.width);
    }
    EmfSetPageResolution(300);
    std::int16_t x = 0, w = 9;
    EXPECT_EQ(MeasureCentreBar(box, 40, x, w, BarProfile(3, 30)), 0);
    EXPECT_EQ(x, 520);
    EXPECT_EQ(w, 0);
}

TEST_F(BarMeasuresTest, SteppedBarGrowsOverItsStep) {
    // Columns of a levelled page's 200-dpi stave: plain columns of 11 (the
    // lines), full ones of 45; the full run starts at column 4. A bar stepped
    // sideways partway down holds, on each side of its full columns, as many
    // columns as the step is wide, whose black over the lines adds up to the
    // step's full columns.
    const struct {
        const char* name;
        std::vector<std::int16_t> profile;
        int run;    // full columns from column 4
        int own;    // the bar's width answered
        int first;  // the run grown
        int last;
    } cases[] = {
        // A thick bar and a thin one stepped two columns (a turned copy's start repeat).
        {"thick stepped by two", {10, 10, 30, 36, 45, 45, 45, 45, 44, 25, 19, 10}, 5, 7, 2, 11},
        {"thin stepped by two", {10, 10, 30, 36, 45, 25, 19, 10}, 1, 3, 2, 7},
        {"thin stepped by one", {10, 10, 10, 18, 45, 45, 38, 10}, 2, 3, 3, 7},
        // Unstepped, or ink beside one side only (a head, a slur): no step.
        {"plain bar", {10, 10, 10, 10, 45, 45, 45, 10, 10}, 3, 3, 4, 7},
        {"ink on one side", {10, 10, 10, 30, 45, 45, 45, 10, 10}, 3, 3, 4, 7},
        // Partial columns on both sides that do not add up to the bar's rows.
        {"not complementary", {10, 10, 10, 40, 45, 45, 45, 40, 10}, 3, 3, 4, 7},
        // A bar stepped by one close to its pair's other bar: the step stops
        // at the other bar, no part of it.
        {"stepped beside its pair", {10, 45, 45, 28, 45, 45, 45, 30, 10}, 3, 4, 3, 8},
    };
    for (const auto& c : cases) {
        ProfileRun run{4, 4 + c.run};
        const int n = static_cast<int>(c.profile.size());
        EXPECT_EQ(GrowSteppedBar(c.profile, n, 11, 3, run), c.own) << c.name;
        EXPECT_EQ(run.e, c.first) << c.name;
        EXPECT_EQ(run.f, c.last) << c.name;
    }
}

TEST_F(BarMeasuresTest, FullHeightBarAndGapBar) {
    // A core of 3 columns at 86 with feet at the threshold 20: the width is
    // the mean of core and feet; feet of 6 columns or more (u + u / 2) mean
    // the bar spreads and is no barline.
    const CShortRect box = Box(500, 96, 541, 184);
    const struct {
        int feet;  // columns of 25 on each side of the core
        int kind;
        int width;
        int gapKind;
    } cases[] = {
        {0, kBarThin, 3, kBarThin},
        {2, kBarThin, 5, kBarThin},      // (7 + 3) / 2; the gap bar is classified by 7
        {3, 0, 0, 0},                    // 9 − 3 >= 6
    };
    for (const auto& c : cases) {
        std::vector<std::int16_t> p = BarProfile(3, 86);
        for (int f = 1; f <= c.feet; ++f) p[static_cast<std::size_t>(18 - f)] = p[static_cast<std::size_t>(20 + f)] = 25;
        std::int16_t x = 0, w = 0;
        EXPECT_EQ(MeasureFullHeightBar(box, 20, 86, x, w, p), c.kind) << c.feet;
        if (c.kind != 0) {
            EXPECT_EQ(x, 518);
            EXPECT_EQ(w, c.width);
        }
        EXPECT_EQ(MeasureGapBar(box, 20, 86, p), c.gapKind) << c.feet;
    }
    // A thick bar; the gap measure classifies by the grown width.
    std::vector<std::int16_t> p = BarProfile(7, 86);
    p[17] = p[25] = 25;
    std::int16_t x = 0, w = 0;
    EXPECT_EQ(MeasureFullHeightBar(box, 20, 86, x, w, p), kBarThick);  // (9 + 7) / 2 = 8
    EXPECT_EQ(MeasureGapBar(box, 20, 86, p), kBarThick);
    // A bar outside the middle half of the box is not looked for.
    std::vector<std::int16_t> edge(41, 10);
    edge[5] = 86;
    EXPECT_EQ(MeasureFullHeightBar(box, 20, 86, x, w, edge), 0);
}

TEST_F(BarMeasuresTest, CandidateWindows) {
    const struct {
        const char* name;
        std::vector<int> segments;  // x, width pairs
        int j;
        int first;
        int second;
    } cases[] = {
        {"alone: margin / 2 on both sides", {500, 3}, 2, 490, 513},
        {"kept off the neighbours", {480, 4, 500, 3, 505, 2}, 4, 490, 505},
        {"raised to the end of the one before", {480, 15, 500, 3}, 4, 495, 513},
        {"neighbours meeting: 2 × u / 2 around the point", {90, 14, 101, 2, 104, 3}, 4, 102, 106},
        {"neighbours overlapping", {90, 16, 101, 2, 104, 3}, 4, 102, 108},
        {"clipped at the page's left", {2, 3}, 2, 0, 15},
        {"clipped at the page's right", {995, 3}, 2, 985, 1000},
    };
    for (const auto& c : cases) {
        BarSegmentList list;
        list.m_aWords[0] = static_cast<std::int16_t>(c.segments.size());
        for (std::size_t i = 0; i < c.segments.size(); ++i) list.m_aWords[2 + i] = static_cast<std::int16_t>(c.segments[i]);
        const ColumnRange range = CandidateWindowColumns(list, c.j, 21);
        EXPECT_EQ(range.first, c.first) << c.name;
        EXPECT_EQ(range.second, c.second) << c.name;
    }
}

}  // namespace
}  // namespace lyr
