#include "notation/layout/TempoMarkDrawing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gfx/RecordingDC.h"

namespace lyr {
namespace {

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
    Draw(TempoMark(6, 2, 60), &dc, RECT{100, 100, 200, 140}, 0, 1);
    EXPECT_EQ(DrawnTexts(dc), (std::vector<std::string>{"\">\")", "\"G\")", "\"B\")", "\"B\")", "\" = 60  \")"}));
}

TEST(TempoMarkDrawingTest, NothingWithoutBeatOrTempo) {
    for (const CTempoMarkElement& mark : {TempoMark(4, 0, 0), TempoMark(0, 0, 120)}) {
        RecordingDC dc;
        EXPECT_EQ(Draw(mark, &dc, RECT{100, 100, 200, 140}, 0, 1), 0);
        EXPECT_TRUE(dc.Calls().empty());
    }
    RecordingDC dc;
    EXPECT_EQ(Draw(CTempoMarkElement(), &dc, RECT{100, 100, 200, 140}, 0, 1), 0);
}

TEST(TempoMarkDrawingTest, GlyphOriginOffsetMovesByTheBlackBox) {
    RecordingDC dc;
    dc.SetGlyphMetrics('>', GlyphMetrics{10, 12, POINT{2, 9}, 11, 0});
    GlyphMetrics metrics{};
    EXPECT_EQ(GlyphOriginOffset(&dc, 50, 80, '>', &metrics), (POINT{48, 77}));
    EXPECT_EQ(metrics.cellIncX, 11);
}

}  // namespace
}  // namespace lyr
