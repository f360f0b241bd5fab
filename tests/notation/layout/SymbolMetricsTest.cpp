/*
 * Checks how music symbols are sized, measured and placed. Sizes from the tables are percentages
 * of the staff height and need no device context, while exact extents come from the device context
 * and are held in a shared cache with a single entry. Drawing uses the measured black box to set a
 * glyph at the requested point, relative to the zoomed staff origin. The fixture supplies a
 * geometry at half size and fixed metrics for one notehead, so every expected coordinate can be
 * worked out by hand.
 */
#include "notation/layout/SymbolMetrics.h"

#include <gtest/gtest.h>

#include "notation/layout/GlyphTables.h"
#include "platform/gfx/RecordingDC.h"

namespace lyr {
namespace {

constexpr int kNotehead = 13;  // character 'M'

class SymbolMetricsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The extent cache is shared by all SymbolMetrics objects and outlives a test. It is
        // cleared before and after, so that no measurement leaks from one test into the next.
        ClearSymbolExtentCache();
        geometry.m_nHeight = 400;
        geometry.m_nZoomHeight = 200;
        geometry.m_nZoomLeft = 30;
        geometry.m_nZoomTop = 40;
        GlyphMetrics head;
        head.blackBoxX = 12;
        head.blackBoxY = 10;
        head.glyphOrigin = POINT{-2, 8};
        dc.SetGlyphMetrics('M', head);
    }
    void TearDown() override { ClearSymbolExtentCache(); }

    CStaffGeometry geometry;
    // Holds a pointer to the geometry and not a copy, so a test that changes the geometry later
    // sees the effect at once.
    SymbolMetrics metrics{&geometry};
    RecordingDC dc;
};

TEST_F(SymbolMetricsTest, TableSizesScaleWithTheStaff) {
    EXPECT_EQ(metrics.GlyphMetricX(kNotehead, 0), 120);  // (30 x 400 + 50) / 100
    EXPECT_EQ(metrics.GlyphMetricY(kNotehead, 0), 100);
    EXPECT_EQ(metrics.GlyphMetricX(kNotehead, 1), 60);
    EXPECT_EQ(metrics.GlyphMetricY(kNotehead, 1), 50);
    // These sizes use the unzoomed height: 248 and 688 are 62 % and 172 % of 400.
    EXPECT_EQ(metrics.GlyphSize(24), (SIZE{248, 688}));
    EXPECT_EQ(metrics.GlyphSize(1021), (SIZE{1000, 240}));
    EXPECT_EQ(SymbolWidthPercent(1036), 92);
    EXPECT_EQ(SymbolHeightPercent(138), 66);
    EXPECT_EQ(GlyphChar(kNotehead), 'M');
    // The character comes from a table and does not run in step with the symbol code: 13 gives
    // 0x4D, while the higher code 86 gives 0x2E.
    EXPECT_EQ(GlyphChar(86), 0x2E);
    SymbolMetrics none;
    EXPECT_EQ(none.StorePointer(&geometry).GlyphMetricX(kNotehead, 0), 120);
}

TEST_F(SymbolMetricsTest, CodesThatAreNoSymbolMeasureAndDrawNothing) {
    // 139 and 1037 come directly after 138 and 1036, which do have sizes; 999 lies in the gap
    // between the glyphs and the text symbols.
    for (int code : {-1, 139, 999, 1037, 30000}) {
        EXPECT_EQ(metrics.GlyphMetricX(code, 0), 0) << code;
        EXPECT_EQ(metrics.GlyphSize(code), SIZE{}) << code;
        EXPECT_EQ(GlyphChar(code), 0) << code;
        EXPECT_EQ(TextSymbolOf(code), nullptr) << code;
        EXPECT_FALSE(metrics.GetSymbolExtent(&dc, code)) << code;
        metrics.DrawSymbol(&dc, 5, 5, code, nullptr);
        metrics.DrawSymbolCentred(&dc, 5, 5, code);
        EXPECT_TRUE(dc.Calls().empty()) << code;
    }
}

