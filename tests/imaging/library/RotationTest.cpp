/*
 * Checks page turns against two models written here: TurnRows moves characters for exact quarter
 * turns, and Turned computes by trigonometry where a point must land at a free angle. A test draws
 * a page, turns it into a second image, then compares whole rows or, where pixels are resampled,
 * the centre of the ink found by InkCentre. Positive angles turn counter-clockwise on screen. The
 * remaining tests cover the stored placement (m_dAngle, m_dX, m_dY), resolutions, corner fill,
 * refused colour pages and the row-doubling Stretch. Images live in ImageGuard objects, and a
 * result is read after its return code has been asserted.
 */
#include "imaging/library/Rotation.h"

#include <cmath>
#include <numbers>

#include "imaging/library/ImageResults.h"
#include "imaging/library/QuarterTurns.h"
#include "imaging/library/Stretch.h"
#include "tests/imaging/library/ImagingTestSupport.h"

namespace lyr {
namespace {

using test::BilevelRows;
using test::GrayPixels;
using test::ImageGuard;
using test::MakeBilevel;
using test::MakeGray;
using test::ReportRecorder;

class RotationTest : public test::ImagingTest {};

// Pixel coordinates with y growing downwards. A whole number names the middle of that pixel, which
// is why Turned adds 0.5 before measuring from the page centre and takes it off again at the end.
struct Point {
    double x = 0.0;
    double y = 0.0;
};

// Centre of the ink: black bits, or gray values below 128.
Point InkCentre(const ImageObject& image) {
    const bool gray = ImgGetType(&image) == kImgGray;
    double sx = 0.0;
    double sy = 0.0;
    int count = 0;
    for (int y = 0; y < ImgGetHeight(&image); ++y) {
        for (int x = 0; x < ImgGetWidth(&image); ++x) {
            const bool ink = gray ? ImgGetRow(&image, y)[x] < 128 : test::BlackAt(image, x, y);
            if (!ink) continue;
            // Sums pixel indices, so a block over columns 8 to 12 has its centre at 10, not 10.5.
            sx += x;
            sy += y;
            ++count;
        }
    }
    EXPECT_GT(count, 0);
    // EXPECT_GT records a failure but does not stop the function, so a page without ink still gets
    // here and must not divide by zero.
    return count ? Point{sx / count, sy / count} : Point{};
}

// Where pixel p of the source lands when the page turns counter-clockwise on
// screen by `degrees` about its centre into a target of the given size
// (pixel p covers p … p + 1).
Point Turned(Point p, const ImageObject& source, const ImageObject& target, double degrees) {
    const double t = degrees * std::numbers::pi / 180.0;
    // Offsets from the page centre. On a 60-pixel page index 10 gives 10.5 − 30 = −19.5.
    const double u = p.x + 0.5 - ImgGetWidth(&source) / 2.0;
    const double v = p.y + 0.5 - ImgGetHeight(&source) / 2.0;
    // Since y points down, counter-clockwise means u' = u cos t + v sin t and v' = −u sin t + v
    // cos t. At 90 degrees the offset (1, 0), right of the centre, becomes (0, −1), above it. The
    // target's own centre is added because a turned page can have another size.
    return {ImgGetWidth(&target) / 2.0 + u * std::cos(t) + v * std::sin(t) - 0.5,
            ImgGetHeight(&target) / 2.0 - u * std::sin(t) + v * std::cos(t) - 0.5};
}

// A W × H page with a 5 × 5 ink block whose corner is (x, y).
ImageObject BlockPage(int width, int height, int x, int y, bool gray) {
    if (gray) {
        return MakeGray(width, height, [=](int px, int py) {
            return px >= x && px < x + 5 && py >= y && py < y + 5 ? 0 : 255;
        });
    }
    std::vector<std::string> rows(height, std::string(width, '.'));
    // The block must lie wholly inside the page: rows are indexed without a check, and a replace
    // running over the right edge would make that row longer than the others.
    for (int r = y; r < y + 5; ++r) rows[r].replace(x, 5, "#####");
    return MakeBilevel(rows);
}

// Reference model for exact turns: 1 is a quarter counter-clockwise, −1 a quarter clockwise, 2 a
// half turn. Any other value gives a page of dots, so callers handle zero quarters themselves.
// Needs at least one row, because the width is taken from rows[0].
std::vector<std::string> TurnRows(const std::vector<std::string>& rows, int quarters) {
    const int w = static_cast<int>(rows[0].size());
    const int h = static_cast<int>(rows.size());
    const bool sideways = quarters % 2 != 0;
    std::vector<std::string> out(sideways ? w : h, std::string(sideways ? h : w, '.'));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // The last column becomes the top row: with w = 3, the pixel at x = 2, y = 0 goes to
            // row 0, column 0.
            if (quarters == 1) out[w - 1 - x][y] = rows[y][x];
            if (quarters == -1) out[x][h - 1 - y] = rows[y][x];
            if (quarters == 2) out[h - 1 - y][w - 1 - x] = rows[y][x];
        }
    }
    return out;
}

