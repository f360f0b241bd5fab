/*
 * Checks the device context that other tests draw on: it writes calls to a text log, notes which
 * device pixels a drawing touched, and answers metrics from a simple font model instead of real
 * fonts. Settings such as pen, origin and clip feed into the touched rectangle of later drawing
 * calls, so the order of calls matters. Coordinates passed in are logical, while touched
 * rectangles are in device pixels. Expected log texts are compared literally, so a change of log
 * format has to be made here too.
 */
#include "platform/gfx/RecordingDC.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/gfx/Bitmap.h"

namespace lyr {
namespace {

using ::testing::ElementsAre;

TEST(RecordingDCTest, LogsEveryCallWithItsArguments) {
    RecordingDC dc;
    dc.SelectPen(PenDesc{gdi::PS_DOT, 0, 0x0000FF});
    dc.SelectBrush(BrushDesc{gdi::BS_NULL, 0});
    dc.SelectFont(FontDesc{"Vireli05", -62, 400, false}, nullptr);
    dc.SetTextAlign(gdi::TA_BASELINE);
    dc.SetTextColor(0xFF00FF);
    dc.MoveTo(1, 2);
    dc.LineTo(3, 4);
    dc.Rectangle(1, 2, 30, 40);
    dc.TextOut(10, 20, "t\x8F\"");
    const RECT clip{0, 0, 5, 5};
    dc.ExtTextOut(7, 8, gdi::ETO_CLIPPED, &clip, "x");
    dc.PatBlt(0, 0, 4, 4, gdi::PATINVERT);
    GlyphMetrics gm;
    dc.GetGlyphMetrics(0x4D, &gm);
    // Text is logged in quotes, so a quote inside it and bytes outside plain ASCII are written as
    // hex escapes, here \x8F and \x22. Raster operations and colours appear in hex, other numbers
    // in decimal.
    EXPECT_THAT(dc.Calls(), ElementsAre("SelectPen(dot,0,0x0000FF)", "SelectBrush(null)",
                                        "SelectFont(\"Vireli05\",-62,400,0)", "SetTextAlign(24)",
                                        "SetTextColor(0xFF00FF)", "MoveTo(1,2)", "LineTo(3,4)",
                                        "Rectangle(1,2,30,40)", "TextOut(10,20,\"t\\x8F\\x22\")",
                                        "ExtTextOut(7,8,4,[0,0,5,5],\"x\")", "PatBlt(0,0,4,4,0x5A0049)",
                                        "GetGlyphMetrics(0x4D)"));
    // Part of a call's text is enough to count it: the pen, brush and font selections make 3.
    EXPECT_EQ(dc.CountCalls("Select"), 3);
    dc.ClearLog();
    EXPECT_TRUE(dc.Calls().empty());
}

// The first answer of a setter is the default of a new context, so these lines also pin the
// defaults: opaque background mode, top left alignment, black text on white, copy pen, position
// and origin at zero.
TEST(RecordingDCTest, SettersAnswerThePreviousValue) {
    RecordingDC dc;
    EXPECT_EQ(dc.SetBkMode(gdi::TRANSPARENT), gdi::OPAQUE);
    EXPECT_EQ(dc.SetTextAlign(gdi::TA_CENTER), gdi::TA_LEFT | gdi::TA_TOP);
    EXPECT_EQ(dc.SetTextColor(0x123456), 0x000000u);
    EXPECT_EQ(dc.SetBkColor(0), 0xFFFFFFu);
    EXPECT_EQ(dc.SetROP2(gdi::R2_XORPEN), gdi::R2_COPYPEN);
    EXPECT_EQ(dc.SelectPen(PenDesc{gdi::PS_SOLID, 2, 7}), PenDesc{});
    EXPECT_EQ(dc.GetPen(), (PenDesc{gdi::PS_SOLID, 2, 7}));
    EXPECT_EQ(dc.MoveTo(5, 6), (POINT{0, 0}));
    EXPECT_EQ(dc.SetViewportOrg(3, 4), (POINT{0, 0}));
    // Filled with values unlike the default, so the comparison below shows that the call really
    // wrote to it.
    FontDesc previous{"x", 1, 1, true};
    EXPECT_TRUE(dc.SelectFont(FontDesc{"Arial", -10, 700, false}, &previous));
    EXPECT_EQ(previous, FontDesc{});
    EXPECT_EQ(dc.GetFont().face, "Arial");
    // A font the device refuses leaves the current one.
    dc.SetFontSelectable(false);
    EXPECT_FALSE(dc.SelectFont(FontDesc{"Other", -5, 400, false}, &previous));
    EXPECT_EQ(dc.GetFont().face, "Arial");
}

TEST(RecordingDCTest, TouchedPixelsFollowPenBrushOriginAndClip) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing; the context
        // comes in as the argument.
        void (*draw)(RecordingDC&);
        RECT touched;
    };
    const Case cases[] = {
        {"rectangle, pen 0", [](RecordingDC& dc) { dc.Rectangle(10, 10, 20, 15); }, RECT{10, 10, 20, 15}},
        {"rectangle, null pen",
         [](RecordingDC& dc) {
             dc.SelectPen(PenDesc{gdi::PS_NULL, 0, 0});
             dc.Rectangle(10, 10, 20, 15);
         },
         RECT{10, 10, 19, 14}},
        {"rectangle, null pen and brush",
         [](RecordingDC& dc) {
             dc.SelectPen(PenDesc{gdi::PS_NULL, 0, 0});
             dc.SelectBrush(BrushDesc{gdi::BS_NULL, 0});
             dc.Rectangle(10, 10, 20, 15);
         },
         RECT{}},
        {"line",
         [](RecordingDC& dc) {
             // The end pixel is left out, so x runs from 5 to 14, and the line is one pixel high.
             dc.MoveTo(5, 5);
             dc.LineTo(15, 5);
         },
         RECT{5, 5, 15, 6}},
        {"origin moves everything",
         [](RecordingDC& dc) {
             dc.SetViewportOrg(100, 200);
             dc.Rectangle(10, 10, 20, 15);
         },
         RECT{110, 210, 120, 215}},
        {"clip cuts",
         [](RecordingDC& dc) {
             dc.IntersectClipRect(RECT{0, 0, 15, 12});
             dc.Rectangle(10, 10, 20, 15);
         },
         RECT{10, 10, 15, 12}},
        {"text cell (em 10: 5 wide a character, ascent 8)",
         [](RecordingDC& dc) {
             // Four characters of 5 make 20, centred on 50: 40 to 60. The baseline at 50 less the
             // ascent of 8 gives the top, 42, and the em of 10 the bottom, 52.
             dc.SelectFont(FontDesc{"", -10, 400, false}, nullptr);
             dc.SetTextAlign(gdi::TA_CENTER | gdi::TA_BASELINE);
             dc.TextOut(50, 50, "abcd");
         },
         RECT{40, 42, 60, 52}},
        {"clipped text",
         [](RecordingDC& dc) {
             // Unclipped, the text would reach x = 60; the clip rectangle cuts it at 45.
             const RECT clip{0, 0, 45, 100};
             dc.SelectFont(FontDesc{"", -10, 400, false}, nullptr);
             dc.ExtTextOut(40, 42, gdi::ETO_CLIPPED, &clip, "abcd");
         },
         RECT{40, 42, 45, 52}},
        {"block transfer", [](RecordingDC& dc) { dc.BitBlt(1, 2, 3, 4, &dc, 0, 0, gdi::SRCCOPY); }, RECT{1, 2, 4, 6}},
    };
    for (const Case& c : cases) {
        // A fresh context for each case, so that neither settings nor bounds carry over. With one
        // drawing call, the total bounds and the last log entry must agree.
        RecordingDC dc;
        c.draw(dc);
        EXPECT_EQ(dc.Bounds(), c.touched) << c.what;
        EXPECT_EQ(dc.Log().back().touched, c.touched) << c.what;
    }
}

