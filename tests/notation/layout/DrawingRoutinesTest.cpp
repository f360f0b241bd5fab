#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "model/vov/TagSets.h"
#include "notation/layout/BeamDrawing.h"
#include "notation/layout/DebugOverlay.h"
#include "notation/layout/LedgerCursor.h"
#include "notation/layout/LyricLines.h"
#include "notation/layout/StemMarks.h"
#include "notation/layout/SymbolLookup.h"
#include "notation/layout/SymbolMetrics.h"
#include "platform/gfx/RecordingDC.h"
#include "tests/notation/layout/RecordBuilders.h"

namespace lyr {
namespace {

using ::testing::ElementsAre;
using test::MakeStem;

// A staff 40 units high at 1:1 with its origin at (0, 0); the recording DC's
// model font (16 pixels) gives every glyph a 7 x 13 black box with its origin
// at (0, 13), so a glyph centred on (x, y) is drawn with TextOut at (x - 4, y + 6).
class DrawingRoutinesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ClearSymbolExtentCache();
        g.m_nHeight = g.m_nZoomHeight = 40;
        g.m_nSpacing = g.m_nZoomSpacing = 10;
        g.m_nUnit = g.m_nZoomUnit = 2;
        g.m_nWidth = g.m_nZoomWidth = 500;
        g.m_nLines = 5;
        g.m_nSpaces = 4;
    }
    void TearDown() override { ClearSymbolExtentCache(); }

    std::vector<std::string> Texts() const { return dc.CallsStartingWith("TextOut"); }

    CStaffGeometry g;
    RecordingDC dc;
};

TEST_F(DrawingRoutinesTest, DebugRectanglesOnlyWithTheOption) {
    const std::uint32_t saved = ScoreViewDisplayFlags();
    ScoreViewDisplayFlags() = saved & ~kDisplayRecordRects;
    DrawDebugRect(&dc, RECT{10, 20, 30, 40}, 5);
    EXPECT_TRUE(dc.Calls().empty());

    ScoreViewDisplayFlags() = saved | kDisplayRecordRects;
    DrawDebugRect(&dc, RECT{10, 20, 30, 40}, 5);
    EXPECT_THAT(dc.Calls(), ElementsAre("SelectBrush(solid,0xFF0000)", "PatBlt(10,20,20,20,0x5A0049)", "MoveTo(10,20)",
                                        "LineTo(30,20)", "LineTo(30,40)", "LineTo(10,40)", "LineTo(10,20)",
                                        "SelectPen(dot,0,0x0000FF)", "MoveTo(15,20)", "LineTo(15,40)",
                                        "SelectPen(solid,0,0x000000)", "SelectBrush(solid,0xFFFFFF)"));
    dc.ClearLog();
    DrawDebugRect(&dc, RECT{10, 20, 30, 40}, 0);
    EXPECT_EQ(dc.CountCalls("SelectPen"), 0);
    ScoreViewDisplayFlags() = saved;
}

TEST_F(DrawingRoutinesTest, StaccatoAboveOrBelowTheStem) {
    // Heads at x 90, the stem's box 100..110 wide and 5..35 high: marks above
    // go over the heads, marks below beside the stem, a space away.
    auto stem = MakeStem(100, 5, 110, 35);
    SetField(stem, rec::stem::kArticulations, 0x80);
    DrawStemMarks(&dc, stem, 90, g, 0, 0);
    EXPECT_THAT(Texts(), ElementsAre("TextOut(86,1,\"B\")"));  // centred on (90, 5 - 10)
    dc.ClearLog();
    SetField(stem, rec::stem::kArticulations, 0xC0);
    DrawStemMarks(&dc, stem, 90, g, 0, 0);
    EXPECT_THAT(Texts(), ElementsAre("TextOut(101,51,\"B\")"));  // centred on (105, 35 + 10)
    // A stem-down stem swaps the sides.
    dc.ClearLog();
    SetField(stem, rec::stem::kStemBits, rec::stem::kStemDown);
    DrawStemMarks(&dc, stem, 90, g, 0, 0);
    EXPECT_THAT(Texts(), ElementsAre("TextOut(86,51,\"B\")"));
}