TEST_F(RotationTest, QuarterTurnsMoveEveryPixelExactly) {
    // Neither 13 nor 6 is a multiple of eight, so rows end inside a byte both before and after a
    // sideways turn.
    const auto rows = test::NoiseRows(13, 6, 4);
    ImageGuard page;
    page.image = MakeBilevel(rows);
    // Unequal resolutions make an exchange visible. RotateQuarters keeps them even for sideways
    // turns, whereas ImgRotate, tested further down, swaps them.
    ImgSetXDpi(page.get(), 300);
    ImgSetYDpi(page.get(), 150);
    for (int quarters : {1, -1, 2}) {
        ImageGuard turned;
        ASSERT_EQ(RotateQuarters(turned.get(), page.get(), quarters), kImgOk);
        EXPECT_EQ(BilevelRows(turned.image), TurnRows(rows, quarters)) << quarters;
        EXPECT_EQ(ImgGetXDpi(turned.get()), 300) << "never exchanged";
        EXPECT_EQ(ImgGetYDpi(turned.get()), 150);
    }
}

TEST_F(RotationTest, GrayQuarterTurnsCopyValues) {
    ImageGuard page;
    page.image = MakeGray(3, 2, [](int x, int y) { return 10 * y + x; });  // 0 1 2 / 10 11 12
    ImageGuard plus, minus, half;
    ASSERT_EQ(Rotate90(plus.get(), page.get()), kImgOk);
    ASSERT_EQ(RotateMinus90(minus.get(), page.get()), kImgOk);
    ASSERT_EQ(Rotate180(half.get(), page.get()), kImgOk);
    // Read as three rows of two: 2 12 / 1 11 / 0 10. The right column has become the top row. The
    // opposite turn starts with the left column read upwards, 10 0, and the half turn is the whole
    // list reversed.
    EXPECT_EQ(GrayPixels(plus.image), (std::vector<int>{2, 12, 1, 11, 0, 10}));
    EXPECT_EQ(GrayPixels(minus.image), (std::vector<int>{10, 0, 11, 1, 12, 2}));
    EXPECT_EQ(GrayPixels(half.image), (std::vector<int>{12, 11, 10, 2, 1, 0}));
}

// Turning there and back must restore the pixels and also cancel the placement.
TEST_F(RotationTest, PlusAndMinusNinetyRestoreThePageAndItsPlacement) {
    for (bool gray : {false, true}) {
        ImageGuard page;
        page.image = gray ? MakeGray(7, 4, [](int x, int y) { return x * 30 + y; }) : MakeBilevel(test::NoiseRows(11, 5, 8));
        for (int first : {90, -90}) {
            ImageGuard once, twice;
            ASSERT_EQ(Rotate(once.get(), page.get(), first, 1), kImgOk);
            ASSERT_EQ(Rotate(twice.get(), once.get(), -first, 1), kImgOk);
            EXPECT_EQ(ImgGetWidth(twice.get()), ImgGetWidth(page.get()));
            if (gray) {
                EXPECT_EQ(GrayPixels(twice.image), GrayPixels(page.image));
            } else {
                EXPECT_EQ(BilevelRows(twice.image), BilevelRows(page.image));
            }
            // Zero is reached only if the second turn is combined with the placement already
            // stored in its source. A placement describing the last turn alone would read −π/2
            // after 90 and then −90.
            EXPECT_NEAR(twice->m_dAngle, 0.0, 1e-12);
            EXPECT_NEAR(twice->m_dX, 0.0, 1e-9);
            EXPECT_NEAR(twice->m_dY, 0.0, 1e-9);
        }
    }
}

