/*
 * Exercises guitar chord drawing by recording the device calls and comparing them with coordinates
 * worked out by hand, so the checks need no image. Small helpers turn the recorded log back into
 * lines, line positions and dot rectangles for the diagram tests. DrawDiagram overwrites the
 * rectangle it is given with the grid it laid out, which is why the tests hand it a copy of their
 * box. The name tests also depend on the shared view settings, so their fixture fills those with a
 * known font and colour and puts the old ones back afterwards.
 */
#include "notation/layout/GuitarChordDrawing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <compare>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "model/score/ViewSettings.h"
#include "platform/gfx/RecordingDC.h"
#include "tests/notation/layout/GuitarChordSamples.h"

namespace lyr {
namespace {

using test::GuitarChord;
// Marker bits of a string's word, combined with a fret in the low bits. A barre instead keeps its
// fret in bits 8 to 11 and the string it ends on in bits 12 to 15.
constexpr int kDot = CGuitarChordElement::kDotMarker;
constexpr int kCross = CGuitarChordElement::kCrossMarker;
constexpr int kBarre = CGuitarChordElement::kBarreStarts;

// A 6 x 5 diagram in (0, 0, 100, 100) has its grid at (13, 26, 54, 98):
// strings 8 apart, fret lines 18 apart; its dots are 5 across.
constexpr RECT kBox{0, 0, 100, 100};
// The right edge is one past the last string (13 + 5 * 8 = 53), but the bottom is the last fret
// line itself (26 + 4 * 18 = 98).
constexpr RECT kGrid{13, 26, 54, 98};

// The defaulted comparison also supplies the equality that std::find needs below.
struct Line {
    int x0, y0, x1, y1;
    auto operator<=>(const Line&) const = default;
};

// The lines drawn, from each MoveTo to the LineTo after it.
std::vector<Line> LinesOf(const RecordingDC& dc) {
    std::vector<Line> lines;
    int x = 0, y = 0;
    for (const std::string& call : dc.Calls()) {
        int a = 0, b = 0;
        // sscanf gives 2 only when the call's name and both numbers match, so other calls in the
        // log fall through.
        if (std::sscanf(call.c_str(), "MoveTo(%d,%d)", &a, &b) == 2) {
            x = a, y = b;
        } else if (std::sscanf(call.c_str(), "LineTo(%d,%d)", &a, &b) == 2) {
            lines.push_back(Line{x, y, a, b});
            // LineTo moves the pen too, so a further LineTo without a MoveTo starts where this one
            // ended.
            x = a, y = b;
        }
    }
    return lines;
}

// A set, so a line drawn twice counts once and the drawing order does not matter.
std::set<int> HorizontalLines(const RecordingDC& dc) {
    std::set<int> ys;
    for (const Line& l : LinesOf(dc)) {
        if (l.y0 == l.y1) ys.insert(l.y0);
    }
    return ys;
}

std::set<int> VerticalLines(const RecordingDC& dc) {
    std::set<int> xs;
    for (const Line& l : LinesOf(dc)) {
        if (l.x0 == l.x1) xs.insert(l.x0);
    }
    return xs;
}

// The pixels each polygon (dot) covered.
std::vector<RECT> Dots(const RecordingDC& dc) {
    std::vector<RECT> dots;
    for (const RecordingDC::Call& call : dc.Log()) {
        if (call.text.starts_with("Polygon(")) dots.push_back(call.touched);
    }
    return dots;
}

TEST(GuitarChordDrawingTest, SixStringsAndFiveFretLinesWithTheNutAbove) {
    RecordingDC dc;
    RECT rect = kBox;
    // Size 0x65 packs 6 strings in the high four bits and 5 fret lines in the low four.
    EXPECT_EQ(DrawDiagram(GuitarChord(0x65, 1, {}), &dc, rect, 0x000080, 0x000080), 1);
    EXPECT_EQ(rect, kGrid);
    // 25 is the nut, one pixel above the first fret line; the others are 26 + 18n.
    EXPECT_EQ(HorizontalLines(dc), (std::set<int>{25, 26, 44, 62, 80, 98}));
    EXPECT_EQ(VerticalLines(dc), (std::set<int>{13, 21, 29, 37, 45, 53}));
    EXPECT_EQ(dc.CountCalls("SelectPen(solid,0,0x000080)"), 2);
    // A first fret of 1 shows no number.
    EXPECT_EQ(dc.CountCalls("TextOut("), 0);
}

TEST(GuitarChordDrawingTest, MarkersSitInTheirFretSpacesOrAboveTheNut) {
    RecordingDC dc;
    RECT rect = kBox;
    DrawDiagram(GuitarChord(0x65, 1, {{0, kDot | 4}, {1, kDot}, {2, kCross}, {3, kDot | kCross | 2}}), &dc, rect, 0,
                0x0000FF);
    // Four words give only two polygons: string 2 has a cross alone, and string 3, with both
    // marker bits set, gets no dot.
    const std::vector<RECT> dots = Dots(dc);
    ASSERT_EQ(dots.size(), 2u);
    // Fret 4: in the lowest space (80..98), centred on string 0.
    EXPECT_NEAR((dots[0].top + dots[0].bottom) / 2, 89, 1);
    EXPECT_NEAR((dots[0].left + dots[0].right) / 2, 13, 1);
    // Fret 0: a hollow circle 5 (the dot size) above the nut, drawn with the null brush.
    EXPECT_NEAR((dots[1].top + dots[1].bottom) / 2, 21, 1);
    const std::vector<std::string> calls = dc.Calls();
    // The first polygon is the filled dot on string 0, the second the circle on string 1. The size
    // check above guarantees that both searches find one, so the brush calls are looked up around
    // the second.
    const auto hollow = std::find_if(calls.begin(), calls.end(), [](const std::string& c) { return c.starts_with("Polygon("); });
    const auto second = std::find_if(hollow + 1, calls.end(), [](const std::string& c) { return c.starts_with("Polygon("); });
    EXPECT_EQ(*(second - 1), "SelectBrush(null)");
    EXPECT_EQ(*(second + 1), "SelectBrush(solid,0x0000FF)");
    // The cross at fret 0 spans the same height as the hollow circle (19..24).
    const std::vector<Line> lines = LinesOf(dc);
    // String 2 is at x 29. LineTo leaves out its end point, so this stroke and the one back from
    // 31 both cover columns 28 to 31.
    EXPECT_NE(std::find(lines.begin(), lines.end(), Line{28, 20, 32, 24}), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), Line{31, 20, 27, 24}), lines.end());
}

