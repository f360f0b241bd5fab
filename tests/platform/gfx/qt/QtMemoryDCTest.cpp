// Memory DCs with bitmaps, and block transfers between device contexts.

#include <gtest/gtest.h>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/qt/QtImageDC.h"
#include "tests/platform/gfx/qt/QtGfxTestApp.h"

namespace lyr {
namespace {

class QtMemoryDCTest : public ::testing::Test {
protected:
    QImage screen = test::WhiteImage(64, 48);
    // Holds a pointer to the image above, so it must stay declared after it: members are built in
    // order and destroyed in reverse.
    QtImageDC screenDC{&screen};
};

TEST_F(QtMemoryDCTest, DrawsIntoAOneBitSection) {
    Bitmap bitmap(50, 30, 1);
    bitmap.SetPaletteEntry(0, Rgb(0, 0, 128));
    bitmap.SetPaletteEntry(1, Rgb(255, 255, 192));
    bitmap.Fill(Rgb(255, 255, 192));
    auto memory = screenDC.CreateCompatibleDC();
    // SelectBitmap returns the bitmap selected before, and a new memory DC has none.
    ASSERT_EQ(memory->SelectBitmap(&bitmap), nullptr);
    RECT box{};
    EXPECT_EQ(memory->GetClipBox(&box), gdi::SIMPLEREGION);
    // The clip box takes on the size of the selected bitmap.
    EXPECT_EQ(box, (RECT{0, 0, 50, 30}));

    memory->SelectBrush(BrushDesc{gdi::BS_SOLID, 0x000000});  // nearest: palette entry 0
    memory->Rectangle(10, 5, 20, 15);
    EXPECT_EQ(bitmap.Index(10, 5), 0);
    // The right and bottom edges are exclusive: 19, 14 is the last pixel filled, and 20, 14 keeps
    // the background.
    EXPECT_EQ(bitmap.Index(19, 14), 0);
    EXPECT_EQ(bitmap.Index(20, 14), 1);
    EXPECT_EQ(bitmap.Index(9, 5), 1);

    memory->SelectFont(FontDesc{"Arial", -14, 400, false}, nullptr);
    memory->SetBkMode(gdi::TRANSPARENT);
    memory->TextOut(25, 5, "H");
    // Counts pixels of palette entry 0 in a 15 by 20 window at the letter's place. The low
    // threshold leaves room for differences in how fonts are rendered.
    int ink = 0;
    for (int y = 5; y < 25; ++y) {
        for (int x = 25; x < 40; ++x) ink += bitmap.Index(x, y) == 0 ? 1 : 0;
    }
    EXPECT_GT(ink, 10);

    // Copied out, its bits take the palette's colours.
    ASSERT_TRUE(screenDC.BitBlt(0, 0, 50, 30, memory.get(), 0, 0, gdi::SRCCOPY));
    EXPECT_EQ(screen.pixel(12, 7), qRgb(0, 0, 128));
    EXPECT_EQ(screen.pixel(2, 2), qRgb(255, 255, 192));
    // Lies beyond the 50 by 30 area copied, so the screen keeps its white.
    EXPECT_EQ(screen.pixel(55, 40), qRgb(255, 255, 255));
    EXPECT_EQ(memory->SelectBitmap(nullptr), &bitmap);
}

TEST_F(QtMemoryDCTest, MasksMakeATransparentCopy) {
    // The classic pair: the mask (white = keep the destination) ANDed in,
    // then the picture (black where transparent) ORed in.
    Bitmap mask(8, 8, 1), picture(8, 8, 32);
    mask.Fill(0xFFFFFF);
    picture.Fill(0x000000);
    for (int y = 2; y < 6; ++y) {
        for (int x = 2; x < 6; ++x) {
            mask.SetIndex(x, y, 0);
            picture.SetPixel(x, y, Rgb(200, 0, 0));
        }
    }
    screenDC.FillRect(RECT{0, 0, 8, 8}, BrushDesc{gdi::BS_SOLID, Rgb(0, 100, 0)});
    auto maskDC = screenDC.CreateCompatibleDC();
    auto pictureDC = screenDC.CreateCompatibleDC();
    maskDC->SelectBitmap(&mask);
    pictureDC->SelectBitmap(&picture);
    // ANDing with white keeps the green, and ANDing with black clears the square from 2 to 5. This
    // has to come first: run after the picture, it would blank the picture too.
    ASSERT_TRUE(screenDC.BitBlt(0, 0, 8, 8, maskDC.get(), 0, 0, gdi::SRCAND));
    // ORing black changes nothing outside the square, and inside it the red meets cleared pixels,
    // giving 200, 0, 0 and not a blend with the green.
    ASSERT_TRUE(screenDC.BitBlt(0, 0, 8, 8, pictureDC.get(), 0, 0, gdi::SRCPAINT));
    EXPECT_EQ(screen.pixel(0, 0), qRgb(0, 100, 0));
    EXPECT_EQ(screen.pixel(7, 3), qRgb(0, 100, 0));
    EXPECT_EQ(screen.pixel(3, 3), qRgb(200, 0, 0));
    // The same into a one-bit bitmap (black and white palette).
    Bitmap target(8, 8, 1);
    target.Fill(0x000000);
    auto targetDC = screenDC.CreateCompatibleDC();
    targetDC->SelectBitmap(&target);
    // The target starts black, so the OR leaves a copy of the mask: entry 1 outside the square and
    // entry 0 inside.
    ASSERT_TRUE(targetDC->BitBlt(0, 0, 8, 8, maskDC.get(), 0, 0, gdi::SRCPAINT));
    EXPECT_EQ(target.Index(0, 0), 1);
    EXPECT_EQ(target.Index(3, 3), 0);
}

TEST_F(QtMemoryDCTest, StretchingRepeatsPixels) {
    Bitmap checker(2, 2, 32);
    checker.SetPixel(0, 0, 0xFFFFFF);
    checker.SetPixel(1, 1, 0xFFFFFF);
    auto memory = screenDC.CreateCompatibleDC();
    memory->SelectBitmap(&checker);
    // Each source pixel becomes a 4 by 4 block: 10 to 13 shows source 0 and 14 to 17 shows source
    // 1. The two pixels left unset above are expected to read as black.
    ASSERT_TRUE(screenDC.StretchBlt(10, 10, 8, 8, memory.get(), 0, 0, 2, 2, gdi::SRCCOPY));
    EXPECT_EQ(screen.pixel(10, 10), qRgb(255, 255, 255));
    EXPECT_EQ(screen.pixel(13, 13), qRgb(255, 255, 255));
    EXPECT_EQ(screen.pixel(14, 13), qRgb(0, 0, 0));
    EXPECT_EQ(screen.pixel(17, 17), qRgb(255, 255, 255));
    EXPECT_EQ(screen.pixel(18, 18), qRgb(255, 255, 255));  // outside the target: untouched
}

TEST_F(QtMemoryDCTest, ThirtyTwoBitSectionsAndCopiesWithinOneDC) {
    Bitmap bitmap(16, 16, 32);
    auto memory = screenDC.CreateCompatibleDC();
    memory->SelectBitmap(&bitmap);
    memory->FillRect(RECT{0, 0, 16, 16}, BrushDesc{gdi::BS_SOLID, Rgb(1, 2, 3)});
    // Moves later drawing by 4, 4, so the next fill, given at 0, 0, lands on pixels 4 and 5 of the
    // bitmap.
    memory->SetViewportOrg(4, 4);
    memory->FillRect(RECT{0, 0, 2, 2}, BrushDesc{gdi::BS_SOLID, Rgb(9, 9, 9)});
    EXPECT_EQ(bitmap.Pixel(0, 0), Rgb(1, 2, 3));
    EXPECT_EQ(bitmap.Pixel(4, 4), Rgb(9, 9, 9));
    // Scrolling: the source is read before the destination is written.
    ASSERT_TRUE(memory->BitBlt(1, 0, 8, 8, memory.get(), 0, 0, gdi::SRCCOPY));
    EXPECT_EQ(bitmap.Pixel(5, 4), Rgb(9, 9, 9));
    EXPECT_EQ(bitmap.Pixel(6, 4), Rgb(9, 9, 9));
    // The origin applies to source and destination alike, so columns from 4 on move to 5 on. The
    // two marked pixels at 4 and 5 arrive at 5 and 6, and 7 receives the old background of 6. A
    // copy that read pixels it had just written would smear the mark into 7.
    EXPECT_EQ(bitmap.Pixel(7, 4), Rgb(1, 2, 3));
}

TEST_F(QtMemoryDCTest, OnlyMemoryDCsTakeBitmaps) {
    Bitmap bitmap(4, 4, 1);
    // Null here means refusal, yet a first successful selection into a memory DC returns null as
    // well, so the result alone does not tell them apart.
    EXPECT_EQ(screenDC.SelectBitmap(&bitmap), nullptr);
    auto memory = screenDC.CreateCompatibleDC();
    // Nothing selected: nothing to draw on or copy from.
    EXPECT_TRUE(memory->Rectangle(0, 0, 4, 4));
    // Drawing on a DC without a bitmap counts as success, but copying from one is reported as
    // failure.
    EXPECT_FALSE(screenDC.BitBlt(0, 0, 4, 4, memory.get(), 0, 0, gdi::SRCCOPY));
    // The rectangle is optional: a caller may pass null and use only the region kind.
    EXPECT_EQ(memory->GetClipBox(nullptr), gdi::NULLREGION);
    EXPECT_EQ(memory->LogPixelsY(), screenDC.LogPixelsY());
}

}  // namespace
}  // namespace lyr