TEST(RecordingDCTest, ClipBoxAndVisibilityAreLogical) {
    RecordingDC dc(RECT{0, 0, 200, 100});
    dc.SetViewportOrg(50, 10);
    RECT box{};
    EXPECT_EQ(dc.GetClipBox(&box), gdi::SIMPLEREGION);
    // Device 0 to 200 less the origin of 50 gives -50 to 150 in logical units, and 0 to 100 less
    // 10 gives -10 to 90.
    EXPECT_EQ(box, (RECT{-50, -10, 150, 90}));
    dc.IntersectClipRect(RECT{0, 0, 10, 10});
    dc.GetClipBox(&box);
    EXPECT_EQ(box, (RECT{0, 0, 10, 10}));
    // The two rectangles share the single pixel (9,9). The one starting at x = 10 below shares
    // none, as right edges are left out.
    EXPECT_TRUE(dc.RectVisible(RECT{9, 9, 20, 20}));
    EXPECT_TRUE(dc.RectVisible(RECT{20, 20, 9, 9}));  // any corner order
    EXPECT_FALSE(dc.RectVisible(RECT{10, 0, 20, 10}));
    // The new rectangle misses the area left by the earlier cut, and cutting never widens a clip,
    // so nothing stays visible.
    EXPECT_EQ(dc.IntersectClipRect(RECT{20, 20, 30, 30}), gdi::NULLREGION);
    EXPECT_FALSE(dc.RectVisible(RECT{0, 0, 10, 10}));
    POINT p{1, 2};
    dc.LPtoDP(&p, 1);
    EXPECT_EQ(p, (POINT{51, 12}));
    dc.DPtoLP(&p, 1);
    EXPECT_EQ(p, (POINT{1, 2}));
}

