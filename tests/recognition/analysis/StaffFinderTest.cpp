#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "recognition/analysis/PageStaveTable.h"
#include "recognition/analysis/StaffFinder.h"
#include "tests/recognition/analysis/RunImageFixture.h"

namespace lyr::test {
namespace {

class StaffFinderTest : public RunImageTest {
protected:
    void TearDown() override {
        AnalysisStaveTable() = PageStaveTable{};
        RunImageTest::TearDown();
    }

    // Builds the images of the page, makes it the page under analysis and
    // runs the staff pass.
    const PageStaveTable& Find(const PageSynth& page, int expectedResult = 1) {
        EXPECT_TRUE(Build(page));
        AnalysisPageHeader() = page.Header();
        AnalysisStaveTable() = PageStaveTable{};
        EXPECT_EQ(RunStaffPass(AnalysisStaveTable(), CurrentAnalysisPage()), expectedResult);
        return AnalysisStaveTable();
    }

    // The stave's found lines lie within a pixel of the painted ones (the
    // middle row of each painted line) at every sample, and its ends within u.
    static void ExpectStave(const PageStaveEntry& e, const StaffLayout& st) {
        const int u = SnapDistance();
        EXPECT_LE(std::abs(e.m_nLeftX - st.left), u) << "left x " << e.m_nLeftX;
        EXPECT_LE(std::abs(e.m_nRightX - st.right), u) << "right x " << e.m_nRightX;
        ASSERT_GE(e.m_nSamples, 3);
        for (int j = 0; j < e.m_nSamples; ++j) {
            const StaveSample& smp = e.m_aSamples[j];
            const int x = std::clamp(smp.m_nX, st.left, st.right - 1);
            for (int line = 0; line < 5; ++line) {
                const int painted = PageSynth::LineY(st, line, x) + (st.thickness - 1) / 2;
                EXPECT_LE(std::abs(smp.m_aY[line] - painted), 1)
                    << "sample " << j << " line " << line << " at x " << smp.m_nX;
            }
        }
    }
};

struct PageCase {
    int staves;
    int spacing;
    int thickness;
    int gap;         // white rows between the fifth line and the next stave
    double noise;    // pixels flipped
};

TEST_F(StaffFinderTest, FindsEveryStaveWithItsLinesAndEnds) {
    const PageCase cases[] = {
        {1, 20, 2, 80, 0.0}, {2, 18, 2, 70, 0.0}, {3, 16, 3, 60, 0.0},
        {5, 24, 2, 90, 0.0005}, {8, 14, 2, 50, 0.0}, {12, 12, 2, 48, 0.0},
    };
    for (const PageCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.staves << " staves, spacing " << c.spacing);
        const int pitch = 4 * c.spacing + c.thickness + c.gap;
        PageSynth page(800, 120 + c.staves * pitch);
        std::vector<StaffLayout> layouts;
        for (int k = 0; k < c.staves; ++k) {
            layouts.push_back({60 + 3 * k, 740 - 2 * k, 60 + k * pitch, c.spacing, c.thickness, 0});
            page.Staff(layouts.back());
        }
        if (c.noise > 0) page.Noise(c.noise, 7);
        const PageStaveTable& table = Find(page);
        ASSERT_EQ(table.m_nStaves, c.staves);
        EXPECT_EQ(table.m_nSkew, 0);
        for (int k = 0; k < c.staves; ++k) {
            SCOPED_TRACE(testing::Message() << "stave " << k);
            ExpectStave(table.m_aEntries[k], layouts[static_cast<std::size_t>(k)]);
            EXPECT_NEAR(table.m_aEntries[k].m_nSpacing, c.spacing, 2);
            // Lone staves: no system links and no group marks.
            EXPECT_EQ(table.m_aEntries[k].m_nSystemLink & 0x0C, 0);
            EXPECT_EQ(table.m_aEntries[k].m_nGroupA, 0);
        }
    }
}

// The pass works on the run images it is given: a page whose images are not
// the ones in use (those stay empty) has its staves and systems found all
// the same, with the off-centre staves found by the side windows.
TEST_F(StaffFinderTest, ReadsTheRunImagesItIsGivenNotThoseInUse) {
    PageSynth page(1200, 620);
    const StaffLayout upper{100, 1100, 100, 20, 2, 0};
    const StaffLayout lower{100, 1100, 260, 20, 2, 0};
    const StaffLayout side{60, 500, 460, 20, 2, 0};
    page.Staff(upper);
    page.Staff(lower);
    page.Barline(100, 100, 342, 3);
    page.Staff(side);
    AnalysisPage given;
    ASSERT_EQ(RebuildRunImages(page.Header(), page.Bits(), given), 1);
    ASSERT_EQ(RowRunImage().m_page.width, 0) << "the images in use stay empty";
    AnalysisPageHeader() = page.Header();
    PageStaveTable table;
    ASSERT_EQ(RunStaffPass(table, given), 1);
    ASSERT_EQ(table.m_nStaves, 3);
    ExpectStave(table.m_aEntries[0], upper);
    ExpectStave(table.m_aEntries[1], lower);
    ExpectStave(table.m_aEntries[2], side);
    EXPECT_EQ(table.m_aEntries[0].m_nSystemLink & 0x0C, 0x04) << "the pair is one system";
    EXPECT_EQ(table.m_aEntries[1].m_nSystemLink & 0x0C, 0x08);
}

TEST_F(StaffFinderTest, PianoPairIsOneSystemConfirmedAtItsRightEnd) {
    PageSynth page(1200, 460);
    const StaffLayout upper{100, 1100, 100, 20, 2, 0};
    const StaffLayout lower{100, 1100, 260, 20, 2, 0};
    page.Staff(upper);
    page.Staff(lower);
    page.Barline(100, 100, 342, 3);
    page.Brace(92, 100, 342, 20, 6);
    page.Barline(1097, 100, 342, 3);
    const PageStaveTable& table = Find(page);
    ASSERT_EQ(table.m_nStaves, 2);
    ExpectStave(table.m_aEntries[0], upper);
    ExpectStave(table.m_aEntries[1], lower);
    // A bar at the left of both, joined downward.
    EXPECT_EQ(table.m_aEntries[0].m_nSystemLink, 0x02 | 0x04);
    EXPECT_EQ(table.m_aEntries[1].m_nSystemLink, 0x02 | 0x08);
    // The bar at the right end confirms the pair; no bracket group.
    EXPECT_EQ(table.m_aEntries[0].m_nGroupA, 0x02 | 0x04);
    EXPECT_EQ(table.m_aEntries[1].m_nGroupA, 0x02 | 0x08);
}

TEST_F(StaffFinderTest, OnlyABarAcrossMostOfTheGapJoinsTwoStaves) {
    // Two staves 80 rows apart with a clef-like stroke hanging from the upper
    // one's lower lines into the gap near their start: a stroke over part of
    // the gap is no system bar, one over all of it is.
    const struct {
        int reach;  // rows of the gap below the upper stave the stroke covers
        bool joined;
    } cases[] = {{20, false}, {45, false}, {80, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reach);
        PageSynth page(1200, 420);
        const StaffLayout upper{100, 1100, 100, 20, 2, 0};
        const StaffLayout lower{100, 1100, 262, 20, 2, 0};
        page.Staff(upper);
        page.Staff(lower);
        page.Barline(112, 150, 182 + c.reach, 4);
        const PageStaveTable& table = Find(page);
        ASSERT_EQ(table.m_nStaves, 2);
        EXPECT_EQ(table.m_aEntries[0].m_nSystemLink & 0x0C, c.joined ? 0x04 : 0);
        EXPECT_EQ(table.m_aEntries[1].m_nSystemLink & 0x0C, c.joined ? 0x08 : 0);
        if (!c.joined) {
            ExpectStave(table.m_aEntries[0], upper);
            ExpectStave(table.m_aEntries[1], lower);
        }
    }
}

TEST_F(StaffFinderTest, StavesAwayFromThePageMiddleAreFoundInPageOrder) {
    // A full stave, a small staff on the right half, a full stave, a short
    // stave on the left: the two off the middle are found and put in order.
    PageSynth page(2400, 900);
    const StaffLayout staves[] = {
        {100, 2300, 100, 20, 2, 0},
        {1500, 2200, 260, 14, 2, 0},
        {100, 2300, 420, 20, 2, 0},
        {100, 900, 640, 20, 2, 0},
    };
    for (const StaffLayout& st : staves) page.Staff(st);
    const PageStaveTable& table = Find(page);
    ASSERT_EQ(table.m_nStaves, 4);
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        ExpectStave(table.m_aEntries[k], staves[k]);
    }
}