TEST_F(DrawingRoutinesTest, MarksStackOutwardsInTheirOrder) {
    auto stem = MakeStem(100, 5, 110, 35);
    SetField(stem, rec::stem::kArticulations, 0x80 | 0x20);  // staccato and tenuto above
    SetField(stem, rec::stem::kMordent, 0x80 | 0x02);       // a mordent above with its sharp
    SetField(stem, rec::stem::kTurn, 0x80);
    SetField(stem, rec::stem::kTremolo, 2);
    SetField(stem, rec::stem::kFermataBow, rec::stem::kUpBow);
    DrawStemMarks(&dc, stem, 90, g, 0, 3);
    // Above: from 5 + 3 - 10 = -2 a space up each time; ornaments keep at
    // least a space above the top line (-7) and take two spaces with their
    // accidental. Centred glyphs are drawn at (x - 4, y + 6).
    EXPECT_THAT(Texts(), ElementsAre("TextOut(86,4,\"B\")",         // staccato at -2
                                     "TextOut(86,-6,\"P\")",        // tenuto at -12
                                     "TextOut(86,-16,\"w\")",       // mordent at -22
                                     "TextOut(86,-26,\"\\xA5\")",  // its sharp a space further
                                     "TextOut(86,-36,\"y\")",       // the turn at -42
                                     "TextOut(87,24,\"\\x90\")",   // two tremolo strokes over the stem
                                     "TextOut(86,-46,\"\\xB2\")"));  // up bow at -52
}

TEST_F(DrawingRoutinesTest, BeamLevelsAndStems) {
    const BeamLine line{POINT{0, 0}, POINT{100, 10}};
    DrawBeamSegment(&dc, 0, 20, 60, line, false, g, true, 0);
    // A grace beam at a zoomed height of 40 is (7 x 40 + 50) / 100 = 3 lines thick.
    EXPECT_THAT(dc.CallsStartingWith("LineTo"), ElementsAre("LineTo(60,6)", "LineTo(60,5)", "LineTo(60,4)"));
    dc.ClearLog();
    DrawBeamSegment(&dc, 1, 20, 60, line, true, g, false, 7);
    // 5 lines, one level of 5 + 3 further down, moved 7 to the right.
    EXPECT_EQ(dc.CountCalls("LineTo"), 5);
    EXPECT_EQ(dc.CallsStartingWith("MoveTo").front(), "MoveTo(27,10)");

    dc.ClearLog();
    const auto above = MakeStem(50, 20, 52, 60, 0, rec::stem::kStemUp);
    DrawBeamedStem(&dc, 50, line, above, g, 0x00FF00, false, 3);
    // From the beam (5 + 10/4, 2 into the beam inside the group, 3 extra) to 60 - 10.
    EXPECT_EQ(dc.CallsStartingWith("Rectangle"), (std::vector<std::string>{"Rectangle(50,6,52,50)"}));
    dc.ClearLog();
    const auto below = MakeStem(5, 20, 7, 60);
    DrawBeamedStem(&dc, 5, line, below, g, 0x00FF00, false, 3);
    // Near the end: no reach into the beam; the extra goes to the bottom.
    EXPECT_EQ(dc.CallsStartingWith("Rectangle"), (std::vector<std::string>{"Rectangle(5,30,7,2)"}));

    dc.ClearLog();
    DrawBeamGrips(&dc, RECT{10, 20, 30, 30});
    EXPECT_THAT(dc.Calls(), ElementsAre("Rectangle(10,17,16,23)", "Rectangle(25,27,31,33)"));
}

