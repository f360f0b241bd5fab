// The recording DC and an image DC agree on the pixels of each primitive:
// what the recording DC reports a call covers is what the image DC changes.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "platform/gfx/GdiGeometry.h"
#include "platform/gfx/RecordingDC.h"
#include "platform/gfx/qt/QtImageDC.h"
#include "tests/platform/gfx/qt/QtGfxTestApp.h"

namespace lyr {
namespace {

// The image and the recording's bounds share this size, so the rectangles they report can be
// compared directly.
constexpr int kWidth = 160, kHeight = 90;
const FontDesc kSans{"Arial", -16, gdi::FW_NORMAL, false};

// The draw function runs twice, once on each kind of DC, and each time on a fresh one. It must
// therefore select whatever it needs itself; what it leaves out falls to the DC's defaults.
struct PrimitiveCase {
    const char* name;
    std::function<void(DeviceContext&)> draw;
    bool exact;  // the changed pixels fill what the call covers (else they lie inside it)
};

// The opaque yellow background makes the whole text cell differ from the white image, not just the
// glyph strokes. That is why the cases built on this can ask for an exact match under each
// alignment.
void Text(DeviceContext& dc, unsigned align, int x, int y) {
    dc.SelectFont(kSans, nullptr);
    dc.SetBkMode(gdi::OPAQUE);
    dc.SetBkColor(Rgb(255, 255, 0));
    dc.SetTextAlign(align);
    dc.TextOut(x, y, "Hx");
}

const PrimitiveCase kCases[] = {
    {"rectangle, pen 0, brush", [](DeviceContext& dc) {
         dc.SelectBrush(BrushDesc{gdi::BS_SOLID, Rgb(0, 0, 255)});
         dc.Rectangle(10, 10, 30, 25);
     }, true},
    {"rectangle, pen 1, hollow", [](DeviceContext& dc) {
         dc.SelectPen(PenDesc{gdi::PS_SOLID, 1, Rgb(255, 0, 0)});
         dc.SelectBrush(BrushDesc{gdi::BS_NULL, 0});
         dc.Rectangle(10, 10, 30, 25);
     }, true},
    {"rectangle, pen 3", [](DeviceContext& dc) {
         // A three pixel pen straddles the outline, so the covered area reaches beyond the
         // rectangle's own edges and the recording has to allow for that.
         dc.SelectPen(PenDesc{gdi::PS_SOLID, 3, 0});
         dc.Rectangle(10, 10, 30, 25);
     }, true},
    {"rectangle, null pen", [](DeviceContext& dc) {
         dc.SelectPen(PenDesc{gdi::PS_NULL, 0, 0});
         // With no outline the fill is the only ink, so its colour must differ from white or
         // nothing would count as changed.
         dc.SelectBrush(BrushDesc{gdi::BS_SOLID, 0});
         dc.Rectangle(10, 10, 30, 25);
     }, true},
    {"fill", [](DeviceContext& dc) { dc.FillRect(RECT{3, 4, 9, 7}, BrushDesc{gdi::BS_SOLID, 0x00FF00}); }, true},
    {"horizontal line", [](DeviceContext& dc) {
         dc.MoveTo(5, 5);
         dc.LineTo(25, 5);
     }, true},
    {"diagonal line", [](DeviceContext& dc) {
         dc.MoveTo(5, 5);
         dc.LineTo(25, 15);
     }, true},
    {"upward line", [](DeviceContext& dc) {
         // The start pixel is drawn and the end pixel is not. Going upward, the open end is at the
         // top: rows 11 to 30 are covered, not 10 to 29.
         dc.MoveTo(40, 30);
         dc.LineTo(40, 10);
     }, true},
    {"dotted line", [](DeviceContext& dc) {
         dc.SelectPen(PenDesc{gdi::PS_DOT, 0, 0});
         dc.MoveTo(5, 40);
         dc.LineTo(35, 40);
     }, true},
    {"wide line", [](DeviceContext& dc) {
         // The recording may report more than a thick slanted stroke really inks, so only
         // containment is asked for.
         dc.SelectPen(PenDesc{gdi::PS_SOLID, 5, 0});
         dc.MoveTo(20, 50);
         dc.LineTo(60, 70);
     }, false},
    {"arc", [](DeviceContext& dc) { dc.Arc(RECT{50, 10, 90, 40}, 90, 25, 50, 25); }, false},
    {"pattern", [](DeviceContext& dc) {
         dc.SelectBrush(BrushDesc{gdi::BS_SOLID, 0x808080});
         // PatBlt takes a width and a height, not a right and bottom edge: this covers columns 60
         // to 66 and rows 60 to 64.
         dc.PatBlt(60, 60, 7, 5, gdi::PATCOPY);
     }, true},
    {"viewport origin", [](DeviceContext& dc) {
         // The rectangle lands at 40, 30 to 60, 45 in the image. Changed pixels are found in image
         // coordinates, so the recording must report its bounds with the origin already applied.
         dc.SetViewportOrg(30, 20);
         dc.Rectangle(10, 10, 30, 25);
     }, true},
    {"clip rectangle", [](DeviceContext& dc) {
         // The clip leaves only the start of the top and left edges, x 10 to 19 and y 10 to 17.
         // Together they still span the whole clipped box 10, 10, 20, 18, so the match can be
         // exact.
         dc.IntersectClipRect(RECT{0, 0, 20, 18});
         dc.Rectangle(10, 10, 30, 25);
     }, true},
    {"text left top", [](DeviceContext& dc) { Text(dc, gdi::TA_LEFT | gdi::TA_TOP, 20, 20); }, true},
    {"text right top", [](DeviceContext& dc) { Text(dc, gdi::TA_RIGHT | gdi::TA_TOP, 80, 20); }, true},
    {"text centre baseline", [](DeviceContext& dc) { Text(dc, gdi::TA_CENTER | gdi::TA_BASELINE, 80, 40); }, true},
    {"text left bottom", [](DeviceContext& dc) { Text(dc, gdi::TA_LEFT | gdi::TA_BOTTOM, 100, 60); }, true},
    {"text transparent", [](DeviceContext& dc) {
         dc.SelectFont(kSans, nullptr);
         // Without a background only the glyph strokes change, and these need not touch the sides
         // of the text cell.
         dc.SetBkMode(gdi::TRANSPARENT);
         dc.TextOut(20, 20, "Hx");
     }, false},
    {"text clipped", [](DeviceContext& dc) {
         // The clip spans the full image height, so it cuts the text at the left and right only.
         // No background mode is set here: the box is filled because a DC starts out opaque.
         const RECT clip{25, 0, 32, 90};
         dc.SelectFont(kSans, nullptr);
         dc.SetBkColor(Rgb(255, 255, 0));
         dc.ExtTextOut(20, 20, gdi::ETO_CLIPPED, &clip, "Hx");
     }, true},
    {"polygon, pen and brush", [](DeviceContext& dc) {
         const POINT points[] = {{20, 10}, {70, 30}, {30, 60}};
         dc.SelectBrush(BrushDesc{gdi::BS_SOLID, Rgb(0, 128, 0)});
         dc.Polygon(points, 3);
     }, true},
    {"polygon, null pen", [](DeviceContext& dc) {
         const POINT points[] = {{20, 10}, {70, 30}, {30, 60}};
         // Without the outline the fill may stop short of the corner points, so the changed pixels
         // only have to lie inside the bounds.
         dc.SelectPen(PenDesc{gdi::PS_NULL, 0, 0});
         dc.SelectBrush(BrushDesc{gdi::BS_SOLID, Rgb(0, 128, 0)});
         dc.Polygon(points, 3);
     }, false},
    {"bezier", [](DeviceContext& dc) {
         // The curve does not reach its inner control points: they lie at y 5, but at its middle
         // it is at (70 + 3*5 + 3*5 + 70) / 8, about y 21. Bounds taken from the points would be
         // larger than the ink, which containment permits.
         const POINT points[] = {{10, 70}, {40, 5}, {100, 5}, {140, 70}};
         dc.PolyBezier(points, 4);
     }, false},
    {"excluded clip rectangle", [](DeviceContext& dc) {
         // The hole lies wholly inside the rectangle, so the outer bounds stay those of the full
         // rectangle.
         dc.ExcludeClipRect(RECT{15, 15, 25, 20});
         dc.SelectBrush(BrushDesc{gdi::BS_SOLID, 0});
         dc.Rectangle(10, 10, 30, 25);
     }, true},
    {"restored state", [](DeviceContext& dc) {
         // If the restore failed to undo the origin and the clip, the rectangle would fall outside
         // the 5 by 5 clip and the case would fail for having changed nothing.
         const int level = dc.SaveDC();
         dc.SetViewportOrg(50, 40);
         dc.IntersectClipRect(RECT{0, 0, 5, 5});
         dc.RestoreDC(level);
         dc.Rectangle(10, 10, 30, 25);
     }, true},
    {"device-independent bitmap", [](DeviceContext& dc) {
         // Twelve one-bit pixels need two bytes, but bitmap rows are padded to four, hence eight
         // bytes for two rows. Neither palette colour is white, so each pixel counts as changed
         // whichever bit it has.
         static const std::uint8_t bits[8] = {0x0F, 0, 0, 0, 0xF0, 0, 0, 0};
         static const COLORREF palette[] = {Rgb(0, 0, 255), 0x000000};
         dc.SetDIBitsToDevice(40, 30, 12, 2, 0, 0, 0, 2, DibView{12, 2, 1, palette, bits});
     }, true},
    {"stretched bitmap", [](DeviceContext& dc) {
         static const std::uint8_t bits[4] = {0x00, 0, 0, 0};
         static const COLORREF palette[] = {Rgb(0, 0, 255), 0x000000};
         dc.StretchDIBits(40, 30, 33, 17, 0, 0, 3, 1, DibView{3, 1, 1, palette, bits}, gdi::SRCCOPY);
     }, true},
    {"text on an opaque box", [](DeviceContext& dc) {
         // The box is larger than the text and encloses it, so the box alone settles the bounds.
         const RECT box{10, 15, 70, 50};
         dc.SelectFont(kSans, nullptr);
         dc.SetBkColor(0xC0C0C0);
         dc.ExtTextOut(20, 20, gdi::ETO_OPAQUE, &box, "Hx");
     }, true},
};

TEST(QtDcAgreementTest, RecordingAndImageDCsTouchTheSamePixels) {
    for (const PrimitiveCase& c : kCases) {
        // One pixel is enough, because this DC only serves the recording for measuring and its
        // image is not looked at.
        QImage scratch = test::WhiteImage(1, 1);
        QtImageDC measure(&scratch);
        RecordingDC recording(RECT{0, 0, kWidth, kHeight});
        recording.SetAttributeDC(&measure);
        c.draw(recording);

        const QImage white = test::WhiteImage(kWidth, kHeight);
        QImage image = white;
        {
            QtImageDC dc(&image);
            c.draw(dc);
        }
        const RECT changed = test::ChangedBounds(image, white);
        // An empty rectangle would pass the containment check below, so a case that draws nothing
        // has to be stopped here. The assertion also ends the loop, leaving later cases unrun.
        ASSERT_FALSE(IsEmptyRect(changed)) << c.name;
        if (c.exact) {
            // Only bounding rectangles are compared, so gaps inside them, as between the dots of a
            // dotted line, go unnoticed.
            EXPECT_EQ(changed, recording.Bounds()) << c.name;
        } else {
            // Intersecting leaves the changed area as it was only if it lies wholly inside the
            // recorded bounds.
            EXPECT_EQ(IntersectRects(changed, recording.Bounds()), changed) << c.name;
        }
    }
}

TEST(QtDcAgreementTest, LinesStopBeforeTheirEndPixel) {
    QImage image = test::WhiteImage(40, 30);
    // QImage shares its data until one side is written to, so this copy stays white once the DC
    // draws.
    const QImage white = image;
    QtImageDC dc(&image);
    dc.SelectPen(PenDesc{gdi::PS_SOLID, 0, 0});
    dc.MoveTo(5, 5);
    dc.LineTo(25, 15);
    // The line sets one pixel per step along its longer axis: x runs from 5 to 24, which makes 20.
    EXPECT_EQ(test::ChangedCount(image, white), 20);
    EXPECT_EQ(image.pixel(5, 5), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(25, 15), qRgb(255, 255, 255));
    // The pen goes on from where the last line ended: the joint is drawn once.
    dc.LineTo(25, 25);
    EXPECT_EQ(image.pixel(25, 15), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(25, 25), qRgb(255, 255, 255));
    // Pen width 0 and 1 draw the same.
    QImage one = white, zero = white;
    for (auto* target : {&one, &zero}) {
        QtImageDC d(target);
        d.SelectPen(PenDesc{gdi::PS_SOLID, target == &one ? 1 : 0, 0});
        d.MoveTo(2, 3);
        d.LineTo(30, 20);
    }
    EXPECT_EQ(one, zero);
}

}  // namespace
}  // namespace lyr
