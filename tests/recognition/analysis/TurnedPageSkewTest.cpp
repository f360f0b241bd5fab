#include "recognition/analysis/TurnedPageSkew.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "recognition/analysis/PageStaveTable.h"
#include "recognition/analysis/StaffFinder.h"
#include "tests/recognition/analysis/RunImageFixture.h"
#include "tests/recognition/support/PageVariants.h"
#include "tests/recognition/support/RecognitionHarness.h"

namespace lyr::test {
namespace {

class TurnedPageSkewTest : public RunImageTest {
protected:
    void TearDown() override {
        AnalysisStaveTable() = PageStaveTable{};
        RunImageTest::TearDown();
    }
    // The staff pass over a bilevel image taken as a page of `dpi`, which is
    // freed; false when the run images cannot be built.
    bool RunPassOver(ImageObject& image, int dpi) {
        PageSynth page(ImgGetWidth(&image), ImgGetHeight(&image), dpi);
        const auto rowBytes = static_cast<std::size_t>(image.m_nBytesPerLine);
        for (int y = 0; y < page.Height(); ++y) std::memcpy(ImgGetRow(&page.Image(), y), ImgGetRow(&image, y), rowBytes);
        ImgFreeData(&image);
        if (!Build(page)) return false;
        AnalysisPageHeader() = page.Header();
        AnalysisStaveTable() = PageStaveTable{};
        return RunStaffPass(AnalysisStaveTable(), CurrentAnalysisPage()) == 1;
    }
    // A scanned copy of `original` turned by `degrees`, its staff pass run;
    // false when a step failed.
    bool RunPassOverCopy(const ImageObject& original, double degrees) {
        ImageObject copy;
        ImageObject turned;
        const bool made = ScannedCopy(copy, turned, original, degrees);
        ImgFreeData(&turned);
        if (!made) return false;
        m_copyWidth = ImgGetWidth(&copy);
        return RunPassOver(copy, 200);
    }
    int m_copyWidth = 0;
};

TEST_F(TurnedPageSkewTest, AngleAndMeasureConvertBothWays) {
    // A turn that moves the end of a 2000-pixel line by no more than the 15
    // rows a level stave may drift is not worth undoing.
    const struct {
        double degrees;
        int width;
        int skew;
    } cases[] = {
        {1.0, 2000, 57},  {-1.0, 2000, -57}, {2.0, 2000, 29}, {-0.5, 2000, -115},
        {0.4, 2000, 0},   {0.45, 2000, 127}, {0.0, 2000, 0},  {-1000.0, 2000, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SkewMeasureFromAngle(c.degrees, c.width), c.skew) << c.degrees;
        if (c.skew != 0) {
            EXPECT_NEAR(SkewLevellingDegrees(c.skew), c.degrees, 0.03) << c.degrees;
        }
    }
    EXPECT_EQ(SkewLevellingDegrees(0), 0.0);
}

TEST_F(TurnedPageSkewTest, TheMeasureHasTheStaffFindersSign) {
    // Lines falling to the right measure positive, as the stave table's skew
    // word does; a level page and an empty one measure 0.
    const struct {
        int dropEvery;
        int low;
        int high;
    } cases[] = {{40, 35, 45}, {-40, -45, -35}, {0, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dropEvery);
        PageSynth page(1600, 900);
        for (int k = 0; k < 5; ++k) page.Staff({100, 1500, 100 + 150 * k + (c.dropEvery < 0 ? 40 : 0), 20, 2, c.dropEvery});
        ASSERT_TRUE(Build(page));
        AnalysisPageHeader() = page.Header();
        const int skew = MeasureTurnedPageSkew(RowRunImage());
        EXPECT_GE(skew, c.low);
        EXPECT_LE(skew, c.high);
    }
    PageSynth blank(800, 400);
    ASSERT_TRUE(Build(blank));
    EXPECT_EQ(MeasureTurnedPageSkew(RowRunImage()), 0);
}

TEST_F(TurnedPageSkewTest, ASparseSpeckledTurnedPageIsHandedBackWithItsSkew) {
    // The corpus song, one system of a stave and its verse under a title,
    // scanned turned by two or three degrees and speckled one pixel in a
    // thousand. On some copies the staff pass finds no stave, and the specks,
    // which give every row of every profile some ink, make the skew search
    // measure the page level. On others it finds only a piece of the stave,
    // under half the page wide, where its lines happen to stay within
    // the scan's window, and the piece measures level. The pass hands the
    // page back with its skew either way.
    ImageObject original = LoadEngravedPage("corpus/song.tif");
    ASSERT_NE(original.m_pBits, nullptr);
    for (const double degrees : {2.0, 2.5, 3.0, 2.6, 2.7, -2.4, -3.0}) {
        SCOPED_TRACE(degrees);
        ASSERT_TRUE(RunPassOverCopy(original, degrees));
        EXPECT_EQ(AnalysisStaveTable().m_nStaves, 0);
        EXPECT_NEAR(AnalysisStaveTable().m_nSkew, SkewMeasureFromAngle(-degrees, m_copyWidth), 2);
    }
    ImgFreeData(&original);
}

TEST_F(TurnedPageSkewTest, ALevelPageWithOnlyAShortStaveKeepsIt) {
    // A short excerpt on a wide page: its one stave spans under half the
    // page, but the page measures level, so the stave stays.
    PageSynth page(2400, 900);
    page.Staff({850, 1550, 300, 20, 2, 0});
    ASSERT_TRUE(Build(page));
    AnalysisPageHeader() = page.Header();
    AnalysisStaveTable() = PageStaveTable{};
    EXPECT_EQ(RunStaffPass(AnalysisStaveTable(), CurrentAnalysisPage()), 1);
    EXPECT_EQ(AnalysisStaveTable().m_nStaves, 1);
    EXPECT_EQ(AnalysisStaveTable().m_nSkew, 0);
}

TEST_F(TurnedPageSkewTest, ALevelSparsePageIsNotHandedBackAsTurned) {
    // A generated LilyPond page: a title, "Adagio (half = 54)" and
    // two staves of a bass line, the second a short ragged last one, at 300
    // and 200 dpi. The long-run scan finds no dominant line distance on it,
    // and the skew search measures it turned by 1.3 and 1.5 degrees (1.8 after
    // the coarse check): it went back and was turned off level. Turned by its
    // true angle, a copy is still handed back with about that angle.
    const struct {
        const char* file;
        int dpi;
    } pages[] = {{"half-note-level.tif", 300}, {"half-note-level-200.tif", 200}};
    for (const auto& p : pages) {
        SCOPED_TRACE(p.file);
        ImageObject image = LoadEngravedPage(p.file);
        ASSERT_NE(image.m_pBits, nullptr);
        ASSERT_TRUE(RunPassOver(image, p.dpi));
        EXPECT_EQ(MeasureTurnedPageSkew(RowRunImage()), 0);
        EXPECT_EQ(AnalysisStaveTable().m_nSkew, 0);
        EXPECT_EQ(AnalysisStaveTable().m_nStaves, 2);
    }
    ImageObject original = LoadEngravedPage("half-note-level.tif");
    ASSERT_NE(original.m_pBits, nullptr);
    for (const double degrees : {1.0, 2.0, -1.5}) {
        SCOPED_TRACE(degrees);
        ASSERT_TRUE(RunPassOverCopy(original, degrees));
        const int expected = SkewMeasureFromAngle(-degrees, m_copyWidth);
        EXPECT_NEAR(AnalysisStaveTable().m_nSkew, expected, std::abs(expected) / 8);
    }
    ImgFreeData(&original);
}

TEST_F(TurnedPageSkewTest, APageTurnedTooFarForTheScanIsHandedBackWithItsSkew) {
    // One row every 20 columns (about 2.9 degrees): the long-run scan finds
    // no stave; the pass answers 1 with an empty table and the skew.
    PageSynth page(1600, 1200);
    for (int k = 0; k < 4; ++k) page.Staff({100, 1500, 60 + 150 * k, 20, 2, 20});
    ASSERT_TRUE(Build(page));
    AnalysisPageHeader() = page.Header();
    AnalysisStaveTable() = PageStaveTable{};
    EXPECT_EQ(RunStaffPass(AnalysisStaveTable(), CurrentAnalysisPage()), 1);
    const PageStaveTable& table = AnalysisStaveTable();
    EXPECT_EQ(table.m_nStaves, 0);
    EXPECT_NEAR(table.m_nSkew, 20, 1);
}

}  // namespace
}  // namespace lyr::test
