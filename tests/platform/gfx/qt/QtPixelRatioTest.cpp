// Images with a device pixel ratio: every primitive is drawn in logical
// units, its lines as heavy as one logical unit (two pixels at ratio 2).

#include <gtest/gtest.h>

#include <functional>

#include "platform/gfx/qt/QtImageDC.h"
#include "tests/platform/gfx/qt/QtGfxTestApp.h"

namespace lyr {
namespace {

constexpr int kLogicalWidth = 90, kLogicalHeight = 60;

struct WeightCase {
    const char* name;
    std::function<void(DeviceContext&)> draw;
    int levelAt = 0;    // a column where the strokes run level (0: none)
    int crossings = 0;  // how many strokes cross it there
};

void Hollow(DeviceContext& dc, int penWidth) {
    dc.SelectPen(PenDesc{gdi::PS_SOLID, penWidth, 0});
    dc.SelectBrush(BrushDesc{gdi::BS_NULL, 0});
}

const WeightCase kWeightCases[] = {
    {"horizontal line", [](DeviceContext& dc) { dc.MoveTo(5, 10); dc.LineTo(80, 10); }, 40, 1},
    {"steep line", [](DeviceContext& dc) { dc.MoveTo(10, 5); dc.LineTo(30, 55); }},
    {"diagonal line", [](DeviceContext& dc) { dc.MoveTo(5, 5); dc.LineTo(55, 55); }},
    {"dotted line", [](DeviceContext& dc) {
         dc.SelectPen(PenDesc{gdi::PS_DOT, 0, 0});
         dc.MoveTo(5, 30); dc.LineTo(85, 30);
     }, 6, 1},
    {"wide line", [](DeviceContext& dc) {
         dc.SelectPen(PenDesc{gdi::PS_SOLID, 4, 0});
         dc.MoveTo(10, 10); dc.LineTo(70, 40);
     }},
    {"arc", [](DeviceContext& dc) { dc.Arc(RECT{10, 5, 80, 55}, 80, 30, 10, 30); }, 45, 1},
    {"rectangle outline", [](DeviceContext& dc) {
         Hollow(dc, 0);
         dc.Rectangle(10, 10, 70, 50);
     }, 40, 2},
    {"wide rectangle outline", [](DeviceContext& dc) {
         Hollow(dc, 3);
         dc.Rectangle(10, 10, 70, 50);
     }},
    {"polygon outline", [](DeviceContext& dc) {
         Hollow(dc, 0);
         const POINT points[] = {{10, 10}, {80, 20}, {40, 50}};
         dc.Polygon(points, 3);
     }},
    {"bezier", [](DeviceContext& dc) {
         const POINT points[] = {{5, 50}, {25, 0}, {65, 0}, {85, 50}};
         dc.PolyBezier(points, 4);
     }, 45, 1},
};

int Ink(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) != qRgb(255, 255, 255) ? 1 : 0;
    }
    return n;
}

// Ink rows crossed by the vertical line through x.
int Thickness(const QImage& image, int x) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y) n += image.pixel(x, y) != qRgb(255, 255, 255) ? 1 : 0;
    return n;
}

QImage Drawn(const WeightCase& c, int ratio) {
    QImage image = test::WhiteImage(kLogicalWidth * ratio, kLogicalHeight * ratio);
    image.setDevicePixelRatio(ratio);
    QtImageDC dc(&image);
    RECT box{};
    dc.GetClipBox(&box);
    EXPECT_EQ(box, (RECT{0, 0, kLogicalWidth, kLogicalHeight})) << c.name;
    c.draw(dc);
    return image;
}

TEST(QtPixelRatioTest, EveryPrimitiveIsTwiceAsHeavyAtRatioTwo) {
    for (const WeightCase& c : kWeightCases) {
        const QImage one = Drawn(c, 1), two = Drawn(c, 2);
        const int inkOne = Ink(one), inkTwo = Ink(two);
        ASSERT_GT(inkOne, 0) << c.name;
        // Twice as long and twice as heavy: four times the pixels (a slanted
        // stroke two pixels wide covers up to 1.4 times more than a
        // stair-stepped one).
        EXPECT_GE(inkTwo, inkOne * 7 / 2) << c.name << ": " << inkOne << " -> " << inkTwo;
        EXPECT_LE(inkTwo, inkOne * 6) << c.name << ": " << inkOne << " -> " << inkTwo;
        // Where a stroke runs level it is one row high, two at ratio 2.
        if (c.levelAt > 0) {
            EXPECT_EQ(Thickness(one, c.levelAt), c.crossings) << c.name;
            EXPECT_EQ(Thickness(two, 2 * c.levelAt), 2 * c.crossings) << c.name;
        }
    }
}

}  // namespace
}  // namespace lyr