TEST_F(SymbolMetricsTest, TheExtentCacheMeasuresOncePerCodeAndHeight) {
    EXPECT_TRUE(metrics.GetSymbolExtent(&dc, kNotehead));
    EXPECT_TRUE(metrics.GetSymbolExtent(&dc, kNotehead));
    EXPECT_EQ(metrics.GetSymbolSize(&dc, kNotehead), (SIZE{12, 10}));
    EXPECT_EQ(metrics.GetSymbolOrigin(&dc, kNotehead), (POINT{-2, 8}));
    // Four requests, one measurement: size and origin are answered from the entry the first call
    // filled.
    EXPECT_EQ(dc.CountCalls("GetGlyphMetrics(0x4D)"), 1);

    // The zoomed height is part of the cache key, so the same code has to be measured again.
    geometry.m_nZoomHeight = 240;  // another zoom
    EXPECT_EQ(metrics.GetSymbolWidth(&dc, kNotehead), 12);
    EXPECT_EQ(dc.CountCalls("GetGlyphMetrics(0x4D)"), 2);

    // One entry: another code takes its place.
    EXPECT_TRUE(metrics.GetSymbolExtent(&dc, 24));
    EXPECT_TRUE(metrics.GetSymbolExtent(&dc, kNotehead));
    // Two measurements so far, one for code 24, and one more for the notehead because 24 had
    // pushed it out.
    EXPECT_EQ(dc.CountCalls("GetGlyphMetrics"), 4);

    // A failed measurement empties the cache, so the next request measures.
    dc.SetGlyphMetricsFail(true);
    EXPECT_FALSE(metrics.GetSymbolExtent(&dc, 24));
    EXPECT_EQ(TheSymbolExtentCache().code, 0);
    EXPECT_EQ(TheSymbolExtentCache().height, 0);
    EXPECT_EQ(metrics.GetSymbolSize(&dc, 24), SIZE{});
    dc.SetGlyphMetricsFail(false);
    EXPECT_TRUE(metrics.GetSymbolExtent(&dc, kNotehead));
    // Four before, two failed attempts that were not remembered, and one that succeeds.
    EXPECT_EQ(dc.CountCalls("GetGlyphMetrics"), 7);

    // Without a device context a glyph cannot be measured.
    EXPECT_FALSE(metrics.GetSymbolExtent(nullptr, 24));
    // The notehead was cached just before, so the failed request also drops a valid entry of
    // another code.
    EXPECT_EQ(TheSymbolExtentCache().code, 0);
}

TEST_F(SymbolMetricsTest, TextSymbolsMeasureTheirStringOnTheAttributeDC) {
    RecordingDC attribute(RECT{0, 0, 10, 10}, "attribute");
    dc.SetAttributeDC(&attribute);
    ASSERT_TRUE(metrics.GetSymbolExtent(&dc, 1021));
    EXPECT_EQ(attribute.CountCalls("GetTextExtent(\"To Coda\")"), 1);
    // "To Coda" has 7 characters at 8 pixels each. The height is that of the font and not of the
    // staff.
    EXPECT_EQ(metrics.GetSymbolSize(&dc, 1021), (SIZE{7 * 8, 16}));  // the model's 16-pixel default font
    EXPECT_EQ(metrics.GetSymbolOrigin(&dc, 1021), POINT{});
    EXPECT_FALSE(metrics.GetSymbolExtent(nullptr, 1022));
}

TEST_F(SymbolMetricsTest, DrawsGlyphsByTheirBlackBox) {
    metrics.DrawSymbol(&dc, 5, 6, kNotehead, nullptr);
    EXPECT_EQ(dc.Calls().back(), "TextOut(37,54,\"M\")");  // 5 + 30 + 2, 6 + 40 + 8
    const RECT clip{0, 0, 20, 10};
    metrics.DrawSymbol(&dc, 5, 6, kNotehead, &clip);
    // The clip rectangle is moved by the zoomed origin (30, 40) just like the glyph. The 4 is the
    // clipping option of ExtTextOut.
    EXPECT_EQ(dc.Calls().back(), "ExtTextOut(37,54,4,[30,40,50,50],\"M\")");
    metrics.DrawSymbolCentred(&dc, 50, 60, kNotehead);
    EXPECT_EQ(dc.Calls().back(), "TextOut(76,103,\"M\")");  // 50 - 6 + 32, 60 - 5 + 48

    // Unmeasurable: drawn at the uncorrected point.
    dc.SetGlyphMetricsFail(true);
    ClearSymbolExtentCache();
    metrics.DrawSymbolCentred(&dc, 50, 60, kNotehead);
    // Only the staff origin is added, 50 + 30 and 60 + 40; the centring and the black box
    // correction both need a measurement.
    EXPECT_EQ(dc.Calls().back(), "TextOut(80,100,\"M\")");
}

TEST_F(SymbolMetricsTest, DrawsTextSymbolsLessTheirOffsets) {
    metrics.DrawSymbol(&dc, 5, 6, 1021, nullptr);  // "To Coda": no offsets
    EXPECT_EQ(dc.Calls().back(), "TextOut(35,46,\"To Coda\")");
    metrics.DrawSymbol(&dc, 5, 6, 1002, nullptr);  // "Adagio": -4 % and 12 % of 200
    // -4 % gives (-800 + 50) / 100 = -7 toward zero, so x is 35 + 7 = 42. 12 % gives 24, so y is
    // 46 - 24 = 22.
    EXPECT_EQ(dc.Calls().back(), "TextOut(42,22,\"Adagio\")");
    // The offsets come from percentages of the staff height, so drawing a text symbol needs no
    // measurement.
    EXPECT_EQ(dc.CountCalls("GetTextExtent"), 0);
}

}  // namespace
}  // namespace lyr