TEST_F(StaffFinderTest, BracketGroupWithSeparateRightEndsIsMarkedAsAGroup) {
    PageSynth page(1200, 640);
    for (int k = 0; k < 3; ++k) page.Staff({100, 1100, 60 + 160 * k, 20, 2, 0});
    page.Barline(100, 60, 462, 3);
    page.Bracket(88, 55, 467, 6);
    for (int k = 0; k < 3; ++k) page.Barline(1097, 60 + 160 * k, 142 + 160 * k, 3);
    const PageStaveTable& table = Find(page);
    ASSERT_EQ(table.m_nStaves, 3);
    EXPECT_EQ(table.m_aEntries[0].m_nSystemLink & 0x0C, 0x04);
    EXPECT_EQ(table.m_aEntries[1].m_nSystemLink & 0x0C, 0x0C);
    EXPECT_EQ(table.m_aEntries[2].m_nSystemLink & 0x0C, 0x08);
    EXPECT_EQ(table.m_aEntries[0].m_nGroupA, 0x14);
    EXPECT_EQ(table.m_aEntries[1].m_nGroupA, 0x1C);
    EXPECT_EQ(table.m_aEntries[2].m_nGroupA, 0x18);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(table.m_aEntries[k].m_nLeftX, 100, SnapDistance());
}

