// Block transfers and their raster operations: on 32-bit and one-bit images,
// from memory bitmaps and device-independent bitmaps; unmapped operations
// are refused and draw nothing.

#include <gtest/gtest.h>

#include <QPainter>

#include <cstdint>
#include <vector>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/qt/QtImageDC.h"
#include "tests/platform/gfx/qt/QtGfxTestApp.h"

namespace lyr {
namespace {

constexpr int kW = 37, kH = 21;  // widths that do not fill whole bytes

struct RopCase {
    const char* name;
    std::uint32_t rop;
    std::uint32_t (*apply)(std::uint32_t s, std::uint32_t d);
};

const RopCase kRops[] = {
    {"SRCCOPY", gdi::SRCCOPY, [](std::uint32_t s, std::uint32_t) { return s; }},
    {"SRCAND", gdi::SRCAND, [](std::uint32_t s, std::uint32_t d) { return s & d; }},
    {"SRCPAINT", gdi::SRCPAINT, [](std::uint32_t s, std::uint32_t d) { return s | d; }},
    {"SRCINVERT", gdi::SRCINVERT, [](std::uint32_t s, std::uint32_t d) { return s ^ d; }},
    {"SRCERASE", gdi::SRCERASE, [](std::uint32_t s, std::uint32_t d) { return s & ~d; }},
    {"NOTSRCCOPY", gdi::NOTSRCCOPY, [](std::uint32_t s, std::uint32_t) { return ~s; }},
    {"NOTSRCERASE", gdi::NOTSRCERASE, [](std::uint32_t s, std::uint32_t d) { return ~(s | d); }},
    {"MERGEPAINT", gdi::MERGEPAINT, [](std::uint32_t s, std::uint32_t d) { return ~s | d; }},
    {"DSTINVERT", gdi::DSTINVERT, [](std::uint32_t, std::uint32_t d) { return ~d; }},
    {"BLACKNESS", gdi::BLACKNESS, [](std::uint32_t, std::uint32_t) { return 0u; }},
    {"WHITENESS", gdi::WHITENESS, [](std::uint32_t, std::uint32_t) { return 0xFFFFFFu; }},
};

// A one-bit bitmap of diagonal stripes (bit = (x + 2y) / 3 odd).
Bitmap Stripes(int width, int height) {
    Bitmap bitmap(width, height, 1);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) bitmap.SetIndex(x, y, (x + 2 * y) / 3 % 2);
    }
    return bitmap;
}

QImage Colours() {
    QImage image(kW + 10, kH + 10, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, qRgb(x * 5, y * 7, (x * y) % 256));
    }
    return image;
}

QImage MonoStripes(int width, int height, int phase) {
    QImage image(width, height, QImage::Format_Mono);
    image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) image.setPixel(x, y, (x + y + phase) / 2 % 2);
    }
    return image;
}

TEST(QtBlitTest, OperationsMixColoursBitByBit) {
    const Bitmap source = Stripes(kW, kH);
    for (const RopCase& c : kRops) {
        Bitmap bitmap = source;
        QImage image = Colours();
        const QImage before = image;
        QtImageDC dc(&image);
        auto memory = dc.CreateCompatibleDC();
        memory->SelectBitmap(&bitmap);
        ASSERT_TRUE(dc.BitBlt(3, 4, kW, kH, memory.get(), 0, 0, c.rop)) << c.name;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const bool inside = x >= 3 && y >= 4 && x < 3 + kW && y < 4 + kH;
                const std::uint32_t d = before.pixel(x, y) & 0xFFFFFF;
                const std::uint32_t s = inside ? (bitmap.Index(x - 3, y - 4) ? 0xFFFFFFu : 0u) : 0u;
                const std::uint32_t want = inside ? c.apply(s, d) & 0xFFFFFF : d;
                ASSERT_EQ(image.pixel(x, y) & 0xFFFFFF, want) << c.name << " at " << x << "," << y;
            }
        }
    }
}