TEST_F(RotationTest, HalfTurnOfATenPixelRowLeavesZerosAfterTheLastPixel) {
    ImageGuard page;
    // Ten pixels take two bytes and leave six spare bits. Reversing all 16 bits of C0 00 gives 00
    // 03, which must still move left by six to become 00 C0, the second row expected below.
    page.image = MakeBilevel({"##........", "##########"});
    ImageGuard turned;
    ASSERT_EQ(Rotate(turned.get(), page.get(), 180, 1), kImgOk);
    EXPECT_EQ(BilevelRows(turned.image), (std::vector<std::string>{"##########", "........##"}));
    EXPECT_EQ(ImgGetRow(turned.get(), 0)[1], 0xC0);
    EXPECT_EQ(ImgGetRow(turned.get(), 1)[0], 0x00);
    EXPECT_EQ(ImgGetRow(turned.get(), 1)[1], 0xC0);
    EXPECT_NEAR(turned->m_dAngle, std::numbers::pi, 1e-12);
}

TEST_F(RotationTest, HalfTurnOfWholeBytesReversesTheirBits) {
    // With 16 pixels there are no spare bits, so the mirrored bytes need no shift, unlike the
    // ten-pixel row above.
    const auto rows = test::NoiseRows(16, 3, 2);
    ImageGuard page;
    page.image = MakeBilevel(rows);
    ImageGuard turned;
    ASSERT_EQ(Rotate180(turned.get(), page.get()), kImgOk);
    EXPECT_EQ(BilevelRows(turned.image), TurnRows(rows, 2));
}

TEST_F(RotationTest, AnglesAreBroughtIntoOneTurnBeforeChoosingTheTurn) {
    const auto rows = test::NoiseRows(9, 6, 5);
    const struct {
        double degrees;
        int quarters;
    } cases[] = {
        {450, 1}, {-270, 1}, {-180, 2}, {540, 2}, {900, 2}, {-900, 2}, {630, -1}, {360, 0}, {-720, 0},
    };
    ImageGuard page;
    page.image = MakeBilevel(rows);
    for (const auto& c : cases) {
        // An exact turn uncovers no corner, so the fill flag must make no difference. Examples of
        // the reduction: 450 − 360 = 90, 630 − 720 = −90 and 900 − 720 = 180.
        for (int white : {1, 0}) {
            ImageGuard turned;
            ASSERT_EQ(Rotate(turned.get(), page.get(), c.degrees, white), kImgOk) << c.degrees;
            EXPECT_EQ(BilevelRows(turned.image), c.quarters == 0 ? rows : TurnRows(rows, c.quarters))
                << c.degrees << " white " << white;
        }
    }
}

// Angles whose page size does not change (near a half turn, or near a quarter
// turn of a square page) must still turn the page.
TEST_F(RotationTest, AnglesThatKeepThePageSizeStillTurnIt) {
    const double angles[] = {179.99, -179.99, 179.5, 90.5, -89.5, 270.3, 0.9};
    for (bool gray : {false, true}) {
        ImageGuard page;
        // The ink centre (10, 12) lies well away from the page centre. A half turn takes it to
        // (49, 47), so a page copied without turning would miss by 39 columns.
        page.image = BlockPage(60, 60, 8, 10, gray);
        const Point before = InkCentre(page.image);
        for (double degrees : angles) {
            ImageGuard turned;
            ASSERT_EQ(Rotate(turned.get(), page.get(), degrees, 1), kImgOk) << degrees;
            const Point expected = Turned(before, page.image, turned.image, degrees);
            const Point after = InkCentre(turned.image);
            // The tolerance of 1.5 pixels leaves room for rounding to whole pixels and for blended
            // gray edges that fall on either side of InkCentre's limit of 128.
            EXPECT_NEAR(after.x, expected.x, 1.5) << degrees << (gray ? " gray" : " bilevel");
            EXPECT_NEAR(after.y, expected.y, 1.5) << degrees << (gray ? " gray" : " bilevel");
        }
    }
}

