// Drawing on a real image: the staff lines, a brace and a fret dot land on
// the pixels they should.

#include <gtest/gtest.h>

#include <QImage>

#include <memory>

#include "notation/layout/GuitarChordDrawing.h"
#include "notation/layout/SystemDrawing.h"
#include "platform/gfx/qt/QtImageDC.h"
#include "tests/notation/layout/GuitarChordSamples.h"
#include "tests/notation/layout/SystemScoreFixture.h"
#include "tests/support/MusicFontEnvironment.h"

namespace lyr {
namespace {

[[maybe_unused]] const ::testing::Environment* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new test::MusicFontEnvironment);

bool IsWhite(const QImage& image, int x, int y) { return image.pixel(x, y) == qRgb(255, 255, 255); }

bool HasInk(const QImage& image, const QRect& area) {
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (!IsWhite(image, x, y)) return true;
        }
    }
    return false;
}

QImage WhiteImage(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

class LayoutPixelsTest : public test::SystemScoreFixture {};

TEST_F(LayoutPixelsTest, StaffLinesOnTheirRowsAndABraceInItsRectangle) {
    SetStaves(0, 0, 0x303, 0x505);
    QImage image = WhiteImage(600, 300);
    {
        QtImageDC dc(&image);
        SeekTo(1, 0, 0, 0);
        DrawSystem(*score, 1, &dc, ZoomRatio{}, false);
    }
    for (int y : {100, 110, 120, 130, 140, 180, 220}) {
        SCOPED_TRACE(y);
        EXPECT_FALSE(IsWhite(image, 300, y));
    }
    for (int y : {99, 105, 115, 142, 160, 200 - 1}) {
        SCOPED_TRACE(y);
        EXPECT_TRUE(IsWhite(image, 300, y));
    }
    // The brace rectangle is (30, 100, 51, 221): the brace reaches from its
    // top to its bottom; nothing of it strays far left or above.
    EXPECT_TRUE(HasInk(image, QRect(30, 100, 21, 121)));
    EXPECT_TRUE(HasInk(image, QRect(30, 100, 21, 8)));
    EXPECT_TRUE(HasInk(image, QRect(30, 213, 21, 8)));
    EXPECT_FALSE(HasInk(image, QRect(0, 0, 20, 300)));
    EXPECT_FALSE(HasInk(image, QRect(0, 0, 50, 90)));
}

// The error check's faulty measure is filled in the highlight colour of the
// view settings behind the lines of its staff only, over the lines' height,
// and only while the check shows it.
TEST_F(LayoutPixelsTest, TheErrorCheckHighlightLiesBehindTheLinesOfItsStaff) {
    const QRgb highlight = qRgb(0xFF, 0xFF, 0x00);  // COLORREF 0x00FFFF
    for (const bool shown : {true, false}) {
        SCOPED_TRACE(shown ? "shown" : "hidden");
        ErrorCheckPosition& check = score->ErrorCheck();
        check.Reset();
        check.staff = 1;
        check.highlight = shown ? 1 : 0;
        check.rect = RECT{200, 180, 300, 220};
        QImage image = WhiteImage(600, 300);
        {
            QtImageDC dc(&image);
            SeekTo(1, 0, 0, 0);
            DrawSystem(*score, 1, &dc, ZoomRatio{}, false);
        }
        EXPECT_EQ(image.pixel(250, 195) == highlight, shown) << "between the lines of staff 1";
        EXPECT_EQ(image.pixel(250, 200) == highlight, false) << "a line drawn over it";
        EXPECT_NE(image.pixel(150, 195), highlight) << "left of the measure";
        EXPECT_NE(image.pixel(250, 115), highlight) << "staff 0";
        EXPECT_NE(image.pixel(250, 225), highlight) << "below the bottom line";
    }
}

TEST(GuitarChordPixelsTest, AFretDotCoversItsCentre) {
    QImage image = WhiteImage(100, 100);
    {
        QtImageDC dc(&image);
        RECT rect{0, 0, 100, 100};
        DrawDiagram(test::GuitarChord(0x65, 1, {{1, CGuitarChordElement::kDotMarker | 4}}), &dc, rect, 0x000000,
                    0x0000FF);
    }
    // String 1 at x 21, fret space 4 between the lines at 80 and 98: the dot
    // is red (0x0000FF as COLORREF) beside the string line.
    EXPECT_EQ(image.pixel(22, 89), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(20, 89), qRgb(255, 0, 0));
    EXPECT_TRUE(IsWhite(image, 26, 89));
    EXPECT_TRUE(IsWhite(image, 22, 75));
}

}  // namespace
}  // namespace lyr