TEST(QtBlitTest, OneBitPagesStayOneBitAndMixTheirBits) {
    // Into a one-bit page from a one-bit source at an odd bit offset, and
    // into a MonoLSB page; compared with the operation done pixel by pixel.
    for (const QImage::Format format : {QImage::Format_Mono, QImage::Format_MonoLSB}) {
        for (const RopCase& c : kRops) {
            QImage page = MonoStripes(70, 30, 1).convertToFormat(format);
            const QImage before = page;
            Bitmap bitmap = Stripes(kW, kH);
            QtImageDC dc(&page);
            auto memory = dc.CreateCompatibleDC();
            memory->SelectBitmap(&bitmap);
            ASSERT_TRUE(dc.BitBlt(13, 5, kW - 4, kH - 2, memory.get(), 3, 1, c.rop)) << c.name;
            EXPECT_EQ(page.format(), format);
            for (int y = 0; y < page.height(); ++y) {
                for (int x = 0; x < page.width(); ++x) {
                    const bool inside = x >= 13 && y >= 5 && x < 13 + kW - 4 && y < 5 + kH - 2;
                    const std::uint32_t d = before.pixelIndex(x, y);
                    const std::uint32_t s = inside ? static_cast<std::uint32_t>(bitmap.Index(x - 10, y - 4)) : 0u;
                    const std::uint32_t want = inside ? c.apply(s, d) & 1 : d;
                    ASSERT_EQ(static_cast<std::uint32_t>(page.pixelIndex(x, y)), want)
                        << c.name << " at " << x << "," << y;
                }
            }
        }
    }
}

TEST(QtBlitTest, StretchingAOneBitPageUsesItsPaletteAndKeepsItsFormat) {
    Bitmap page = Stripes(200, 120);
    page.SetPaletteEntry(0, Rgb(0, 0, 128));
    QImage screen(100, 60, QImage::Format_RGB32);
    QtImageDC screenDC(&screen);
    auto memory = screenDC.CreateCompatibleDC();
    memory->SelectBitmap(&page);
    ASSERT_TRUE(screenDC.StretchBlt(0, 0, 100, 60, memory.get(), 0, 0, 200, 120, gdi::SRCCOPY));
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 100; ++x) {
            const QRgb p = screen.pixel(x, y);
            ASSERT_TRUE(p == qRgb(0, 0, 128) || p == qRgb(255, 255, 255)) << x << "," << y;
        }
    }
    // Into a one-bit target, shrunk to half: every second pixel of every second row.
    QImage mono(100, 60, QImage::Format_Mono);
    mono.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    mono.fill(0);
    QtImageDC monoDC(&mono);
    ASSERT_TRUE(monoDC.StretchBlt(0, 0, 100, 60, memory.get(), 0, 0, 200, 120, gdi::SRCCOPY));
    EXPECT_EQ(mono.format(), QImage::Format_Mono);
    int same = 0;
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 100; ++x) same += mono.pixelIndex(x, y) == page.Index(2 * x, 2 * y) ? 1 : 0;
    }
    EXPECT_GT(same, 6000 * 9 / 10);
}

TEST(QtBlitTest, UnmappedOperationsAndMixesAreRefused) {
    QImage image = Colours();
    const QImage before = image;
    Bitmap bitmap = Stripes(kW, kH);
    QtImageDC dc(&image);
    auto memory = dc.CreateCompatibleDC();
    memory->SelectBitmap(&bitmap);
    // Operations with a pattern and the source, and made-up codes.
    for (const std::uint32_t rop : {0x00C000CAu, 0x00FB0A09u, 0x00B8074Au, 0x12345678u}) {
        EXPECT_FALSE(dc.BitBlt(0, 0, kW, kH, memory.get(), 0, 0, rop)) << std::hex << rop;
        EXPECT_FALSE(dc.StretchBlt(0, 0, 2 * kW, kH, memory.get(), 0, 0, kW, kH, rop)) << std::hex << rop;
    }
    EXPECT_FALSE(dc.PatBlt(0, 0, 10, 10, 0x00FB0A09));
    for (const int mix : {0, 17, 99}) {
        dc.SetROP2(mix);
        EXPECT_FALSE(dc.Rectangle(2, 2, 20, 15)) << mix;
        dc.MoveTo(0, 0);
        EXPECT_FALSE(dc.LineTo(30, 20)) << mix;
    }
    EXPECT_EQ(image, before);
    // The same on a one-bit page.
    QImage page = MonoStripes(40, 20, 0);
    const QImage pageBefore = page;
    QtImageDC pageDC(&page);
    EXPECT_FALSE(pageDC.BitBlt(0, 0, kW, kH, memory.get(), 0, 0, 0x00C000CA));
    pageDC.SetROP2(0);
    EXPECT_FALSE(pageDC.Rectangle(0, 0, 9, 9));
    EXPECT_EQ(page, pageBefore);
}