TEST_F(StaffFinderTest, RejectsANarrowStaveAndASolidBlock) {
    PageSynth page(1200, 520);
    page.Staff({100, 1100, 60, 20, 2, 0});
    page.FillRect(150, 60, 1050, 142);  // the lines merge into one black block
    page.Staff({520, 660, 260, 20, 2, 0});  // narrower than an eighth of the page
    EXPECT_EQ(Find(page).m_nStaves, 0);

    // One black patch over one sample is not a block.
    PageSynth patched(1200, 300);
    const StaffLayout st{100, 1100, 100, 20, 2, 0};
    patched.Staff(st);
    patched.FillRect(560, 100, 640, 182);
    const PageStaveTable& table = Find(patched);
    ASSERT_EQ(table.m_nStaves, 1);
    EXPECT_NEAR(table.m_aEntries[0].m_nLeftX, 100, SnapDistance());
}

TEST_F(StaffFinderTest, DetachedMarksBesideTheStaveDoNotMoveItsEnds) {
    // A bracket-like bar before the stave and a block after it, each across
    // a gap: the ends stay at the lines' ends.
    PageSynth page(1200, 300);
    const StaffLayout st{100, 1100, 100, 20, 2, 0};
    page.Staff(st);
    page.FillRect(70, 90, 76, 192);
    page.FillRect(1110, 90, 1124, 192);
    const PageStaveTable& table = Find(page);
    ASSERT_EQ(table.m_nStaves, 1);
    ExpectStave(table.m_aEntries[0], st);

    // Specks in the gap between the bar and the stave leave the gap a gap.
    for (const int x : {80, 86, 93}) page.Set(x, 120 + x % 7);
    ASSERT_EQ(Find(page).m_nStaves, 1);
    ExpectStave(AnalysisStaveTable().m_aEntries[0], st);
}

