#include "notation/layout/NotePlacement.h"

#include <gtest/gtest.h>

#include "platform/gfx/RecordingDC.h"
#include "tests/notation/layout/RecordBuilders.h"

namespace lyr {
namespace {

using test::MakeNote;
using test::MakeStem;

class NotePlacementTest : public ::testing::Test {
protected:
    void SetUp() override {
        ClearSymbolExtentCache();
        g.m_nHeight = 400;
        g.m_nSpaces = 4;
        g.m_nSpacing = 100;
        g.m_nZoomHeight = 200;
        g.m_nZoomSpacing = 50;
        g.m_nZoomUnit = 7;
        g.m_nZoomLeft = 1000;
        g.m_nZoomTop = 2000;
        g.m_pZoom = &m_half;
    }
    void TearDown() override { ClearSymbolExtentCache(); }

    CStaffGeometry g;
    ZoomRatio m_half{1, 2};
};

TEST_F(NotePlacementTest, HeadAnchorsFollowStemSideAndStep) {
    // Head width e = 120 (glyph 13 at 400): the centre lies e / 2 left of the stem.
    struct Case {
        int stemBits, head, step;
        POINT anchor;
    };
    const Case cases[] = {
        {0, 0, 136, POINT{440, 0}},           // stem x = 400 + 100
        {0x08, 0, 128, POINT{560, 400}},      // heads beyond the stem: one head width on
        {0, 0x80, 131, POINT{540, 250}},      // head right of the anchor: a line spacing on
        {0, 0, 137, POINT{440, -49}},         // (-400 + 4) / 8
    };
    for (const Case& c : cases) {
        const auto stem = MakeStem(400, 0, 420, 300, 100, c.stemBits);
        const auto note = MakeNote(c.step, c.head);
        EXPECT_EQ(NoteheadAnchor(note, stem, g), c.anchor) << c.step;
    }
}

TEST_F(NotePlacementTest, HeadRectanglesAndStemAnchors) {
    const SymbolMetrics metrics(&g);
    RECT right{500, 0, 0, 0};
    NoteheadRect(MakeNote(132), 13, &right, metrics);
    EXPECT_EQ(right, (RECT{500, 150, 620, 250}));
    RECT left{500, 0, 0, 0};
    NoteheadRect(MakeNote(132, 0x40), 13, &left, metrics);
    EXPECT_EQ(left, (RECT{380, 150, 500, 250}));

    const auto stem = MakeStem(400, 0, 420, 300, 101);
    const auto beyond = MakeStem(400, 0, 420, 300, 101, 0x08);
    EXPECT_EQ(StemAnchorX(stem, 30, nullptr), 501);
    EXPECT_EQ(StemAnchorX(stem, 30, &g), 251);
    EXPECT_EQ(StemAnchorX(beyond, 30, &g), 281);
    EXPECT_EQ(StemSideOffset(stem, 5, 7), 5);
    EXPECT_EQ(StemSideOffset(beyond, 5, 7), 12);
}

TEST_F(NotePlacementTest, LedgerLinesAndNoteheadGlyphs) {
    RecordingDC dc;
    DrawLedgerLine(&dc, g, RECT{100, 0, 130, 0}, 126, 0x0000FF, 3, 4);
    // Five steps below the top line: 50 x 5; half a spacing wider on each side.
    EXPECT_EQ(dc.CallsStartingWith("Rectangle"), (std::vector<std::string>{"Rectangle(1078,2254,1158,2261)"}));

    GlyphMetrics head;
    head.blackBoxX = 14;
    head.blackBoxY = 11;
    head.glyphOrigin = POINT{1, 9};
    dc.SetGlyphMetrics('M', head);
    const SymbolMetrics metrics(&g);
    struct Case {
        int step, headBits;
        RECT rect;
    };
    const Case cases[] = {
        // Top: ((136 - s) >> 1) x 50 (+ 25 in a space) - (11 - 7) / 2.
        {136, 0x80, RECT{200, -2, 214, 9}},
        {135, 0x80, RECT{200, 23, 214, 34}},
        {137, 0x80, RECT{200, -27, 214, -16}},
        // Not marked right: the head ends a drawing unit right of the anchor.
        {128, 0x00, RECT{193, 198, 207, 209}},
    };
    for (const Case& c : cases) {
        const RECT rect = DrawNoteheadGlyph(MakeNote(c.step, c.headBits), &dc, metrics, 13, 200, 10, 20);
        EXPECT_EQ(rect, c.rect) << c.step;
        const std::string expected = "TextOut(" + std::to_string(c.rect.left + 10 + 1000 - 1) + "," +
                                     std::to_string(c.rect.top + 20 + 2000 + 9) + ",\"M\")";
        EXPECT_EQ(dc.Calls().back(), expected) << c.step;
    }
}

}  // namespace
}  // namespace lyr
