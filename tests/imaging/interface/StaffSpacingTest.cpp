// Staff spacing, skew and deskew of scanned pages: drawn staves, the rules of
// line candidates, and engraved pages brought to 200 dpi, turned and speckled
// as a scanner delivers them.

#include "imaging/interface/StaffSpacing.h"

#include <cmath>
#include <numbers>

#include "imaging/library/ImageEdits.h"
#include "imaging/library/Resolution.h"
#include "imaging/library/Rotation.h"
#include "imaging/library/Threshold.h"
#include "imaging/library/TiffFiles.h"
#include "tests/imaging/interface/InterfaceTestSupport.h"
#include "tests/support/TestPaths.h"

namespace lyr::test {
namespace {

class StaffSpacingTest : public ImagingTest {};

// A white page in the layer's polarity (set bits white) on which lines are drawn black.
class LayerPage {
public:
    LayerPage(int width, int height) : m_cell(ImgCreateBilevel(height, width)) { SetDisplayPolarity(&m_cell); }
    ~LayerPage() { ImgDelete(m_cell); }
    LayerPage(const LayerPage&) = delete;
    LayerPage& operator=(const LayerPage&) = delete;

    ImageHandle Handle() { return &m_cell; }
    const ImageObject* Image() const { return m_cell; }
    void Black(int x, int y) {
        if (x < 0 || y < 0 || x >= ImgGetWidth(m_cell) || y >= ImgGetHeight(m_cell)) return;
        ImgGetRow(m_cell, y)[x / 8] &= static_cast<std::uint8_t>(~(0x80 >> (x % 8)));
    }
    // Five lines `spacing` apart over the middle of the page, `thickness`
    // rows each, falling by tan(degrees) to the right (clockwise on screen).
    void Staff(int top, int spacing, int thickness, double degrees = 0.0) {
        const int width = ImgGetWidth(m_cell);
        const double slope = std::tan(degrees * std::numbers::pi / 180.0);
        for (int line = 0; line < 5; ++line) {
            for (int x = width / 8; x < width - width / 8; ++x) {
                const int y = top + line * spacing + static_cast<int>(std::lround((x - width / 2) * slope));
                for (int t = 0; t < thickness; ++t) Black(x, y + t);
            }
        }
    }
    // Row of the first black pixel in column x, −1 when none.
    int FirstBlackRow(int x) const {
        for (int y = 0; y < ImgGetHeight(m_cell); ++y) {
            if (!BitAt(m_cell, x, y)) return y;
        }
        return -1;
    }

private:
    ImageObject* m_cell;
};

TEST_F(StaffSpacingTest, LineCandidatesAreThinRunsThatEndInsideTheBand) {
    struct Case {
        std::vector<int> counts;
        int longestRun;
        std::vector<int> candidates;
    };
    const Case cases[] = {
        {{0, 9, 9, 0, 0, 16, 0}, 3, {101, 105}},    // middles of two runs, counted from top 100
        {{0, 8, 0, 9, 9, 9, 9, 0}, 3, {}},          // 8 of 16 is not black; a run of 4 is too long
        {{0, 9, 9, 9, 9, 0}, 4, {102}},             // a run as long as allowed
        {{0, 0, 12, 0, 12, 12}, 3, {102}},          // the run touching the band's end is none
    };
    for (const Case& c : cases) {
        int found[32] = {};
        const int n = LineCandidates(c.counts.data(), static_cast<int>(c.counts.size()), 100, c.longestRun, found);
        EXPECT_EQ(std::vector<int>(found, found + n), c.candidates);
    }
    std::vector<int> many(200, 0);
    for (int i = 0; i < 200; i += 3) many[static_cast<std::size_t>(i)] = 16;
    int found[32] = {};
    EXPECT_EQ(LineCandidates(many.data(), 200, 0, 3, found), 32);
}

TEST_F(StaffSpacingTest, StripCountsAreTheBlackPixelsOfWholeBytes) {
    LayerPage page(64, 4);
    for (int x = 8; x < 30; ++x) page.Black(x, 1);
    page.Black(16, 3);
    const ImageObject* image = page.Image();
    const std::uint8_t* end = image->m_pBits + image->m_nBytesPerLine * 4;
    int counts[4] = {};
    CountBlackInStrip(RECT{8, 0, 24, 4}, counts, end, image->m_nBytesPerLine);
    EXPECT_EQ(std::vector<int>(counts, counts + 4), (std::vector<int>{0, 16, 0, 1}));

    const StaffPoint records[] = {{0, 10}, {0, 30}, {0, 50}};
    StaffPoint point{5, 40};
    EXPECT_EQ(NearestCandidate(records, 3, &point), 10);
    EXPECT_EQ(point.y, 30);  // the first of two at the same distance
    StaffPoint alone{1, 2};
    EXPECT_EQ(NearestCandidate(records, 0, &alone), INT_MAX);
    EXPECT_EQ(alone.y, 2);
}

TEST_F(StaffSpacingTest, ABlankPageHasNoSkewAndNoSpacing) {
    LayerPage page(1700, 2200);
    int spacing = -1;
    EXPECT_EQ(MeasureStaffSpacing(page.Handle(), true, &spacing, 200), 0.0);
    EXPECT_EQ(spacing, 0);
}

TEST_F(StaffSpacingTest, PagesOfAFewRowsEndTheSearch) {
    for (int height : {1, 2, 3, 9}) {
        LayerPage page(40, height);
        int spacing = -1;
        EXPECT_EQ(MeasureStaffSpacing(page.Handle(), true, &spacing, 200), 0.0) << height;
        EXPECT_EQ(spacing, 0);
    }
}

TEST_F(StaffSpacingTest, FiveLevelLinesGiveTheirSpacing) {
    LayerPage page(1700, 2200);
    page.Staff(600, 23, 2);
    int spacing = 0;
    EXPECT_NEAR(MeasureStaffSpacing(page.Handle(), true, &spacing, 200), 0.0, 0.01);
    EXPECT_EQ(spacing, 23);
}

TEST_F(StaffSpacingTest, RunsLongerThanAFifthOfAnInchAreNoLines) {
    // Lines 42 rows thick: longer than 200 / 5 + 1 rows, not longer than 205 / 5 + 1.
    struct Case {
        int resolution;
        bool found;
    };
    for (const Case c : {Case{200, false}, Case{205, true}}) {
        LayerPage page(1700, 2200);
        page.Staff(500, 80, 42);
        int spacing = -1;
        MeasureStaffSpacing(page.Handle(), true, &spacing, c.resolution);
        EXPECT_EQ(spacing > 0, c.found) << c.resolution << ": " << spacing;
    }
}

TEST_F(StaffSpacingTest, APageTurnedClockwiseMeasuresNegativeAndDeskewStraightensIt) {
    LayerPage page(1700, 2200);
    page.Staff(600, 23, 2, 1.0);
    page.Staff(900, 23, 2, 1.0);
    int spacing = 0;
    const double angle = MeasureStaffSpacing(page.Handle(), true, &spacing, 200);
    EXPECT_NEAR(angle, -1.0, 0.1);
    EXPECT_EQ(spacing, 23);

    const ImageHandle pages[] = {page.Handle()};
    DeskewScannedPages(pages, 200);
    EXPECT_NEAR(MeasureStaffSpacing(page.Handle(), false, &spacing, 200), 0.0, 0.1);
    EXPECT_EQ(ImgGetWidth(page.Image()), 1700);
    // The top line now lies level from one end of the middle half to the other.
    EXPECT_NEAR(page.FirstBlackRow(500), page.FirstBlackRow(1200), 2);
}

TEST_F(StaffSpacingTest, HundredthsOfADotPerInchAreReadAndStoredAsDots) {
    LayerPage page(8, 8);
    ASSERT_EQ(SetImageResolution(page.Handle(), 30000, 1, 30000, 1, kResolutionUnitDpi), 0);
    EXPECT_EQ(GetImageDpi(page.Handle()), (std::pair<int, int>{300, 300}));
    EXPECT_EQ(ImgGetXDpi(page.Image()), 300);
    EXPECT_EQ(ImgGetYDpi(page.Image()), 300);
    ASSERT_EQ(SetImageResolution(page.Handle(), 200, 1, 400, 1, kResolutionUnitDpi), 0);
    EXPECT_EQ(GetImageDpi(page.Handle()), (std::pair<int, int>{200, 400}));
    EXPECT_EQ(GetImageDpi(nullptr), (std::pair<int, int>{0, 0}));
}

// An engraved 300-dpi page as a 200-dpi scan: reduced, turned by `degrees`
// (counter-clockwise on screen for a positive angle), speckled, in the
// layer's polarity.
ImageObject* ScannedPage(const char* name, double degrees, unsigned seed) {
    ImageObject engraved;
    EXPECT_EQ(ImgLoadTiffFile(SourcePath("tests/data/recognition") / name, &engraved), 0);
    ImageObject* reduced =
        ImgScaleBilevelAuto(&engraved, ImgGetWidth(&engraved) * 2 / 3, ImgGetHeight(&engraved) * 2 / 3);
    ImgFreeData(&engraved);
    EXPECT_NE(reduced, nullptr);
    ImageObject* turned = ImgNew();
    EXPECT_EQ(Rotate(turned, reduced, degrees, 1), 0);
    ImgDelete(reduced);
    unsigned state = seed;
    for (int y = 0; y < ImgGetHeight(turned); ++y) {
        std::uint8_t* row = ImgGetRow(turned, y);
        for (int x = 0; x < ImgGetWidth(turned); ++x) {
            state = state * 1103515245u + 12345u;
            if ((state >> 16) % 200 == 0) row[x / 8] ^= static_cast<std::uint8_t>(0x80 >> (x % 8));
        }
    }
    ImgSetXDpi(turned, 200);
    ImgSetYDpi(turned, 200);
    SetDisplayPolarity(&turned);
    return turned;
}

TEST_F(StaffSpacingTest, EngravedScansAtTwoHundredDpiAreMeasuredAndStraightened) {
    struct Case {
        const char* page;
        double degrees;
    };
    const Case cases[] = {
        {"piano_systems.tif", 1.0}, {"piano_systems.tif", -2.0},
        {"string_quartet.tif", 2.0}, {"string_quartet.tif", -1.5},
    };
    for (const Case& c : cases) {
        ImageObject* cell = ScannedPage(c.page, c.degrees, 7);
        ImageHandle page = &cell;
        int spacing = 0;
        // The engraving's staff space is 1.75 mm: about 14 pixels at 200 dpi.
        EXPECT_NEAR(MeasureStaffSpacing(page, true, &spacing, 200), c.degrees, 0.2) << c.page << " " << c.degrees;
        EXPECT_NEAR(spacing, 14, 1) << c.page;
        const ImageHandle pages[] = {page};
        DeskewScannedPages(pages, 200);
        EXPECT_NEAR(MeasureStaffSpacing(page, false, &spacing, 200), 0.0, 0.2) << c.page << " " << c.degrees;
        ImgDelete(cell);
    }
}

}  // namespace
}  // namespace lyr::test