// An instrument's name ("Tbn.") `gap` pixels before the stave's start: serif
// letters a line spacing and a half high whose bars lie on the rows of the
// staff lines, a few pixels apart.
void PaintName(PageSynth& page, int right, int top) {
    const int x = right - 86;
    // T: the bar on line 2, the stem down to line 4.
    page.FillRect(x, top + 20, x + 22, top + 23);
    page.FillRect(x + 9, top + 20, x + 13, top + 62);
    page.FillRect(x + 4, top + 59, x + 18, top + 62);
    // b: the stem from above line 2, the bowl's bars on lines 3 and 4.
    page.FillRect(x + 26, top + 14, x + 30, top + 62);
    page.FillRect(x + 26, top + 40, x + 44, top + 43);
    page.FillRect(x + 26, top + 59, x + 44, top + 62);
    page.FillRect(x + 41, top + 40, x + 45, top + 62);
    // n: the arch on line 3, two stems down to line 4.
    page.FillRect(x + 49, top + 40, x + 53, top + 62);
    page.FillRect(x + 49, top + 40, x + 68, top + 43);
    page.FillRect(x + 65, top + 40, x + 69, top + 62);
    page.FillRect(x + 46, top + 59, x + 72, top + 62);
    // the full stop
    page.FillRect(x + 76, top + 57, x + 81, top + 62);
}

TEST_F(StaffFinderTest, AnInstrumentNameBeforeTheStaveIsNoPartOfItsLines) {
    // The left end stays at the lines' end, and the lines at the first sample
    // stay on the lines (not on the letters' bars), whether the bars lie on
    // the lines' rows or between them.
    const struct {
        int gap;
        int drop;  // rows the name lies below the lines
    } cases[] = {{12, 0}, {24, 0}, {40, 0}, {80, 0}, {12, 9}, {24, 9}, {40, 9}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "gap " << c.gap << " drop " << c.drop);
        PageSynth page(1600, 320);
        const StaffLayout st{300, 1500, 100, 20, 2, 0};
        page.Staff(st);
        PaintName(page, st.left - c.gap, st.top + c.drop);
        const PageStaveTable& table = Find(page);
        ASSERT_EQ(table.m_nStaves, 1);
        ExpectStave(table.m_aEntries[0], st);
    }
}

TEST_F(StaffFinderTest, SkewedPageGivesTheSkewWithItsSign) {
    for (const int dropEvery : {60, -60}) {
        SCOPED_TRACE(dropEvery);
        PageSynth page(1600, 1160);
        for (int k = 0; k < 5; ++k) page.Staff({100, 1500, 100 + 200 * k + (dropEvery < 0 ? 30 : 0), 20, 3, dropEvery});
        const PageStaveTable& table = Find(page);
        ASSERT_EQ(table.m_nStaves, 5);
        // About 23 rows over 1400 columns: one row every 60 columns.
        if (dropEvery > 0) {
            EXPECT_GT(table.m_nSkew, 50);
            EXPECT_LT(table.m_nSkew, 70);
        } else {
            EXPECT_LT(table.m_nSkew, -50);
            EXPECT_GT(table.m_nSkew, -70);
        }
        for (int k = 0; k < 5; ++k) EXPECT_EQ(table.m_aEntries[k].m_nDrift > 0, dropEvery > 0);
    }
}

TEST_F(StaffFinderTest, AThirtySeventhStaveWarnsOnceAndIsDropped) {
    const int pitch = 4 * 12 + 2 + 42;
    PageSynth page(600, 80 + 37 * pitch);
    for (int k = 0; k < 37; ++k) page.Staff({60, 540, 40 + k * pitch, 12, 2, 0});
    const PageStaveTable& table = Find(page);
    EXPECT_EQ(table.m_nStaves, 36);
    ASSERT_EQ(m_messages.Messages().size(), 1u);
    EXPECT_EQ(m_messages.Messages()[0].caption, "WARNING");
    EXPECT_EQ(m_messages.Messages()[0].icon, MsgIcon::Exclamation);
    EXPECT_NE(m_messages.Messages()[0].text.find("36"), std::string::npos);
    EXPECT_NEAR(table.m_aEntries[35].m_aSamples[0].m_aY[0], 40 + 35 * pitch, 1);
}

