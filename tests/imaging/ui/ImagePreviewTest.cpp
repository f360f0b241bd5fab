// The image preview control, checked by pixel probes of what it paints.

#include <gtest/gtest.h>

#include <QPalette>

#include "imaging/interface/ImageBuffer.h"
#include "imaging/ui/ImagePreview.h"
#include "imaging/ui/PreviewRendering.h"
#include "tests/imaging/interface/InterfaceTestSupport.h"
#include "tests/support/QtTestApp.h"

namespace lyr::test {
namespace {

// The tests fill a page, hand it to the control and then probe either the reduced bitmap or the
// painted widget. The control is never shown on screen: grab() renders it into a pixmap at the
// size it was given, so each test sets a size first.
class ImagePreviewTest : public ImagingTest {
protected:
    // Paints the control offscreen.
    static QImage Paint(CImagePreview& preview) { return preview.grab().toImage(); }
    // Blackens the rectangle (layer polarity: clear bits).
    static void Blacken(ImageBuffer& holder, int left, int top, int right, int bottom) {
        for (int y = top; y < bottom; ++y) {
            for (int x = left; x < right; ++x) {
                // Bits run from the left, highest first. For x = 10 this is byte 1 and the mask
                // 0x80 >> 2 = 0x20, which is cleared. The right and bottom edges are exclusive,
                // and the rectangle must lie inside the page because nothing is clipped here.
                ImgGetRow(holder.Image(), y)[x / 8] &= static_cast<std::uint8_t>(~(0x80 >> (x % 8)));
            }
        }
    }

