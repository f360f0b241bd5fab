/*
 * Draws tempo marks built byte by byte into a recording device and checks the glyphs, their
 * positions and the font in the log. A mark comes out as a note glyph, then a flag for short
 * beats, then its dots and finally the "= number" text. Glyph metrics are set by hand where
 * positions matter, since the layout is worked out from the black boxes.
 */
#include "notation/layout/TempoMarkDrawing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gfx/RecordingDC.h"

namespace lyr {
namespace {

// Fills the record directly: beat at byte 16, dots at 17 and the tempo at 18 and 19, low byte
// first, so 300 would be stored as 0x2C, 0x01. CreatePrivate has to come first, as it provides the
// record written to.
CTempoMarkElement TempoMark(int beat, int dots, int bpm) {
    CTempoMarkElement mark;
    mark.CreatePrivate(tag::kTemk, CTempoMarkElement::kSize);
    std::uint8_t* record = mark.GetTempoMark();
    record[16] = static_cast<std::uint8_t>(beat);
    record[17] = static_cast<std::uint8_t>(dots);
    record[18] = static_cast<std::uint8_t>(bpm & 0xFF);
    record[19] = static_cast<std::uint8_t>(bpm >> 8);
    return mark;
}

// Drops the coordinates by cutting at the first quote, so the closing parenthesis stays in each
// result: TextOut(100,130,">") becomes ">").
std::vector<std::string> DrawnTexts(const RecordingDC& dc) {
    std::vector<std::string> texts;
    for (const std::string& call : dc.CallsStartingWith("TextOut(")) texts.push_back(call.substr(call.find('"')));
    return texts;
}

TEST(TempoMarkDrawingTest, AQuarterAtOneHundredTwenty) {
    RecordingDC dc;
    EXPECT_EQ(Draw(TempoMark(4, 0, 120), &dc, RECT{100, 100, 200, 140}, 0, 1), 1);
    EXPECT_EQ(DrawnTexts(dc), (std::vector<std::string>{"\">\")", "\" = 120  \")"}));
}

TEST(TempoMarkDrawingTest, FlagsAndDots) {
    RecordingDC dc;
    // Beat 6 adds a single glyph "G" to the note, not two separate flags, while the two dots are
    // drawn one by one.
    Draw(TempoMark(6, 2, 60), &dc, RECT{100, 100, 200, 140}, 0, 1);
    EXPECT_EQ(DrawnTexts(dc), (std::vector<std::string>{"\">\")", "\"G\")", "\"B\")", "\"B\")", "\" = 60  \")"}));
}

TEST(TempoMarkDrawingTest, AFlagHangsFromTheTopOfTheNotesStem) {
    RecordingDC dc;
    // A note 20 wide and 60 high (its stem the last 2 of its width), a flag 8 by 30.
    dc.SetGlyphMetrics('>', GlyphMetrics{20, 60, POINT{0, 50}, 24, 0});
    dc.SetGlyphMetrics('F', GlyphMetrics{8, 30, POINT{0, 0}, 10, 0});
    // The note is 60 high and stands on 140, so its top is 80 and its origin 80 + 50 = 130. The
    // flag starts at 100 + 20 - 2 = 118.
    Draw(TempoMark(5, 0, 96), &dc, RECT{100, 100, 200, 140}, 0, 1);
    // The note's box from (100, 80) down to the bottom line 140; the flag's
    // from the stem's left edge (118) at the same top.
    const std::vector<std::string> drawn = dc.CallsStartingWith("TextOut(");
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_EQ(drawn[0], "TextOut(100,130,\">\")");
    EXPECT_EQ(drawn[1], "TextOut(118,80,\"F\")");
}

TEST(TempoMarkDrawingTest, TheTextIsAsLargeOnAPrinterAsOnTheScreen) {
    // The box is in the device's pixels already: a printer's resolution
    // must not enlarge the text again.
    const auto textFont = [](int dpi) {
        RecordingDC dc;
        dc.SetLogPixelsY(dpi);
        Draw(TempoMark(4, 0, 120), &dc, RECT{100, 100, 200, 140}, 0, 1);
        return dc.CallsStartingWith("SelectFont(\"Times New Roman\"");
    };
    const std::vector<std::string> screen = textFont(96);
    // Asserted against a literal first; otherwise the comparisons below would also hold if no text
    // font had been selected at all.
    ASSERT_EQ(screen, (std::vector<std::string>{"SelectFont(\"Times New Roman\",-27,700,1)"}));
    for (int dpi : {300, 1200}) EXPECT_EQ(textFont(dpi), screen) << dpi;
}

TEST(TempoMarkDrawingTest, NothingWithoutBeatOrTempo) {
    // A missing beat or tempo is rejected before the device is touched, so not even a font
    // selection is logged.
    for (const CTempoMarkElement& mark : {TempoMark(4, 0, 0), TempoMark(0, 0, 120)}) {
        RecordingDC dc;
        EXPECT_EQ(Draw(mark, &dc, RECT{100, 100, 200, 140}, 0, 1), 0);
        EXPECT_TRUE(dc.Calls().empty());
    }
    RecordingDC dc;
    // A mark without a record is a valid argument and also gives 0.
    EXPECT_EQ(Draw(CTempoMarkElement(), &dc, RECT{100, 100, 200, 140}, 0, 1), 0);
}

TEST(TempoMarkDrawingTest, GlyphOriginOffsetMovesByTheBlackBox) {
    RecordingDC dc;
    dc.SetGlyphMetrics('>', GlyphMetrics{10, 12, POINT{2, 9}, 11, 0});
    GlyphMetrics metrics{};
    // The given point is the lower left corner of the black box: 50 - 2 = 48, and 80 - 12 + 9 =
    // 77. The metrics are handed back too, so a caller can advance by the cell width.
    EXPECT_EQ(GlyphOriginOffset(&dc, 50, 80, '>', &metrics), (POINT{48, 77}));
    EXPECT_EQ(metrics.cellIncX, 11);
}

}  // namespace
}  // namespace lyr
