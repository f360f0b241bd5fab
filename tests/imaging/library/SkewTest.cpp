/*
 * Measures the skew of pages drawn with lines of known slope and checks that Deskew levels them.
 * The tests follow the measurement from the list of black pixels per row (PointImage), through the
 * profile of ink counted along an angle, to the angle itself. That angle is the one Rotate needs
 * to level the page, so positive means lines descending to the right. Bilevel pages go straight to
 * SkewAngleBilevel, while ImgSkewAngle takes gray ones as well.
 */
#include "imaging/library/Deskew.h"

#include <cmath>
#include <numbers>

#include "imaging/library/ImageResults.h"
#include "imaging/library/PointImage.h"
#include "imaging/library/Projections.h"
#include "imaging/library/SkewSearch.h"
#include "tests/imaging/library/ImagingTestSupport.h"

namespace lyr {
namespace {

using test::ImageGuard;
using test::MakeBilevel;
using test::MakeGray;
using test::ReportRecorder;

class SkewTest : public test::ImagingTest {};

// The measure finds the angle to within its tolerance and the width of one
// profile bin across the page.
constexpr double kSkewTolerance = 0.1;

// A page of two-pixel lines every 25 rows that a turn by `degrees` (the way
// Rotate turns) makes level: y = y0 + x tan(degrees), descending to the right
// for a positive angle.
std::vector<std::string> SlopedLines(int width, int height, double degrees) {
    std::vector<std::string> rows(height, std::string(width, '.'));
    const double slope = std::tan(degrees * std::numbers::pi / 180.0);
    for (int y0 = 20; y0 < height - 20; y0 += 25) {
        for (int x = 10; x < width - 10; ++x) {
            // The slope pivots on the middle column, so y0 is the height of the line there.
            const int y = static_cast<int>(std::lround(y0 + (x - width / 2.0) * slope));
            for (int t = 0; t < 2; ++t) {
                // Steep lines can leave the page: at 3 degrees and 900 columns the ends move by
                // about 23 rows, more than the 20-row margin.
                if (y + t >= 0 && y + t < height) rows[y + t][x] = '#';
            }
        }
    }
    return rows;
}

ImageObject GrayOf(const std::vector<std::string>& rows) {
    return MakeGray(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()),
                    [&](int x, int y) { return rows[y][x] == '#' ? 20 : 235; });
}

TEST_F(SkewTest, PointImagesListTheBlackPixelsOfEachRow) {
    ImageGuard page;
    page.image = MakeBilevel({"#........#", "..........", ".##......."});
    PointImage points;
    // Returns 0 when there is ink and 1 for a page without any, as the white page below shows. The
    // points are released in both cases.
    ASSERT_EQ(img2ptimg(&points, page.get()), 0);
    EXPECT_EQ(points.m_nWidth, 10);
    EXPECT_EQ(points.m_nHeight, 3);
    EXPECT_EQ(points.m_pRows[0].m_nCount, 2);
    EXPECT_EQ(points.m_pRows[0].m_pPositions[1], 9);
    EXPECT_EQ(points.m_pRows[1].m_nCount, 0);
    EXPECT_EQ(points.m_pRows[1].m_pPositions, nullptr);
    EXPECT_EQ(points.m_pRows[2].m_pPositions[0], 1);

    int* profile = nullptr;
    // The call allocates the profile and returns its number of bins. The caller releases it with
    // HistoFree, also before using the pointer again.
    ASSERT_EQ(VertHistoAngle(&points, 0.0, &profile), 3);
    EXPECT_EQ(std::vector<int>(profile, profile + 3), (std::vector<int>{2, 0, 2}));
    HistoFree(profile);
    // Turned by 90 degrees the bins run along the columns, right to left.
    const int n = VertHistoAngle(&points, 90.0, &profile);
    ASSERT_EQ(n, 10);
    // Adjacent bins are added up because a column can round into either of them once the page is
    // turned.
    EXPECT_EQ(profile[0] + profile[1], 1);  // column 9
    EXPECT_EQ(profile[4] + profile[5], 0);
    EXPECT_EQ(profile[7] + profile[8] + profile[9], 3);  // columns 0, 1 and 2
    HistoFree(profile);
    FreePointImage(&points);

    ImageGuard white;
    white.image = MakeBilevel({"....", "...."});
    EXPECT_EQ(img2ptimg(&points, white.get()), 1);
    FreePointImage(&points);
}

TEST_F(SkewTest, SlopesOfDrawnLinesAreMeasured) {
    for (double degrees : {-2.0, -0.7, 0.0, 0.4, 1.0, 3.0}) {
        ImageGuard page;
        // At 900 columns the page is measured at full size. The half-size way starts above 1000.
        page.image = MakeBilevel(SlopedLines(900, 240, degrees));
        EXPECT_NEAR(SkewAngleBilevel(page.get()), degrees, kSkewTolerance) << degrees;
    }
}

TEST_F(SkewTest, GrayPagesAreMeasuredLikeBilevelOnes) {
    ImageGuard gray;
    gray.image = GrayOf(SlopedLines(700, 200, 1.5));
    EXPECT_NEAR(ImgSkewAngle(gray.get()), 1.5, kSkewTolerance);
}

TEST_F(SkewTest, WidePagesAreMeasuredAtHalfSize) {
    ImageGuard wide;
    wide.image = MakeBilevel(SlopedLines(1200, 240, -1.2));
    // On a half-size page a bin is twice as wide compared with the page, hence the doubled
    // tolerance.
    EXPECT_NEAR(SkewAngleBilevel(wide.get()), -1.2, 2 * kSkewTolerance);

    // Only the half-size measure makes an image: a failing allocation tells which way was taken.
    const struct {
        int width;
        int height;
        // Halving needs more than 1000 columns and also more than 100 rows: 1001 × 101 is halved,
        // 1001 × 100 is not.
        bool halved;
    } cases[] = {{1000, 1400, false}, {1001, 101, true}, {1001, 100, false}, {1500, 101, true}};
    for (const auto& c : cases) {
        ImageGuard page;
        // ImgAlloc takes the height before the width.
        ASSERT_EQ(ImgAlloc(page.get(), c.height, c.width, kImgBilevel), kImgOk);
        ReportRecorder::Reports().clear();
        MemFailNextAllocations(1);
        const double angle = SkewAngleBilevel(page.get());
        // Cancels a failure that the full-size way did not use up, so that it cannot hit a later
        // allocation.
        MemFailNextAllocations(0);
        EXPECT_EQ(angle == kSkewFailed, c.halved) << c.width << " × " << c.height;
        EXPECT_EQ(ReportRecorder::Has("Deskew", "Error during resizing"), c.halved) << c.width;
    }
}

TEST_F(SkewTest, WhitePagesHaveNoSkewAndDeskewToACopy) {
    ImageGuard bilevel, gray;
    bilevel.image = MakeBilevel(std::vector<std::string>(30, std::string(40, '.')));
    gray.image = MakeGray(40, 30, [](int, int) { return 255; });
    for (ImageObject* page : {bilevel.get(), gray.get()}) {
        EXPECT_EQ(ImgSkewAngle(page), 0.0);
        ImageGuard straight;
        ASSERT_EQ(Deskew(straight.get(), page), kImgOk);
        EXPECT_EQ(ImgGetWidth(straight.get()), 40);
        EXPECT_EQ(ImgGetHeight(straight.get()), 30);
        // No skew found means a plain copy, with no turn recorded in the placement.
        EXPECT_EQ(straight->m_dAngle, 0.0);
    }
}

TEST_F(SkewTest, DeskewLevelsBilevelAndGrayPages) {
    for (bool gray : {false, true}) {
        const auto rows = SlopedLines(600, 200, 2.0);
        ImageGuard page;
        page.image = gray ? GrayOf(rows) : MakeBilevel(rows);
        ASSERT_EQ(ImgDeskew(page.get()), kImgOk);
        EXPECT_NEAR(ImgSkewAngle(page.get()), 0.0, kSkewTolerance) << (gray ? "gray" : "bilevel");
        // The stored angle is in radians and has the sign of the measured skew: a page drawn at 2
        // degrees is turned by +2.
        EXPECT_NEAR(page->m_dAngle * 180 / std::numbers::pi, 2.0, kSkewTolerance);
    }
}

TEST_F(SkewTest, OtherTypesAreRefused) {
    ImageGuard colour;
    ASSERT_EQ(ImgAlloc(colour.get(), 4, 4, kImgColor), kImgOk);
    EXPECT_EQ(ImgSkewAngle(colour.get()), kSkewFailed);
    EXPECT_TRUE(ReportRecorder::Has("Deskew", "Works only with BINARY or GRAY images"));
    ImageGuard out;
    EXPECT_EQ(Deskew(out.get(), colour.get()), kImgNoMemory);
    EXPECT_EQ(ImgDeskew(colour.get()), kImgNoMemory);
    // A refused ImgDeskew must leave the page it was given in place.
    EXPECT_EQ(ImgGetType(colour.get()), kImgColor);
}

}  // namespace
}  // namespace lyr
