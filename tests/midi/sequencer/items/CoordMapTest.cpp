// The coordinate map: rounding of both directions, zero extents, lengths,
// arrays in place, minimum rectangle sizes, normalising, the XOR frame, and
// the view's chained mapping setters.

#include <gtest/gtest.h>

#include <QImage>

#include <array>

#include "midi/sequencer/items/CoordMap.h"
#include "platform/gfx/RecordingDC.h"
#include "platform/gfx/qt/QtImageDC.h"
#include "tests/midi/sequencer/items/FakeMidiView.h"

namespace lyr {
namespace {

// Pins down the arithmetic of CCoordMap and the mapping a MidiView passes to it. Tests set window
// (logical) and viewport (device) origins and extents, then compare converted numbers, calls
// logged by a RecordingDC, or pixels of a QImage. The rule under test is device = (logical -
// window origin) * viewport extent / window extent + viewport origin, rounded; the reverse
// direction swaps the two sides. Each test builds its own maps or views, so none depends on
// another having run.
struct XCase {
    const char* what;
    std::int32_t windExt, viewOrg, viewExt;
    std::int32_t logical, device;
};

// Rounding happens on the scaled offset, before the viewport origin is added. For 24 ticks, 24 *
// 40 / 1920 is 0.5, which becomes 1 and then 11; 23 ticks give 0.479, so 10.
TEST(CoordMapTest, LogicalToDeviceRoundsToTheNearestPixelHalvesUp) {
    const XCase cases[] = {
        {"48 ticks at 1920:40 from 10", 1920, 10, 40, 48, 11},
        {"24 ticks: exactly a half rounds up", 1920, 10, 40, 24, 11},
        {"23 ticks: below the half", 1920, 10, 40, 23, 10},
        {"16000:1000, tick 7", 16000, 0, 1000, 7, 0},
        {"16000:1000, tick 8", 16000, 0, 1000, 8, 1},
        {"16000:1000, tick -8: a negative half rounds up", 16000, 0, 1000, -8, 0},
        {"16000:1000, tick -9", 16000, 0, 1000, -9, -1},
        {"a zero window extent maps to the viewport origin", 0, 10, 40, 12345, 10},
    };
    for (const XCase& c : cases) {
        CCoordMap map;
        // Only the X members matter here; Y gets an extent of 1 to fill the setters' second
        // argument.
        map.SetMapWindowExt(c.windExt, 1);
        map.SetMapViewportOrg(c.viewOrg, 0);
        map.SetMapViewportExt(c.viewExt, 1);
        std::int32_t device = 0;
        map.MapXArray(&c.logical, &device, 1);
        EXPECT_EQ(device, c.device) << c.what;
    }
}

// A half goes toward positive infinity, not away from zero: -5/10 is -0.5 and gives 0, while -6/10
// gives -1. The sign of the quotient decides, so -5/-10 is +0.5 and gives 1.
TEST(CoordMapTest, RoundedDivisionOfNegativeProducts) {
    EXPECT_EQ(MapDivide(-5, 10), 0);
    EXPECT_EQ(MapDivide(-6, 10), -1);
    EXPECT_EQ(MapDivide(5, 10), 1);
    EXPECT_EQ(MapDivide(-5, -10), 1);
    // Odd extents and an extent of 1 round to the nearest unit on the
    // negative side too: -2/3 is -1, an exact -16/1 stays -16.
    EXPECT_EQ(MapDivide(-2, 3), -1);
    EXPECT_EQ(MapDivide(-1, 3), 0);
    EXPECT_EQ(MapDivide(-16, 1), -16);
}

TEST(CoordMapTest, NegativeViewportExtentTurnsLogicalYUpward) {
    CCoordMap map;
    map.SetMapWindowExt(1, 1);
    map.SetMapViewportOrg(0, 100);
    map.SetMapViewportExt(1, -16);
    // Half of an extent of 1 is 0 in integer division, so the rounding term vanishes and exact
    // products stay exact: MapY(1) is 100 - 16 = 84.
    EXPECT_EQ(map.HalfWindYExt, 0);
    EXPECT_EQ(map.MapY(0), 100);
    EXPECT_EQ(map.MapY(1), 84);
    EXPECT_EQ(map.MapY(2), 68);
    EXPECT_EQ(map.MapY(3), 52);
    EXPECT_EQ(map.MapY(-1), 116);
}

// A zero viewport extent would be a division by zero in this direction. The answer is plain 0, not
// the window origin of 500 or 700, unlike the other direction, where a zero window extent yields
// the viewport origin.
TEST(CoordMapTest, DeviceToLogicalWithoutViewportExtentIsZero) {
    CCoordMap map;
    map.SetMapWindowOrg(500, 700);
    map.SetMapWindowExt(1920, 128);
    for (const std::int32_t x : {-100, 0, 7, 1000}) {
        EXPECT_EQ(map.DPtoLPX(x), 0);
        EXPECT_EQ(map.DPtoLPY(x), 0);
        EXPECT_EQ(map.DPtoLPWidth(x), 0);
    }
    EXPECT_EQ(map.DPtoLPSize(SIZE{5, 6}), (SIZE{0, 0}));
}

TEST(CoordMapTest, DeviceToLogicalUndoesTheMapping) {
    CCoordMap map;
    map.SetMapWindowOrg(960, -6144);
    map.SetMapWindowExt(1920, 128);
    map.SetMapViewportOrg(40, 500);
    map.SetMapViewportExt(40, -10);
    // The round trip is exact only for values that land on whole pixels. A pixel is 1920 / 40 = 48
    // ticks, and these ticks are all multiples of 48 from 960: 1008 maps to 41 and back to 1008.
    for (const std::int32_t tick : {960, 1008, 2880, 19200}) EXPECT_EQ(map.DPtoLPX(map.MapX(tick)), tick);
    for (const std::int32_t y : {-6144, -6016, 0, 128 * 7}) EXPECT_EQ(map.DPtoLPY(map.MapY(y)), y);
    EXPECT_EQ(map.LPtoDPWidth(1920), 40);
    // Lengths ignore the origins but keep the sign of the extents, so an upward logical height
    // comes out as a negative device height.
    EXPECT_EQ(map.LPtoDPHeight(128), -10);
    EXPECT_EQ(map.DPtoLPWidth(40), 1920);
}

// Source and destination may be the same memory, so an element must be read before it is
// overwritten. The uneven ratios (7 to 13, 9 to -6) make a value converted twice come out visibly
// different.
TEST(CoordMapTest, ArraysConvertInPlaceAsIntoAnotherArray) {
    CCoordMap map;
    map.SetMapWindowOrg(3, 5);
    map.SetMapWindowExt(7, 9);
    map.SetMapViewportOrg(-4, 11);
    map.SetMapViewportExt(13, -6);
    const std::array<std::int32_t, 6> source = {-20, -1, 0, 4, 17, 1000};
    std::array<std::int32_t, 6> apart{};
    std::array<std::int32_t, 6> inPlace = source;
    map.MapXArray(source.data(), apart.data(), 6);
    map.MapXArray(inPlace.data(), inPlace.data(), 6);
    EXPECT_EQ(inPlace, apart);
    inPlace = source;
    map.DPtoLPYArray(source.data(), apart.data(), 6);
    map.DPtoLPYArray(inPlace.data(), inPlace.data(), 6);
    EXPECT_EQ(inPlace, apart);
    // A rectangle converted onto itself too.
    RECT rect{1, 2, 3, 4}, separate{};
    map.LPtoDPRect(rect, &separate);
    map.LPtoDPRect(rect, &rect);
    EXPECT_EQ(rect, separate);
    std::array<POINT, 2> points{POINT{1, 2}, POINT{30, -40}};
    std::array<POINT, 2> pointsApart{};
    map.DPtoLPPoints(points.data(), pointsApart.data(), 2);
    map.DPtoLPPoints(points.data(), points.data(), 2);
    EXPECT_EQ(points, pointsApart);
    map.MapXArray(source.data(), apart.data(), 0);  // a count of 0 touches nothing
}

TEST(CoordMapTest, RectanglesThinnerThanTheMinimumWidenAroundTheirLeftEdge) {
    RecordingDC dc;
    CCoordMap map(&dc);
    map.SetMapWindowExt(1, 1);
    map.SetMapViewportExt(1, 1);
    map.SetMinRectSize(3, 0);
    RECT drawn{};
    // The zero-width rectangle at 10 is widened to the minimum of 3, starting half of that (1, in
    // integers) to the left: 9 to 12. The height is already above its minimum and stays.
    EXPECT_TRUE(map.RectangleLP(10, 5, 10, 30, &drawn));
    EXPECT_EQ(drawn, (RECT{9, 5, 12, 30}));
    EXPECT_TRUE(map.RectangleLP(RECT{10, 5, 20, 30}, &drawn));
    EXPECT_EQ(drawn, (RECT{10, 5, 20, 30}));
    EXPECT_EQ(dc.CallsStartingWith("Rectangle"),
              (std::vector<std::string>{"Rectangle(9,5,12,30)", "Rectangle(10,5,20,30)"}));
    // After construction both minimums are 1.
    EXPECT_EQ(CCoordMap().SetMinRectSize(0, 0), (SIZE{1, 1}));
}

// A rectangle without an outline fills a pixel less across and down: one
// squeezed under a pixel (a note in an overview band) still fills one.
TEST(CoordMapTest, AThinRectangleWithoutAnOutlineStillFillsAPixel) {
    RecordingDC dc;
    CCoordMap map(&dc);
    map.SetMapWindowExt(100, 100);
    map.SetMapViewportExt(1, 1);
    dc.SelectPen(PenDesc{gdi::PS_NULL, 0, 0});
    RECT drawn{};
    // Both 490 and 530 round to row 5. The minimum of 1 gives 5 to 6, and the null pen adds one
    // more at the far edge, hence 7.
    EXPECT_TRUE(map.RectangleLP(RECT{1000, 490, 3000, 530}, &drawn));
    EXPECT_EQ(drawn, (RECT{10, 5, 30, 7}));
    EXPECT_TRUE(map.RectangleLP(RECT{1000, 200, 1040, 500}, &drawn));
    EXPECT_EQ(drawn, (RECT{10, 2, 12, 5}));
    // An outlined one keeps the minimum as it is; a wide one is left alone.
    dc.SelectPen(PenDesc{gdi::PS_SOLID, 1, 0});
    EXPECT_TRUE(map.RectangleLP(RECT{1000, 490, 3000, 530}, &drawn));
    EXPECT_EQ(drawn, (RECT{10, 5, 30, 6}));
    dc.SelectPen(PenDesc{gdi::PS_NULL, 0, 0});
    EXPECT_TRUE(map.RectangleLP(RECT{1000, 100, 3000, 900}, &drawn));
    EXPECT_EQ(drawn, (RECT{10, 1, 30, 9}));
}

// In order means left below right but top above bottom, because logical y grows upward. The second
// call shows that an ordered rectangle is left as it is.
TEST(CoordMapTest, NormalizeRectPutsLogicalCornersInOrder) {
    RECT rect{5, 2, 1, 8};
    CCoordMap::NormalizeRect(&rect);
    EXPECT_EQ(rect, (RECT{1, 8, 5, 2}));
    CCoordMap::NormalizeRect(&rect);
    EXPECT_EQ(rect, (RECT{1, 8, 5, 2}));
}

TEST(CoordMapTest, ConstructionAndSettersAnswerThePreviousValues) {
    CCoordMap map;
    for (const RECT& area : map.m_areas) EXPECT_EQ(area, kEmptyLogicalRect);
    EXPECT_EQ(map.SetMapScale(4, 4), (POINT{1, 1}));
    EXPECT_EQ(map.SetMapWindowOrg(3, 4), (POINT{0, 0}));
    EXPECT_EQ(map.SetMapWindowOrg(5, 6), (POINT{3, 4}));
    EXPECT_EQ(map.SetMapWindowExt(-7, 9), (SIZE{0, 0}));
    // The halves come from the extent's magnitude, rounded down: -7 gives 3 and -3 gives 1.
    EXPECT_EQ(map.HalfWindXExt, 3);
    EXPECT_EQ(map.HalfWindYExt, 4);
    EXPECT_EQ(map.SetMapViewportExt(-3, 10), (SIZE{0, 0}));
    EXPECT_EQ(map.HalfViewXExt, 1);
    EXPECT_EQ(map.HalfViewYExt, 5);
}

TEST(CoordMapTest, FarTicksDoNotWrap) {
    CCoordMap map;
    map.SetMapWindowExt(16, 1);
    map.SetMapViewportExt(1000, 1);
    // Only the product needs the wider type; 5,000,000,000 / 16 fits in 32 bits again.
    EXPECT_EQ(map.MapX(5000000), 312500000);  // 5e6 x 1000 overflows 32 bits
}

TEST(CoordMapTest, TextAndLinesGoThroughTheMapping) {
    RecordingDC dc;
    CCoordMap map(&dc);
    map.SetMapWindowExt(10, 10);
    map.SetMapViewportOrg(5, 100);
    map.SetMapViewportExt(1, -1);
    map.MoveToLP(20, 30);
    EXPECT_TRUE(map.LineToLP(40, 30));
    // The previous position comes back in logical units, (40,30), although the device was sent
    // (9,97).
    EXPECT_EQ(map.MoveToLP(0, 0), (POINT{40, 30}));
    EXPECT_TRUE(map.TextOutLP(100, 50, "C-5"));
    EXPECT_EQ(dc.CallsStartingWith("LineTo"), (std::vector<std::string>{"LineTo(9,97)"}));
    EXPECT_EQ(dc.CallsStartingWith("TextOut"), (std::vector<std::string>{"TextOut(15,95,\"C-5\")"}));
}

TEST(CoordMapTest, TextIsPlacedInAMappedRectangle) {
    struct Case {
        unsigned format;
        const char* call;
    };
    // Logical (0, 30)-(100, 10) maps to device (5, 70)-(15, 90); the recording
    // DC's 16-pixel font makes "12" 16 wide and 16 high.
    const Case cases[] = {
        {0, "ExtTextOut(5,70,4,[5,70,15,90],\"12\")"},
        {CCoordMap::kTextCenter | CCoordMap::kTextVCenter, "ExtTextOut(2,72,4,[5,70,15,90],\"12\")"},
        {CCoordMap::kTextRight | CCoordMap::kTextBottom | CCoordMap::kTextNoClip, "TextOut(-1,74,\"12\")"},
    };
    for (const Case& c : cases) {
        RecordingDC dc;
        CCoordMap map(&dc);
        map.SetMapWindowExt(10, 1);
        map.SetMapViewportOrg(5, 100);
        map.SetMapViewportExt(1, -1);
        EXPECT_EQ(map.DrawTextLP("12", RECT{0, 30, 100, 10}, c.format), 16);
        // Matching is by prefix, so "TextOut" does not pick up "ExtTextOut". Joining both lists
        // shows that exactly one of the two calls was made.
        std::vector<std::string> text = dc.CallsStartingWith("ExtTextOut");
        const std::vector<std::string> plain = dc.CallsStartingWith("TextOut");
        text.insert(text.end(), plain.begin(), plain.end());
        EXPECT_EQ(text, std::vector<std::string>{c.call}) << c.format;
    }
}

TEST(CoordMapTest, XorFrameDrawnTwiceLeavesThePixels) {
    QImage image(60, 40, QImage::Format_RGB32);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x) image.setPixel(x, y, qRgb(x * 4, y * 6, 90));
    const QImage before = image.copy();
    {
        QtImageDC dc(&image);
        CCoordMap map(&dc);
        // Selected first so that the checks below can tell that the frame puts back both the pen
        // and the raster operation.
        dc.SelectPen(PenDesc{gdi::PS_SOLID, 0, 0x0000FF});
        EXPECT_TRUE(map.DrawXorFrame(RECT{10, 5, 50, 30}));
        EXPECT_EQ(dc.GetROP2(), gdi::R2_COPYPEN);
        EXPECT_EQ(dc.GetPen(), (PenDesc{gdi::PS_SOLID, 0, 0x0000FF}));
    }
    EXPECT_NE(image, before);
    // The frame inverts what is under it instead of painting the red pen: (40,30,90) becomes
    // (215,225,165). The complement also flips alpha, which QColor leaves out.
    EXPECT_EQ(QColor(image.pixel(10, 5)).rgb(), QColor(~before.pixel(10, 5)).rgb() | 0xFF000000);
    EXPECT_EQ(image.pixel(30, 20), before.pixel(30, 20));  // no fill
    {
        QtImageDC dc(&image);
        // The second pass uses the static form on a fresh context where no pen was selected, so
        // restoring the image also shows that the frame does not depend on the caller's pen.
        EXPECT_TRUE(CCoordMap::DrawXorFrame(dc, RECT{10, 5, 50, 30}));
    }
    EXPECT_EQ(image, before);
}

TEST(CoordMapTest, ChainedSettersReachEveryViewBehind) {
    test::FakeMidiView first, second, third;
    first.m_chained = &second;
    second.m_chained = &third;
    // Each setter returns the view it was called on, so calls can be strung together, and passes
    // its value along m_chained.
    first.SetChainWindXOrg(960).SetChainWindYExt(-128).SetChainViewXExt(40);
    for (const MidiView* view : {&first, &second, &third}) {
        EXPECT_EQ(view->WindXOrg, 960);
        EXPECT_EQ(view->WindYExt, -128);
        EXPECT_EQ(view->ViewXExt, 40);
    }
    // Values travel only down the chain: the view in front of the one called keeps its own.
    second.SetChainViewYOrg(7);
    EXPECT_EQ(first.ViewYOrg, 0);
    EXPECT_EQ(third.ViewYOrg, 7);
    first.SetKeybWidth(64);
    EXPECT_EQ(third.KeybWidth, 64);
    // The view's context holds its mapping.
    std::unique_ptr<CCoordMap> map = first.GetViewDC();
    EXPECT_EQ(map->WindXOrg, 960);
    EXPECT_EQ(map->HalfWindYExt, 64);
}

TEST(CoordMapTest, KeyRowsOfLogicalY) {
    EXPECT_EQ(MidiView::PitchRowFromY(-6144), 0);
    // Rows are 128 units high with row 48 starting at y 0, and the division rounds down: -1
    // belongs to row 47, where truncating toward zero would give 48. Results are held within 0 to
    // 95.
    EXPECT_EQ(MidiView::PitchRowFromY(-1), 47);
    EXPECT_EQ(MidiView::PitchRowFromY(0), 48);
    EXPECT_EQ(MidiView::PitchRowFromY(6143), 95);
    EXPECT_EQ(MidiView::PitchRowFromY(90000), 95);
    EXPECT_EQ(MidiView::PitchRowFromY(-90000), 0);
    std::int32_t bottom = 0, top = 0;
    MidiView::RowBounds(48, &bottom, &top);
    EXPECT_EQ(bottom, 0);
    EXPECT_EQ(top, 128);
    // Either row edge follows from (row - 48) * 128, so row 0 starts at -6144. The top pointer may
    // be null when only the bottom is wanted.
    MidiView::RowBounds(0, &bottom, nullptr);
    EXPECT_EQ(bottom, -6144);
}

}  // namespace
}  // namespace lyr
