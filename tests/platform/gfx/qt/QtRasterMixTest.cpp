// Raster mixes on image targets: XOR-like drawing twice gives the image back.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/qt/QtImageDC.h"
#include "tests/platform/gfx/qt/QtGfxTestApp.h"

namespace lyr {
namespace {

// Something to mix with: stripes of several colours.
QImage Stripes() {
    QImage image(40, 30, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        // Red peaks at 39 * 6 = 234 and green at 29 * 8 = 232, so neither passes 255; blue jumps
        // between 0 and 255 from one pixel to the next.
        for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, qRgb(x * 6, y * 8, (x + y) % 2 ? 255 : 0));
    }
    return image;
}

// The test calls draw twice on one device context, so a case must set all it changes itself and
// cover the same pixels when the state of its first run is still selected.
struct MixCase {
    const char* name;
    std::function<void(DeviceContext&)> draw;
    QPoint probe;    // a pixel the drawing covers
    QRgb onWhite;    // what it becomes when drawn once on white
};

const MixCase kMixes[] = {
    {"xor pen and brush", [](DeviceContext& dc) {
         dc.SetROP2(gdi::R2_XORPEN);
         dc.SelectPen(PenDesc{gdi::PS_SOLID, 0, Rgb(255, 0, 0)});
         dc.SelectBrush(BrushDesc{gdi::BS_SOLID, Rgb(0, 0, 255)});
         // The probe (10, 10) lies inside the outline, so it shows the brush and not the red pen:
         // white XOR blue is (255, 255, 0).
         dc.Rectangle(5, 5, 30, 20);
     }, QPoint(10, 10), qRgb(255, 255, 0)},
    {"xor line", [](DeviceContext& dc) {
         dc.SetROP2(gdi::R2_XORPEN);
         dc.SelectPen(PenDesc{gdi::PS_SOLID, 0, Rgb(255, 0, 0)});
         dc.MoveTo(2, 2);
         dc.LineTo(35, 25);
     }, QPoint(2, 2), qRgb(0, 255, 255)},
    {"not xor", [](DeviceContext& dc) {
         // NOT(destination XOR source) on white gives the source itself: 255 XOR 10 is 245, and
         // its complement is 10 again.
         dc.SetROP2(gdi::R2_NOTXORPEN);
         dc.SelectBrush(BrushDesc{gdi::BS_SOLID, Rgb(10, 20, 30)});
         dc.Rectangle(5, 5, 30, 20);
     }, QPoint(10, 10), qRgb(10, 20, 30)},
    {"not", [](DeviceContext& dc) {
         // R2_NOT takes no colour from pen or brush, so none is selected.
         dc.SetROP2(gdi::R2_NOT);
         dc.Rectangle(5, 5, 30, 20);
     }, QPoint(10, 10), qRgb(0, 0, 0)},
    {"pattern invert", [](DeviceContext& dc) {
         dc.SelectBrush(BrushDesc{gdi::BS_SOLID, Rgb(0, 0, 255)});
         // The mix comes from the raster operation here, so SetROP2 is not needed.
         dc.PatBlt(3, 3, 20, 10, gdi::PATINVERT);
     }, QPoint(3, 3), qRgb(255, 255, 0)},
    {"destination invert", [](DeviceContext& dc) { dc.PatBlt(3, 3, 20, 10, gdi::DSTINVERT); },
     QPoint(22, 12), qRgb(0, 0, 0)},
    {"xor polygon", [](DeviceContext& dc) {
         // (14, 10) is well inside this triangle, away from its edges, so the probe reads the
         // brush: white XOR green is (255, 0, 255).
         const POINT points[] = {{2, 2}, {35, 8}, {12, 27}};
         dc.SetROP2(gdi::R2_XORPEN);
         dc.SelectBrush(BrushDesc{gdi::BS_SOLID, Rgb(0, 255, 0)});
         dc.Polygon(points, 3);
     }, QPoint(14, 10), qRgb(255, 0, 255)},
    {"xor curve", [](DeviceContext& dc) {
         const POINT points[] = {{2, 25}, {10, 0}, {30, 0}, {38, 25}};
         dc.SetROP2(gdi::R2_XORPEN);
         dc.SelectPen(PenDesc{gdi::PS_SOLID, 0, Rgb(255, 255, 255)});
         // The probe is the first control point, where the curve starts; white XOR white is black.
         dc.PolyBezier(points, 4);
     }, QPoint(2, 25), qRgb(0, 0, 0)},
};

TEST(QtRasterMixTest, DrawingTwiceRestoresTheImage) {
    for (const MixCase& c : kMixes) {
        for (const QImage& original : {Stripes(), test::WhiteImage(40, 30)}) {
            QImage image = original;
            QtImageDC dc(&image);
            c.draw(dc);
            // Without this check a call that draws nothing would pass the restore check below. The
            // image is compared while dc is still alive, so drawing has to reach the pixels at
            // once.
            EXPECT_NE(image, original) << c.name;
            c.draw(dc);
            EXPECT_EQ(image, original) << c.name;
        }
        // A fresh image and context, so the single drawing starts from the default pen, brush and
        // mix.
        QImage white = test::WhiteImage(40, 30);
        QtImageDC dc(&white);
        c.draw(dc);
        EXPECT_EQ(white.pixel(c.probe), c.onWhite) << c.name;
    }
}

TEST(QtRasterMixTest, OneBitBitmapsMixTheirBits) {
    // Colours count as the nearest palette colour: white is bit 1, black bit 0.
    const std::function<void(DeviceContext&)> draws[] = {
        [](DeviceContext& dc) {
            dc.SetROP2(gdi::R2_XORPEN);
            dc.SelectPen(PenDesc{gdi::PS_SOLID, 0, Rgb(250, 250, 250)});
            dc.SelectBrush(BrushDesc{gdi::BS_SOLID, Rgb(255, 255, 255)});
            dc.Rectangle(5, 5, 30, 20);
        },
        [](DeviceContext& dc) {
            // No pen is selected: the case relies on the default one counting as bit 0, because
            // NOT(d XOR 0) flips d while a 1 would leave it unchanged.
            dc.SetROP2(gdi::R2_NOTXORPEN);
            dc.MoveTo(1, 1);
            dc.LineTo(30, 29);
        },
        [](DeviceContext& dc) { dc.PatBlt(3, 3, 20, 10, gdi::DSTINVERT); },
        [](DeviceContext& dc) {
            dc.SelectBrush(BrushDesc{gdi::BS_SOLID, 0xFFFFFF});
            dc.PatBlt(3, 3, 20, 10, gdi::PATINVERT);
        },
    };
    for (const auto& draw : draws) {
        Bitmap bitmap(40, 30, 1);
        // Sets scattered bits, so the mixes meet both values; x % 30 keeps the row inside the
        // height, with x = 33 landing in row 3.
        for (int x = 0; x < 40; x += 3) bitmap.SetIndex(x, x % 30, 1);
        const Bitmap original = bitmap;
        QImage screen = test::WhiteImage(4, 4);
        QtImageDC screenDC(&screen);
        auto memory = screenDC.CreateCompatibleDC();
        // The 4 by 4 screen only serves to create the memory context; drawing goes to the selected
        // bitmap. Null means that no bitmap was selected before.
        ASSERT_EQ(memory->SelectBitmap(&bitmap), nullptr);
        const auto same = [&] { return std::equal(bitmap.Bits().begin(), bitmap.Bits().end(), original.Bits().begin()); };
        draw(*memory);
        EXPECT_FALSE(same());
        draw(*memory);
        EXPECT_TRUE(same());
    }
}

}  // namespace
}  // namespace lyr