TEST(GuitarChordDrawingTest, BarresAreArcsOrASquareWithoutAnEnd) {
    RecordingDC dc;
    RECT rect = kBox;
    // The first word bars fret 1 from string 0 to string 5. The second names fret 2 but leaves the
    // end string at 0, which gives the square.
    DrawDiagram(GuitarChord(0x65, 1, {{0, kBarre | 1 << 8 | 5 << 12}, {3, kBarre | 2 << 8}}), &dc, rect, 0, 0xFF);
    // Fret 1 from string 0 to 5: 10 high (a quarter of its 40 width), five curves.
    const std::vector<std::string> arcs = dc.CallsStartingWith("PolyBezier(");
    ASSERT_EQ(arcs.size(), 5u);
    // The ends lie on strings 0 and 5 at y 35, the middle of the space from 26 to 44. The control
    // points start 10 higher, at 25, and reach 21 by the fifth curve, which thickens the arc.
    EXPECT_EQ(arcs[0], "PolyBezier(4:13,35;26,25;40,25;53,35)");
    EXPECT_EQ(arcs[4], "PolyBezier(4:13,35;30,21;36,21;53,35)");
    // A 6 pixel square centred on string 3 (13 + 3 * 8 = 37) and on the second fret space (44 to
    // 62, middle 53).
    EXPECT_EQ(dc.CallsStartingWith("FillRect("), (std::vector<std::string>{"FillRect(34,50,40,56,solid,0x000000)"}));
}

TEST(GuitarChordDrawingTest, TheFirstFretNumberIsLevelWithTheTopFretLine) {
    RecordingDC dc;
    // Fixed metrics make the place computable: y is 26 + 9 = 35, and x is 54 + 3 = 57, two thirds
    // of 5 rounded down.
    dc.SetGlyphMetrics('3', GlyphMetrics{6, 9, POINT{1, 9}, 7, 0});
    RECT rect = kBox;
    EXPECT_EQ(DrawDiagram(GuitarChord(0x65, 3, {}), &dc, rect, 0x00AA00, 0), 1);
    // Baseline at the nut + the digit's ascent, 2/3 of a dot right of the grid.
    EXPECT_EQ(dc.CallsStartingWith("TextOut("), (std::vector<std::string>{"TextOut(57,35,\"3fr.\")"}));
    EXPECT_EQ(dc.CountCalls("SetTextColor(0x00AA00)"), 1);

    // A font that cannot be selected makes the call return 0 and leaves the number out.
    RecordingDC refused;
    refused.SetFontSelectable(false);
    RECT again = kBox;
    EXPECT_EQ(DrawDiagram(GuitarChord(0x65, 3, {}), &refused, again, 0, 0), 0);
    EXPECT_EQ(refused.CountCalls("TextOut("), 0);
}