TEST_F(RotationTest, GrayAndBilevelPagesTurnTheSameWay) {
    for (double degrees : {10.0, 30.0, -20.0, 135.0}) {
        ImageGuard bilevel, gray;
        // At 30 degrees this block must end about 8 rows above the centre. Turned the wrong way it
        // would end about 7 rows below, far outside the tolerance.
        bilevel.image = BlockPage(50, 30, 38, 12, false);  // right of the centre
        gray.image = BlockPage(50, 30, 38, 12, true);
        ImageGuard turnedBilevel, turnedGray;
        ASSERT_EQ(Rotate(turnedBilevel.get(), bilevel.get(), degrees, 1), kImgOk);
        ASSERT_EQ(Rotate(turnedGray.get(), gray.get(), degrees, 1), kImgOk);
        // Equal sizes matter beyond their own check, because the expected point is computed from
        // the bilevel target and then used for both pages.
        EXPECT_EQ(ImgGetWidth(turnedBilevel.get()), ImgGetWidth(turnedGray.get()));
        EXPECT_EQ(ImgGetHeight(turnedBilevel.get()), ImgGetHeight(turnedGray.get()));
        const Point expected = Turned(InkCentre(bilevel.image), bilevel.image, turnedBilevel.image, degrees);
        for (const ImageObject* turned : {turnedBilevel.get(), turnedGray.get()}) {
            const Point at = InkCentre(*turned);
            EXPECT_NEAR(at.x, expected.x, 1.5) << degrees;
            EXPECT_NEAR(at.y, expected.y, 1.5) << degrees;
        }
        // Both placements map the source block's centre to where it went.
        for (const ImageObject* turned : {turnedBilevel.get(), turnedGray.get()}) {
            const Point p = InkCentre(bilevel.image);
            // The placement maps a source pixel straight to a target pixel: x' = c·x + s·y + m_dX
            // and y' = −s·x + c·y + m_dY, with the angle in radians. It is the same rotation as in
            // Turned, with both page centres folded into the two offsets.
            const double c = std::cos(turned->m_dAngle);
            const double s = std::sin(turned->m_dAngle);
            EXPECT_NEAR(c * p.x + s * p.y + turned->m_dX, expected.x, 1.5) << degrees;
            EXPECT_NEAR(-s * p.x + c * p.y + turned->m_dY, expected.y, 1.5) << degrees;
        }
    }
}

TEST_F(RotationTest, TurnsThatMoveNoPixelByHalfAPixelLeaveABilevelPageAsItIs) {
    // The corners are about 212 pixels from the centre, which times 0.04 degrees in radians
    // (0.0007) gives the 0.15 below. Noise lets a single misplaced pixel show.
    const auto rows = test::NoiseRows(300, 300, 6);
    ImageGuard page;
    page.image = MakeBilevel(rows);
    ImageGuard tiny, small, nearQuarter;
    ASSERT_EQ(Rotate(tiny.get(), page.get(), 0.04, 1), kImgOk);  // corners move 0.15 pixel
    EXPECT_EQ(BilevelRows(tiny.image), rows);
    ASSERT_EQ(Rotate(nearQuarter.get(), page.get(), 90.04, 1), kImgOk);
    EXPECT_EQ(BilevelRows(nearQuarter.image), TurnRows(rows, 1));
    ASSERT_EQ(Rotate(small.get(), page.get(), 0.2, 1), kImgOk);  // corners move 0.74 pixel
    EXPECT_NE(BilevelRows(small.image), rows);
}

