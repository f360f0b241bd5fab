/*
 * Checks that a bitmap keeps its pixels in the expected bytes and stays usable through fills,
 * copies and resizes, at one and at 32 bits per pixel. The tests write through the pixel, index
 * and fill calls, then read back both through the pixel calls and from the raw bytes, so a wrong
 * row length or byte order shows up even if reading and writing agree. Sizes that cannot be made
 * are checked by the empty state.
 */
#include "platform/gfx/Bitmap.h"

#include <gtest/gtest.h>

namespace lyr {
namespace {

TEST(BitmapTest, OneBitRowsArePaddedToFourBytes) {
    Bitmap bitmap(33, 2, 1);
    ASSERT_FALSE(bitmap.IsEmpty());
    // 33 pixels need 5 bytes, rounded up to 8; two such rows make 16.
    EXPECT_EQ(bitmap.Stride(), 8);
    EXPECT_EQ(bitmap.Bits().size(), 16u);
    bitmap.SetIndex(0, 0, 1);
    bitmap.SetIndex(32, 1, 1);
    // The leftmost pixel is the high bit of its byte. Pixel 32 opens byte 4 of its row, and row 1
    // starts at byte 8.
    EXPECT_EQ(bitmap.Bits()[0], 0x80);
    EXPECT_EQ(bitmap.Bits()[8 + 4], 0x80);
    EXPECT_EQ(bitmap.Pixel(0, 0), 0xFFFFFFu);
    EXPECT_EQ(bitmap.Pixel(1, 0), 0x000000u);
    // Colours go to the nearest palette entry.
    bitmap.SetPaletteEntry(1, Rgb(255, 255, 192));
    bitmap.SetPixel(5, 0, Rgb(250, 250, 250));
    bitmap.SetPixel(6, 0, Rgb(40, 0, 0));
    // Near white is closer to entry 1 (255,255,192) than to black, while (40,0,0) is closer to
    // black.
    EXPECT_EQ(bitmap.Index(5, 0), 1);
    EXPECT_EQ(bitmap.Index(6, 0), 0);
    // Outside reads 0 and writes nothing.
    bitmap.SetIndex(33, 0, 1);
    EXPECT_EQ(bitmap.Index(-1, 0), 0);
}

TEST(BitmapTest, ThirtyTwoBitPixels) {
    Bitmap bitmap(3, 1, 32);
    bitmap.SetPixel(1, 0, Rgb(1, 2, 3));
    // The colour read back leaves out the fourth byte, which holds 0xFF.
    EXPECT_EQ(bitmap.Pixel(1, 0), Rgb(1, 2, 3));
    // Bytes blue, green, red, 0xFF.
    EXPECT_EQ(bitmap.Bits()[4], 3);
    EXPECT_EQ(bitmap.Bits()[5], 2);
    EXPECT_EQ(bitmap.Bits()[6], 1);
    EXPECT_EQ(bitmap.Bits()[7], 0xFF);
    EXPECT_EQ(bitmap.Pixel(0, 0), 0u);
}

TEST(BitmapTest, ANewBitmapIsBlackAndAFillReachesEveryPixel) {
    // Rows of 33 pixels: one-bit rows end inside their last padded word.
    for (const int depth : {1, 32}) {
        SCOPED_TRACE(depth);
        Bitmap bitmap(33, 3, depth);
        const auto every = [&bitmap](COLORREF colour) {
            for (int y = 0; y < bitmap.Height(); ++y) {
                for (int x = 0; x < bitmap.Width(); ++x) {
                    if (bitmap.Pixel(x, y) != colour) return false;
                }
            }
            return true;
        };
        EXPECT_TRUE(every(0x000000));
        bitmap.Fill(Rgb(255, 255, 255));
        EXPECT_TRUE(every(Rgb(255, 255, 255)));
        // One bit can hold just the two palette colours, so an arbitrary colour is tried at 32
        // bits alone.
        if (depth == 32) {
            bitmap.Fill(Rgb(10, 20, 30));
            EXPECT_TRUE(every(Rgb(10, 20, 30)));
            // The last pixel's bytes: blue, green, red, 0xFF.
            const auto bits = bitmap.Bits();
            EXPECT_EQ(bits[bits.size() - 4], 30);
            EXPECT_EQ(bits[bits.size() - 3], 20);
            EXPECT_EQ(bits[bits.size() - 2], 10);
            EXPECT_EQ(bits[bits.size() - 1], 0xFF);
            EXPECT_EQ(Bitmap(2, 1, 32).Bits()[3], 0xFF);
        }
    }
}

TEST(BitmapTest, AResizedBitmapIsANewOneInTheSameMemoryWhenItFits) {
    Bitmap bitmap(40, 30, 32);
    bitmap.Fill(Rgb(1, 2, 3));
    const std::uint8_t* memory = bitmap.Bits().data();
    bitmap.Resize(20, 50);
    EXPECT_EQ(bitmap.Width(), 20);
    EXPECT_EQ(bitmap.Height(), 50);
    EXPECT_EQ(bitmap.Stride(), 80);
    // 20 x 50 x 4 is 4000 bytes, which fits in the 4800 of 40 x 30.
    EXPECT_EQ(bitmap.Bits().data(), memory);
    // This pixel lies at byte 3996, inside the area filled earlier, so black here proves that the
    // reused memory was cleared.
    EXPECT_EQ(bitmap.Pixel(19, 49), 0x000000u);
    bitmap.Resize(400, 300);  // larger than its memory
    EXPECT_EQ(bitmap.Width(), 400);
    EXPECT_EQ(bitmap.Pixel(399, 299), 0x000000u);
    EXPECT_EQ(bitmap.BitsPerPixel(), 32);
    // Far smaller again (its large memory given back).
    bitmap.Resize(10, 10);
    EXPECT_EQ(bitmap.Pixel(9, 9), 0x000000u);
    EXPECT_EQ(bitmap.Bits().size(), 400u);
    // Window-sized bitmaps live in other memory than small ones: each
    // size's memory given back the way it was taken.
    for (const int height : {2000, 3000, 10, 2500, 20}) {
        SCOPED_TRACE(height);
        bitmap.Resize(2000, height);
        EXPECT_EQ(bitmap.Pixel(1999, height - 1), 0x000000u);
        bitmap.SetPixel(1999, height - 1, Rgb(1, 2, 3));
        EXPECT_EQ(bitmap.Pixel(1999, height - 1), Rgb(1, 2, 3));
    }
    const Bitmap copy = bitmap;
    EXPECT_EQ(copy.Pixel(1999, 19), Rgb(1, 2, 3));
    bitmap.Resize(0, 10);
    EXPECT_TRUE(bitmap.IsEmpty());
    // Once resized to nothing, the bitmap stays empty even when a good size follows.
    bitmap.Resize(10, 10);
    EXPECT_TRUE(bitmap.IsEmpty());
}

TEST(BitmapTest, SizesItCannotMakeGiveAnEmptyBitmap) {
    EXPECT_TRUE(Bitmap(0, 5, 1).IsEmpty());
    EXPECT_TRUE(Bitmap(5, -1, 32).IsEmpty());
    EXPECT_TRUE(Bitmap(5, 5, 8).IsEmpty());
    // Refused for its width, though five such rows would take just 655,360 bytes.
    EXPECT_TRUE(Bitmap(1 << 20, 5, 1).IsEmpty());
}

}  // namespace
}  // namespace lyr