// A result of 0 does not mean an empty device: six strings, a nut and five fret lines are still
// drawn, but the chord's markers are dropped and the caller's rectangle stays as it was.
TEST(GuitarChordDrawingTest, AGridThatCannotBeLaidOutGivesOneDefaultDiagram) {
    struct Case {
        const char* what;
        int size;
        RECT box;
    };
    for (const Case& c : {Case{"fifteen strings in a narrow box", 0xF2, RECT{0, 0, 60, 100}},
                          Case{"one fret line", 0x61, RECT{0, 0, 100, 100}},
                          Case{"no fret line", 0x60, RECT{0, 0, 100, 100}}}) {
        SCOPED_TRACE(c.what);
        RecordingDC dc;
        RECT rect = c.box;
        EXPECT_EQ(DrawDiagram(GuitarChord(c.size, 1, {{0, kDot | 1}}), &dc, rect, 0, 0), 0);
        EXPECT_EQ(rect, c.box);
        EXPECT_EQ(VerticalLines(dc).size(), 6u);
        EXPECT_EQ(HorizontalLines(dc).size(), 6u);  // nut and five fret lines
        EXPECT_TRUE(Dots(dc).empty());
    }
    // Too small for the default diagram as well: nothing, and no endless fallback.
    RecordingDC dc;
    RECT tiny{0, 0, 6, 6};
    EXPECT_EQ(DrawDiagram(GuitarChord(0x65, 1, {}), &dc, tiny, 0, 0), 0);
    EXPECT_TRUE(dc.Calls().empty());
}

// The left and bottom edges stay put while the box shrinks: 50 percent of 200 x 200 gives 100 x
// 100 from (10, 120). The percentage returned is the one after clamping.
TEST(GuitarChordDrawingTest, TheSizePercentIsHeldToOneToAHundred) {
    const RECT box{10, 20, 210, 220};
    struct Case {
        int percent;
        RECT scaled;
    };
    for (const Case& c : {Case{0, RECT{10, 218, 12, 220}}, Case{-5, RECT{10, 218, 12, 220}},
                          Case{50, RECT{10, 120, 110, 220}}, Case{150, box}}) {
        SCOPED_TRACE(c.percent);
        // No record is created here; scaling uses only the percentage.
        const CGuitarChordElement chord(CGuitarChordElement::kShowDiagram, c.percent);
        RECT rect = box;
        EXPECT_EQ(chord.ApplyScale(rect), std::clamp(c.percent, 1, 100));
        EXPECT_EQ(rect, c.scaled);
    }
}

class GuitarChordNameTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved = ViewSettings();
        ViewSettingsBlock& view = ViewSettings();
        // Clearing the block first also supplies the zero that ends the face name, because the
        // copy below brings only its letters.
        view.bytes.fill(0);
        // The offsets follow the Windows LOGFONT layout: height at 0, weight at 16, italic at 20
        // and face name at 28.
        view.SetDWord(vovviewblock::kChordFont, static_cast<std::uint32_t>(-16));
        view.SetDWord(vovviewblock::kChordFont + 16, 700);
        view.SetByte(vovviewblock::kChordFont + 20, 1);
        const std::string face = "Times New Roman";
        std::copy(face.begin(), face.end(), view.bytes.begin() + vovviewblock::kChordFont + 28);
        view.SetDWord(vovviewblock::kChordColour, 0x00C000);
    }
    void TearDown() override { ViewSettings() = saved; }
    ViewSettingsBlock saved;
};