TEST(QtBlitTest, DeviceIndependentBitmapsCountTheirRowsFromTheBottom) {
    // A bottom-up 1-bit DIB of 16 x 8 whose stored row r is all ones when r is
    // odd: its top row (stored last) is row 7, odd.
    std::vector<std::uint8_t> bits(4 * 8, 0);
    for (int r = 1; r < 8; r += 2) bits[static_cast<std::size_t>(r * 4)] = bits[static_cast<std::size_t>(r * 4 + 1)] = 0xFF;
    const COLORREF palette[] = {0x000000, 0xFFFFFF};
    DibView dib{16, 8, 1, palette, bits};
    QImage image = test::WhiteImage(40, 20);
    image.fill(qRgb(255, 0, 0));
    QtImageDC dc(&image);
    // Rows 2..4 from the top are stored rows 5, 4, 3: white, black, white.
    ASSERT_TRUE(dc.SetDIBitsToDevice(10, 10, 16, 3, 0, 3, 0, 8, dib));
    EXPECT_EQ(image.pixel(10, 10), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(25, 11), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(12, 12), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(12, 13), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(26, 10), qRgb(255, 0, 0));
    // Top-down (negative height): rows count from the top.
    dib.height = -8;
    ASSERT_TRUE(dc.SetDIBitsToDevice(0, 0, 4, 2, 0, 0, 0, 8, dib));
    EXPECT_EQ(image.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(0, 1), qRgb(255, 255, 255));
    // Stretched, with an operation: the whole bitmap doubled, inverted.
    dib.height = 8;
    image.fill(qRgb(255, 255, 255));
    ASSERT_TRUE(dc.StretchDIBits(0, 0, 32, 16, 0, 0, 16, 8, dib, gdi::NOTSRCCOPY));
    EXPECT_EQ(image.pixel(0, 0), qRgb(0, 0, 0));      // top row 7: ones, inverted
    EXPECT_EQ(image.pixel(31, 3), qRgb(255, 255, 255));  // row 6: zeros, inverted
    EXPECT_EQ(image.pixel(32, 0), qRgb(255, 255, 255));  // outside
    // Too few bits, bad depths and source rectangles outside are refused.
    DibView shortDib{16, 8, 1, palette, std::span<const std::uint8_t>(bits).first(8)};
    EXPECT_FALSE(dc.SetDIBitsToDevice(0, 0, 16, 8, 0, 0, 0, 8, shortDib));
    DibView badDepth{16, 8, 4, palette, bits};
    EXPECT_FALSE(dc.StretchDIBits(0, 0, 16, 8, 0, 0, 16, 8, badDepth, gdi::SRCCOPY));
    EXPECT_FALSE(dc.StretchDIBits(0, 0, 16, 8, 4, 0, 16, 8, dib, gdi::SRCCOPY));
}

TEST(QtBlitTest, ThirtyTwoAndEightBitDibsDrawTheirColours) {
    // Two rows of 3 pixels, 24 bits (blue, green, red), bottom-up, each row
    // padded to 12 bytes.
    const std::uint8_t rgb24[] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0,
                                  0,   0, 0, 0, 0,   0, 9, 9, 9,   0, 0, 0};
    const DibView dib24{3, 2, 24, {}, rgb24};
    QImage image = test::WhiteImage(8, 8);
    QtImageDC dc(&image);
    ASSERT_TRUE(dc.SetDIBitsToDevice(1, 1, 3, 2, 0, 0, 0, 2, dib24));
    EXPECT_EQ(image.pixel(1, 2), qRgb(0, 0, 255));  // the first stored row is the bottom one
    EXPECT_EQ(image.pixel(3, 2), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(3, 1), qRgb(9, 9, 9));
    const std::uint8_t indexes[] = {0, 1, 2, 0};
    const COLORREF palette[] = {Rgb(1, 2, 3), Rgb(200, 100, 50)};
    const DibView dib8{3, -1, 8, palette, indexes};
    ASSERT_TRUE(dc.SetDIBitsToDevice(0, 5, 3, 1, 0, 0, 0, 1, dib8));
    EXPECT_EQ(image.pixel(0, 5), qRgb(1, 2, 3));
    EXPECT_EQ(image.pixel(1, 5), qRgb(200, 100, 50));
    EXPECT_EQ(image.pixel(2, 5), qRgb(0, 0, 0));  // past the palette
}

}  // namespace
}  // namespace lyr