TEST(RecordingDCTest, AnswersMetricsFromItsModel) {
    RecordingDC dc;
    dc.SelectFont(FontDesc{"", -20, 400, false}, nullptr);
    TextMetrics tm;
    ASSERT_TRUE(dc.GetTextMetrics(&tm));
    // The model takes everything from the em of 20: ascent 16, descent 4, and 10 for the width of
    // a character, so three characters are 30 wide.
    EXPECT_EQ(tm.height, 20);
    EXPECT_EQ(tm.ascent, 16);
    EXPECT_EQ(tm.descent, 4);
    SIZE extent;
    ASSERT_TRUE(dc.GetTextExtent("abc", &extent));
    EXPECT_EQ(extent, (SIZE{30, 20}));
    GlyphMetrics gm;
    ASSERT_TRUE(dc.GetGlyphMetrics('M', &gm));
    EXPECT_EQ(gm.blackBoxX, 9u);
    EXPECT_EQ(gm.blackBoxY, 16u);
    EXPECT_EQ(gm.glyphOrigin, (POINT{0, 16}));

    GlyphMetrics special;
    special.blackBoxX = 3;
    special.glyphOrigin = POINT{-1, 7};
    // Metrics set for a character replace the model's answer for it.
    dc.SetGlyphMetrics('M', special);
    ASSERT_TRUE(dc.GetGlyphMetrics('M', &gm));
    EXPECT_EQ(gm, special);
    dc.SetGlyphMetricsFail(true);
    EXPECT_FALSE(dc.GetGlyphMetrics('M', &gm));
    // The refused call is logged as well as the two answered ones.
    EXPECT_EQ(dc.CountCalls("GetGlyphMetrics(0x4D)"), 3);
}

TEST(RecordingDCTest, AnAttributeDCAnswersTheMetrics) {
    // Declared before dc, which is given a pointer to it, and so destroyed after it.
    RecordingDC attribute(RECT{0, 0, 10, 10}, "attribute");
    RecordingDC dc;
    dc.SetAttributeDC(&attribute);
    EXPECT_EQ(dc.AttributeDC(), &attribute);
    EXPECT_EQ(dc.OutputDC(), &dc);
    dc.SelectFont(FontDesc{"", -30, 400, false}, nullptr);
    // A font selected on dc reaches the attribute context too; otherwise its measurements would
    // use another font.
    EXPECT_EQ(attribute.GetFont().height, -30);
    SIZE extent;
    dc.GetTextExtent("ab", &extent);
    // Two characters of half an em, 15 each, make 30.
    EXPECT_EQ(extent, (SIZE{30, 30}));
    EXPECT_THAT(attribute.Calls(), ElementsAre("SelectFont(\"\",-30,400,0)", "GetTextExtent(\"ab\")"));
}

TEST(RecordingDCTest, MemoryDCsTakeBitmaps) {
    RecordingDC dc(RECT{0, 0, 10, 10}, "screen");
    Bitmap bitmap(8, 4, 1);
    EXPECT_EQ(dc.SelectBitmap(&bitmap), nullptr);
    auto memory = dc.CreateCompatibleDC();
    // Null is also the answer when no bitmap was selected before, so it proves little alone. The
    // clip box taking the bitmap's size and the pointer handed back further down show that it was
    // selected.
    EXPECT_EQ(memory->SelectBitmap(&bitmap), nullptr);
    RECT box{};
    memory->GetClipBox(&box);
    EXPECT_EQ(box, (RECT{0, 0, 8, 4}));
    EXPECT_EQ(memory->SelectBitmap(nullptr), &bitmap);
    dc.StretchBlt(0, 0, 4, 4, memory.get(), 0, 0, 2, 2, gdi::SRCAND);
    // The source appears in the log by name, and a memory context's name is built from that of its
    // creator.
    EXPECT_EQ(dc.Calls().back(), "StretchBlt(0,0,4,4,screen.memory,0,0,2,2,0x8800C6)");
}

}  // namespace
}  // namespace lyr