TEST(LineYAtXTest, PointsOnALine) {
    EXPECT_EQ(LineYAtX(0, 0, 100, 10, 100), 10);
    EXPECT_EQ(LineYAtX(0, 0, 100, 10, 0), 0);
    EXPECT_EQ(LineYAtX(0, 0, 100, 10, 55), 5);
    EXPECT_EQ(LineYAtX(0, 0, 100, -10, 55), -5);  // toward zero
    EXPECT_EQ(LineYAtX(5, 3, 5, 9, 7), 3);        // vertical line
    EXPECT_EQ(LineYAtX(5, 3, 5, 9, 5), 9);
}

TEST_F(DrawingRoutinesTest, LyricLines) {
    // Model font: ascent 13, descent 3; "-" 8 wide, two spaces 16: a dash period of 40.
    dc.SetTextColor(0x0000FF);
    DrawLyricDashes(&dc, 0, 20, 50, false);
    EXPECT_EQ(dc.CountCalls("LineTo"), 0);  // narrower than a period
    DrawLyricDashes(&dc, 0, 30, 50, true);
    EXPECT_EQ(dc.CountCalls("LineTo"), 0);
    DrawLyricDashes(&dc, 0, 70, 50, false);
    EXPECT_THAT(dc.CallsStartingWith("SelectPen"), ElementsAre("SelectPen(solid,13,0x0000FF)", "SelectPen(solid,0,0x000000)"));
    EXPECT_THAT(dc.CallsStartingWith("MoveTo"), ElementsAre("MoveTo(22,58)", "MoveTo(62,58)"));
    EXPECT_THAT(dc.CallsStartingWith("LineTo"), ElementsAre("LineTo(30,58)", "LineTo(70,58)"));

    struct Case {
        unsigned align;
        int y;
    };
    const Case cases[] = {{gdi::TA_TOP, 63}, {gdi::TA_BOTTOM, 47}, {gdi::TA_BASELINE, 47}};
    for (const Case& c : cases) {
        dc.ClearLog();
        dc.SetTextAlign(c.align);
        DrawLyricUnderline(&dc, 5, 25, 50);
        EXPECT_THAT(dc.CallsStartingWith("LineTo"), ElementsAre("LineTo(25," + std::to_string(c.y) + ")")) << c.align;
    }
}

TEST_F(DrawingRoutinesTest, LedgerLinesFollowTheNoteTool) {
    g.m_nZoomTop = 100;
    g.m_nZoomUnit = 1;
    DrawLedgerLineCursor(nullptr, nullptr, nullptr, 0, 0);  // forget earlier points
    const POINT inside{50, 120}, above{50, 80}, below{50, 155};
    EXPECT_EQ(DrawLedgerLineCursor(&dc, &inside, &g, 0, 0), 1);
    EXPECT_EQ(dc.CountCalls("PatBlt"), 0);
    DrawLedgerLineCursor(&dc, &above, &g, 0, 0);
    EXPECT_THAT(dc.Calls(), ElementsAre("PatBlt(40,90,20,1,0x550009)", "PatBlt(40,80,20,1,0x550009)"));
    dc.ClearLog();
    // The lines of the last point are inverted away before the new ones.
    DrawLedgerLineCursor(&dc, &below, &g, 0, 0);
    EXPECT_THAT(dc.Calls(), ElementsAre("PatBlt(40,90,20,1,0x550009)", "PatBlt(40,80,20,1,0x550009)",
                                        "PatBlt(40,150,20,1,0x550009)", "PatBlt(40,160,20,1,0x550009)"));
    dc.ClearLog();
    g.m_bOneLine = 1;
    EXPECT_EQ(DrawLedgerLineCursor(&dc, &above, &g, 0, 0), 1);
    EXPECT_TRUE(dc.Calls().empty());
    EXPECT_EQ(DrawLedgerLineCursor(&dc, nullptr, &g, 0, 0), 0);
}