TEST_F(RotationTest, UncoveredCornersAreWhiteOrBlackByTheFillFlag) {
    ImageGuard bilevel, gray;
    bilevel.image = MakeBilevel(std::vector<std::string>(20, std::string(20, '.')));
    // Gray 128 differs from both fills, 255 and 0, so page and fill cannot be confused. Turned by
    // 45 degrees the 20-pixel square needs about 28 pixels each way, which leaves the corners
    // uncovered.
    gray.image = MakeGray(20, 20, [](int, int) { return 128; });
    for (int white : {1, 0}) {
        ImageGuard a, b;
        ASSERT_EQ(Rotate(a.get(), bilevel.get(), 45, white), kImgOk);
        ASSERT_EQ(Rotate(b.get(), gray.get(), 45, white), kImgOk);
        EXPECT_EQ(test::BlackAt(a.image, 0, 0), white == 0);
        EXPECT_EQ(ImgGetRow(b.get(), 0)[0], white ? 255 : 0);
        const int mid = ImgGetWidth(b.get()) / 2;
        EXPECT_EQ(ImgGetRow(b.get(), mid)[mid], 128);
        EXPECT_FALSE(test::BlackAt(a.image, mid, mid));
    }
}

TEST_F(RotationTest, ColourPagesAreRefused) {
    ImageGuard colour;
    ASSERT_EQ(ImgAlloc(colour.get(), 4, 4, kImgColor), kImgOk);
    ImageGuard out;
    EXPECT_EQ(Rotate(out.get(), colour.get(), 10, 1), kImgUnsupported);
    EXPECT_EQ(Rotate90(out.get(), colour.get()), kImgUnsupported);
    EXPECT_EQ(RotateResample(1, out.get(), colour.get(), 10), kImgUnsupported);
    EXPECT_EQ(RotateBilevelForward(out.get(), colour.get(), 10), kImgUnsupported);
    EXPECT_TRUE(ReportRecorder::Has("Rotate", "Image type not supported"));
    // The same output object went through all four calls, so this shows that none of them left an
    // image in it.
    EXPECT_EQ(out->m_hDib, MemBlock{});
    // The in-place form answers with kImgNoMemory here, not with the kImgUnsupported of the
    // functions it sits beside.
    EXPECT_EQ(ImgRotate(colour.get(), 90), kImgNoMemory);
}

TEST_F(RotationTest, ImgRotateExchangesTheResolutionsOfSidewaysTurns) {
    const struct {
        int degrees;
        int x;
        int y;
    } cases[] = {{90, 100, 200}, {-90, 100, 200}, {270, 100, 200}, {180, 200, 100}, {10, 200, 100}};
    for (const auto& c : cases) {
        // A fresh page for each case, because ImgRotate replaces the image it is given.
        ImageGuard page;
        page.image = MakeBilevel(test::NoiseRows(20, 10, 1));
        ImgSetXDpi(page.get(), 200);
        ImgSetYDpi(page.get(), 100);
        ASSERT_EQ(ImgRotate(page.get(), c.degrees), kImgOk);
        EXPECT_EQ(ImgGetXDpi(page.get()), c.x) << c.degrees;
        EXPECT_EQ(ImgGetYDpi(page.get()), c.y) << c.degrees;
    }
}

TEST_F(RotationTest, StretchDoublesEveryRow) {
    ImageGuard page;
    page.image = MakeBilevel({"#..#", ".##."});
    ImgSetXDpi(page.get(), 200);
    ImgSetYDpi(page.get(), 100);
    // A nonzero offset in the source shows that the stretched page starts at 0 instead of
    // inheriting 5.
    page->m_dX = 5;
    ImageGuard stretched;
    ASSERT_EQ(Stretch(stretched.get(), page.get()), kImgOk);
    EXPECT_EQ(BilevelRows(stretched.image), (std::vector<std::string>{"#..#", "#..#", ".##.", ".##."}));
    EXPECT_EQ(stretched->m_nStretched, 1);
    EXPECT_EQ(stretched->m_dX, 0.0);
    // Doubling the rows leaves the stored vertical resolution at 100.
    EXPECT_EQ(ImgGetYDpi(stretched.get()), 100);

    ImageGuard gray;
    gray.image = MakeGray(2, 2, [](int, int) { return 0; });
    EXPECT_EQ(Stretch(stretched.get(), gray.get()), kImgUnsupported);
}

}  // namespace
}  // namespace lyr