TEST_F(StaffFinderTest, PagesWithoutStavesLeaveAnEmptyTable) {
    PageSynth blank(800, 400);
    Find(blank, 0);
    EXPECT_EQ(AnalysisStaveTable().m_nStaves, 0);

    // Two lines are no stave; the later passes still run on the empty table.
    PageSynth two(800, 400);
    for (int k = 0; k < 2; ++k) two.FillRect(60, 100 + 20 * k, 740, 102 + 20 * k);
    const PageStaveTable& table = Find(two);
    EXPECT_EQ(table.m_nStaves, 0);
    EXPECT_EQ(table.m_nSkew, 0);
}

TEST_F(StaffFinderTest, ThreeLinesArePaddedWithGuideLinesIntoAStave) {
    // Guide lines one spacing apart make up the two missing lines; the
    // trimming keeps the first five of the padded slots when their widths tie.
    PageSynth page(800, 400);
    for (int k = 0; k < 3; ++k) page.FillRect(60, 140 + 20 * k, 740, 142 + 20 * k);
    const PageStaveTable& table = Find(page);
    ASSERT_EQ(table.m_nStaves, 1);
    const StaveSample& first = table.m_aEntries[0].m_aSamples[0];
    int painted = 0;
    for (int line = 0; line < 5; ++line) {
        if (line > 0) {
            EXPECT_NEAR(first.m_aY[line] - first.m_aY[line - 1], 20, 2);
        }
        for (int k = 0; k < 3; ++k) painted += std::abs(first.m_aY[line] - (140 + 20 * k)) <= 1;
    }
    EXPECT_EQ(painted, 3);
}

TEST_F(StaffFinderTest, MoreThan198LinesFailTheCollection) {
    PageSynth page(600, 1000);
    for (int k = 0; k < 220; ++k) page.FillRect(150, 20 + 4 * k, 450, 21 + 4 * k);
    ASSERT_TRUE(Build(page));
    AnalysisPageHeader() = page.Header();
    LongRunList list;
    EXPECT_EQ(CollectLongRuns(list, RowRunImage()), -1);
    EXPECT_EQ(list.m_header.m_nCount, 0);
    EXPECT_EQ(RunStaffPass(AnalysisStaveTable(), CurrentAnalysisPage()), 0);
}

TEST_F(StaffFinderTest, ThickLinesAreCollectedTwiceAndMerged) {
    // A band ends after s / 8 rows (6 at 300 dpi): a 10-row line below a
    // stave is two lines, which the stave's spacing merges into one.
    PageSynth page(800, 400);
    page.Staff({100, 700, 60, 20, 2, 0});
    page.FillRect(100, 240, 700, 250);
    ASSERT_TRUE(Build(page));
    AnalysisPageHeader() = page.Header();
    LongRunList list;
    EXPECT_EQ(CollectLongRuns(list, RowRunImage()), 8);
    EXPECT_EQ(MergeCloseLines(list, RowRunImage()), 7);
    EXPECT_EQ(list.m_header.m_nSpacingEstimate, 20 - 5);
}

TEST(StaffFinderTables, MergeDistanceWithoutSpacingEstimate) {
    const std::pair<int, int> cases[] = {{200, 9}, {205, 9}, {240, 8}, {300, 11}, {306, 7}, {400, 11}, {600, 14}};
    for (const auto& [dpi, distance] : cases) EXPECT_EQ(DefaultMergeDistance(dpi), distance) << dpi;
}

TEST(StaffFinderTables, SlopeShiftRoundsAZeroProductToMinusOne) {
    struct Case { int delta, slope, shift; };
    const Case cases[] = {{0, 10, -1}, {100, 0, -1}, {1, 1, 0}, {3, 1024, 2}, {-3, 1024, -2}, {2048, 1, 1}};
    for (const Case& c : cases) EXPECT_EQ(SlopeShift(c.delta, c.slope), c.shift) << c.delta << " × " << c.slope;
}

}  // namespace
}  // namespace lyr::test