TEST_F(DrawingRoutinesTest, LedgerLinesGoWhereTheyWereDrawnWhateverStaffOrOffsetFollows) {
    g.m_nZoomTop = 100;
    g.m_nZoomUnit = 1;
    DrawLedgerLineCursor(nullptr, nullptr, nullptr, 0, 0);
    const POINT above{50, 80};
    DrawLedgerLineCursor(&dc, &above, &g, 0, 0);
    const std::vector<std::string> drawn = dc.Calls();
    ASSERT_EQ(drawn.size(), 2u);
    // The mouse moved on to another staff and the view scrolled: the first
    // lines are inverted where they are, then the new ones drawn.
    dc.ClearLog();
    g.m_nZoomTop = 300;
    const POINT inside{50, 320};
    DrawLedgerLineCursor(&dc, &inside, &g, 0, -40);
    EXPECT_EQ(dc.Calls(), drawn);
    // Taken away on their own, and forgotten.
    g.m_nZoomTop = 100;
    DrawLedgerLineCursor(&dc, &above, &g, 0, 0);
    dc.ClearLog();
    ASSERT_TRUE(IsLedgerLineCursorShown());
    EraseLedgerLineCursor(&dc);
    EXPECT_EQ(dc.Calls(), drawn);
    EXPECT_FALSE(IsLedgerLineCursorShown());
}

TEST(SymbolLookupTest, TablesAndSmallReads) {
    const std::uint16_t keys[] = {16400, 16401, 16402, 0};
    const std::uint16_t durations[] = {1, 2, 3, 0};
    const std::uint16_t glyphs[] = {10, 11, 12, 0};
    const std::uint16_t* const table[] = {keys, durations, glyphs, nullptr};
    EXPECT_EQ(FindInWordList(16402, keys), 2);
    EXPECT_EQ(FindInWordList(5, keys), -1);
    EXPECT_EQ(FindInWordList(5, nullptr), -1);
    std::int32_t out[2] = {};
    EXPECT_EQ(LookupColumn(16401, table, out), 1);
    EXPECT_EQ(out[0], 2);
    EXPECT_EQ(out[1], 11);
    EXPECT_EQ(LookupColumn(999, table, out), 0);  // a missing key reads column 0
    EXPECT_EQ(out[1], 10);

    EXPECT_EQ(OrnamentAccidentalGlyph(0x02 | 0x08), 95);
    EXPECT_EQ(OrnamentAccidentalGlyph(0x04), 97);
    EXPECT_EQ(OrnamentAccidentalGlyph(0x08), 99);
    EXPECT_EQ(OrnamentAccidentalGlyph(0x81), 0);

    auto stem = MakeStem(0, 0, 0, 0);
    const int flags[] = {0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 0};
    for (int value = 0; value < 12; ++value) {
        SetField(stem, rec::stem::kDuration, value);
        EXPECT_EQ(StemFlagCount(stem), flags[value]) << value;
    }
    SetField(stem, rec::stem::kBeamCounts, 0x31);
    EXPECT_EQ(StemMaxBeams(stem), 3);
    SetField(stem, rec::stem::kBeamCounts, 0x24);
    EXPECT_EQ(StemMaxBeams(stem), 4);

    auto tuplet = test::MakeRecord<30>(MakeTag("tupl"));
    SetField(tuplet, rec::tupl::kTupletNumber, 3);
    SetField(tuplet, rec::tupl::kNormalNumber, 2);
    EXPECT_FALSE(TupletRatioIsCustom(tuplet));
    SetField(tuplet, rec::tupl::kTupletNumber, 5);
    EXPECT_TRUE(TupletRatioIsCustom(tuplet));

    EXPECT_TRUE(IsFourTwoTime(4 << 8 | 2));
    EXPECT_FALSE(IsFourTwoTime(4 << 8 | 3));
    EXPECT_FALSE(IsFourTwoTime(2 << 8 | 4));
}

}  // namespace
}  // namespace lyr