TEST_F(GuitarChordNameTest, TheNameStandsAboveTheDiagramInTheConfiguredFont) {
    RecordingDC dc;
    const auto chord = GuitarChord(0x65, 1, {}, CGuitarChordElement::kDefaultFlags);
    // The name is centred on the grid, (10 + 66) / 2 = 38, with its bottom at 44 - 12 = 32.
    EXPECT_EQ(Draw(chord, &dc, kBox, 0x123456), 1);
    // e = 12: the diagram in (0, 24, 100, 100) has its grid at (10, 44, 66, 96),
    // the name's bottom is e above it; size 16 x 12 tenths of a point.
    EXPECT_EQ(dc.CallsStartingWith("TextOut("), (std::vector<std::string>{"TextOut(38,32,\"C\")"}));
    // Size 120 keeps the configured height of 16, as the printer test shows, so 192 gives 16 * 192
    // / 120 = 25.6, rounded to 26.
    EXPECT_EQ(dc.CallsStartingWith("SelectFont(\"Times New Roman\""),
              (std::vector<std::string>{"SelectFont(\"Times New Roman\",-26,700,1)"}));
    // The configured colour wins over the 0x123456 passed in.
    EXPECT_EQ(dc.CountCalls("SetTextColor(0x00C000)"), 1);
    EXPECT_EQ(dc.CountCalls("SetBkMode(1)"), 1);
}

// An ordinary colour gives way to the configured one, or to black when the flag is set. 0xFF00FF
// is kept even with that flag, and 0xC0C0C0 is kept over the configured colour.
TEST_F(GuitarChordNameTest, NameColours) {
    struct Case {
        COLORREF given;
        bool blackNames;
        COLORREF drawn;
    };
    for (const Case& c : {Case{0x123456, false, 0x00C000}, Case{0x123456, true, 0}, Case{0xFF00FF, true, 0xFF00FF},
                          Case{0xC0C0C0, false, 0xC0C0C0}}) {
        SCOPED_TRACE(c.given);
        ViewSettings().SetWord(vovviewblock::kFlags, c.blackNames ? vovviewblock::kBlackChordNames : 0);
        RecordingDC dc;
        EXPECT_TRUE(DrawName(GuitarChord(0x65, 1, {}), &dc, kBox, 120, c.given));
        char expected[40];
        std::snprintf(expected, sizeof expected, "SetTextColor(0x%06X)", c.drawn);
        EXPECT_EQ(dc.CallsStartingWith("SetTextColor(").front(), expected);
    }
}

TEST_F(GuitarChordNameTest, TheNameIsAsLargeOnAPrinterAsOnTheScreen) {
    // The size is in the device's pixels already.
    for (int dpi : {96, 300, 1200}) {
        // Only the resolution changes between rounds, so a height scaled by it would no longer
        // match -16.
        RecordingDC dc;
        dc.SetLogPixelsY(dpi);
        EXPECT_TRUE(DrawName(GuitarChord(0x65, 1, {}), &dc, kBox, 120, 0));
        EXPECT_EQ(dc.CountCalls("SelectFont(\"Times New Roman\",-16,"), 1) << dpi;
    }
}

TEST_F(GuitarChordNameTest, WhatIsShownFollowsTheDisplayFlags) {
    // Name only: in the box below 2e, half as large again.
    RecordingDC nameOnly;
    EXPECT_EQ(Draw(GuitarChord(0x65, 1, {}, CGuitarChordElement::kShowName), &nameOnly, kBox, 0), 1);
    EXPECT_EQ(nameOnly.CallsStartingWith("TextOut("), (std::vector<std::string>{"TextOut(50,100,\"C\")"}));
    // Half as large again is 288 tenths, and 16 * 288 / 120 = 38.4 gives 38.
    EXPECT_EQ(nameOnly.CountCalls("SelectFont(\"Times New Roman\",-38,"), 1);
    EXPECT_EQ(nameOnly.CountCalls("LineTo("), 0);

    RecordingDC nothing;
    EXPECT_EQ(Draw(GuitarChord(0x65, 1, {}, 0), &nothing, kBox, 0), 0);
    EXPECT_TRUE(nothing.Calls().empty());

    // Without a record nothing is drawn.
    RecordingDC none;
    RECT rect = kBox;
    // A default-constructed element has no record, and unlike a grid that cannot be laid out it
    // does not even get the default diagram.
    EXPECT_EQ(DrawDiagram(CGuitarChordElement(), &none, rect, 0, 0), 0);
    EXPECT_FALSE(DrawName(CGuitarChordElement(), &none, kBox, 120, 0));
    EXPECT_TRUE(none.Calls().empty());
}

}  // namespace
}  // namespace lyr