    QtTestApp m_qt;
};

// The factor is the smallest whole number, at least 1, whose truncated quotients fit both sides.
// For 2480 × 3508 in 200 × 250, 13 gives 190 × 269, which is too high, and 14 gives 177 × 250,
// which fits. Small pages are not enlarged.
TEST_F(ImagePreviewTest, FactorsFitThePageIntoTheControl) {
    struct Case {
        int w, h, cw, ch, factor;
    };
    const Case cases[] = {
        {2480, 3508, 200, 250, 14},
        {100, 80, 200, 250, 1},
        {2000, 1000, 199, 250, 11},  // 2000 / 10 is just too wide
    };
    for (const Case& c : cases) EXPECT_EQ(PreviewFactor(c.w, c.h, c.cw, c.ch), c.factor) << c.w << "x" << c.h;
}

TEST_F(ImagePreviewTest, AnA4PageIsReducedByFourteenAndAWhitePageStaysWhite) {
    CImagePreview preview;
    preview.resize(200, 250);
    ImageBuffer page;
    ASSERT_EQ(page.CreateBlank(2480, 3508, 1), 0);
    ASSERT_TRUE(preview.SetFromBuffer(page, false));
    EXPECT_EQ(preview.Factor(), 14);
    EXPECT_EQ(preview.ReducedWidth(), 177);
    EXPECT_EQ(preview.ReducedHeight(), 250);
    const QImage painted = Paint(preview);
    const QPoint origin = preview.PreviewOrigin();
    // The reduced page is centred with whole-number division: (200 - 177) / 2 = 11 and (250 - 250)
    // / 2 = 0.
    EXPECT_EQ(origin, QPoint(11, 0));
    for (const QPoint probe : {QPoint(0, 0), QPoint(88, 125), QPoint(176, 249)}) {
        EXPECT_EQ(painted.pixelColor(origin + probe), QColor(Qt::white)) << probe.x() << "," << probe.y();
    }
    // Column 2 lies in the strip left of the page, which shows the button colour of the palette.
    EXPECT_EQ(painted.pixelColor(2, 100), preview.palette().button().color());
}

TEST_F(ImagePreviewTest, BlocksAreGrayByTheirShareOfBlack) {
    CImagePreview preview;
    preview.resize(50, 50);
    ImageBuffer page;
    ASSERT_EQ(page.CreateBlank(200, 100, 1), 0);  // factor 4: 50 × 25
    Blacken(page, 0, 0, 4, 4);      // a whole block: black
    Blacken(page, 8, 0, 10, 4);     // half a block
    Blacken(page, 16, 0, 17, 1);    // one pixel in sixteen
    ASSERT_TRUE(preview.SetFromBuffer(page, false));
    const QImage& bitmap = preview.Preview();
    ASSERT_EQ(bitmap.size(), QSize(50, 25));
    EXPECT_EQ(bitmap.pixelColor(0, 0), QColor(0, 0, 0));
    // level 127 of 255: x = 1 − 127/255, v = (1 − x²) × 255
    EXPECT_EQ(bitmap.pixelColor(2, 0), QColor(65, 65, 65));
    // One black pixel in sixteen is level 255 / 16 = 15, so x = 240 / 255 and v comes to 29. The
    // gray is 255 - 29 = 226. The half block works the same way: v is 190, which leaves 65.
    EXPECT_EQ(bitmap.pixelColor(4, 0), QColor(226, 226, 226));
    // This block covers columns 12 to 15, between the two blackened ones, so a spill from either
    // neighbour would show here.
    EXPECT_EQ(bitmap.pixelColor(3, 0), QColor(255, 255, 255));
    EXPECT_EQ(bitmap.pixelColor(0, 24), QColor(255, 255, 255));
}

TEST_F(ImagePreviewTest, ASmallImageIsShownAtFullSizeInTheMiddle) {
    CImagePreview preview;
    preview.resize(200, 250);
    ImageBuffer page;
    ASSERT_EQ(page.CreateBlank(40, 30, 1), 0);
    Blacken(page, 0, 0, 40, 30);
    ASSERT_TRUE(preview.SetFromBuffer(page, false));
    EXPECT_EQ(preview.Factor(), 1);
    const QImage painted = Paint(preview);
    // The page starts at (200 - 40) / 2 = 80 and (250 - 30) / 2 = 110, and its last pixel is at
    // (119, 139). The probes lie just inside and just outside these corners.
    EXPECT_EQ(painted.pixelColor(80, 110), QColor(0, 0, 0));
    EXPECT_EQ(painted.pixelColor(119, 139), QColor(0, 0, 0));
    EXPECT_NE(painted.pixelColor(79, 110), QColor(0, 0, 0));
    EXPECT_NE(painted.pixelColor(120, 140), QColor(0, 0, 0));
}

TEST_F(ImagePreviewTest, LibraryImagesAndFilesAreShownTooAndNothingClearsTheControl) {
    CImagePreview preview;
    preview.resize(100, 100);
    ImageGuard library;
    library.image = MakeBilevel({"##..", "##..", "....", "...."});  // a set bit is black here
    ASSERT_TRUE(preview.SetFromImage(library.get()));
    EXPECT_EQ(preview.Preview().pixelColor(0, 0), QColor(0, 0, 0));
    EXPECT_EQ(preview.Preview().pixelColor(3, 3), QColor(255, 255, 255));
    EXPECT_TRUE(BlackAt(library.image, 0, 0)) << "the caller's image is as it was";

    ASSERT_EQ(WritePages(Path("p.tif"), {library.get(), library.get()}), 0);
    EXPECT_TRUE(preview.LoadImageFile(Path("p.tif"), 2));
    EXPECT_EQ(preview.Preview().pixelColor(1, 1), QColor(0, 0, 0));
    // Pages count from 1, so 2 was the last one in this file. A failed load also takes away the
    // picture shown before it.
    EXPECT_FALSE(preview.LoadImageFile(Path("p.tif"), 3));
    EXPECT_FALSE(preview.HasPreview());
    EXPECT_FALSE(preview.LoadImageFile({}, 1));
    EXPECT_FALSE(preview.SetFromImage(nullptr));
    EXPECT_EQ(Paint(preview).pixelColor(50, 50), preview.palette().button().color());
}

TEST_F(ImagePreviewTest, TheContentFrameIgnoresAThinBorder) {
    CImagePreview preview;
    preview.resize(100, 100);
    ImageBuffer page;
    ASSERT_EQ(page.CreateBlank(800, 800, 1), 0);  // factor 8
    // A thin border two pixels wide 40 pixels in from the edges.
    Blacken(page, 40, 40, 760, 42);
    Blacken(page, 40, 758, 760, 760);
    Blacken(page, 40, 40, 42, 760);
    Blacken(page, 758, 40, 760, 760);
    ASSERT_TRUE(preview.SetFromBuffer(page, true));
    RECT frame{};
    ASSERT_TRUE(preview.FindContentFrame(&frame));
    // The frame is given in pixels of the reduced page, where the last column and row are 799 / 8
    // = 99.
    EXPECT_EQ(frame, (RECT{0, 0, 799 / 8, 799 / 8})) << "the whole page, not the border";

    // Staves of music on a clean page: the frame closes round them with a margin of 800 / 32.
    ASSERT_EQ(page.CreateBlank(800, 800, 1), 0);
    for (int staff = 0; staff < 3; ++staff) {
        for (int line = 0; line < 5; ++line) {
            const int y = 200 + staff * 150 + line * 12;
            Blacken(page, 160, y, 640, y + 2);
        }
        // Upright bars as tall as a staff, from its first line to the end of its last: 4 * 12 + 2
        // = 50. They give the rows between the staff lines some content. The third staff starts at
        // 500 and so ends at 550, the value used for the bottom edge below.
        for (int x = 200; x < 600; x += 40) Blacken(page, x, 200 + staff * 150, x + 10, 250 + staff * 150);
    }
    ASSERT_TRUE(preview.SetFromBuffer(page, true));
    ASSERT_TRUE(preview.FindContentFrame(&frame));
    EXPECT_NEAR(frame.left, (160 - 25) / 8, 2);
    EXPECT_NEAR(frame.right, (640 + 25) / 8, 2);
    // Top and bottom lie a few rows inside: seven rows of content in a row
    // make an edge, and a staff line across the whole frame is no content.
    EXPECT_NEAR(frame.top, (200 - 25) / 8, 3);
    EXPECT_NEAR(frame.bottom, (550 + 25) / 8, 3);
    EXPECT_FALSE(RectsDiffer(&frame, &frame));
}

}  // namespace
}  // namespace lyr::test
