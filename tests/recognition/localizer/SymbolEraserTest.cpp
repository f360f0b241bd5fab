// The symbol eraser on a small page: byte-exact painting, the staff-line
// bands, the page edges, quadrilaterals and the symbol-zone list.

#include <gtest/gtest.h>

#include <vector>

#include "recognition/analysis/AnalysisPage.h"
#include "recognition/analysis/PageStaveTable.h"
#include "recognition/analysis/RlePageImage.h"
#include "recognition/analysis/RunImageBuild.h"
#include "recognition/analysis/RunQueries.h"
#include "recognition/localizer/Localizer.h"
#include "recognition/localizer/SymbolEraser.h"
#include "store/records/Rect16.h"
#include "tests/recognition/localizer/PageDib.h"

namespace lyr {
namespace {

using test::Dib;

// One level stave from x 8 to 72 with its top line at row 10, spacing 6.
PageStaveTable OneStave() {
    PageStaveTable table;
    table.m_nStaves = 1;
    PageStaveEntry& e = table.m_aEntries[0];
    e.m_nLeftX = 8;
    e.m_nRightX = 72;
    e.m_nSpacing = 6;
    e.m_nPlainColumnBlack = 10;  // bands one row above and below the line
    e.m_nSamples = 2;
    for (int i = 0; i < 2; ++i) {
        e.m_aSamples[i].m_nX = i ? 72 : 8;
        for (int line = 0; line < 5; ++line) e.m_aSamples[i].m_aY[line] = 10 + 6 * line;
    }
    return table;
}

TEST(SymbolEraserTest, PaintingSetsOnlyTheBitsOfThePiece) {
    for (int x0 = 16; x0 < 24; ++x0) {
        for (int x1 = x0 + 1; x1 <= 24; ++x1) {
            Dib dib(40, 4);
            for (int y = 0; y < 4; ++y) dib.Ink(0, 40, y);
            CSymbolEraser eraser;
            eraser.Init(dib.bytes, PageStaveTable{}, 3);
            eraser.MarkRow(1, x0, x1);
            const std::uint8_t expected = static_cast<std::uint8_t>((0xFF >> (x0 - 16)) & (0xFF << (24 - x1)));
            EXPECT_EQ(dib.Byte(16, 1), expected) << x0 << ' ' << x1;
            EXPECT_EQ(dib.Byte(8, 1), 0);
            EXPECT_EQ(dib.Byte(24, 1), 0);
            EXPECT_EQ(dib.Byte(16, 0), 0);
        }
    }
}

TEST(SymbolEraserTest, PaintingStopsAtThePageEdges) {
    Dib dib(40, 4);
    for (int y = 0; y < 4; ++y) dib.Ink(0, 40, y);
    const std::vector<std::uint8_t> before = dib.bytes;
    CSymbolEraser eraser;
    eraser.Init(dib.bytes, PageStaveTable{}, 3);
    eraser.MarkRow(4, 0, 40);   // y = height
    eraser.MarkRow(1, 40, 50);  // x0 = width
    eraser.MarkRow(-1, 0, 40);
    eraser.MarkBox(RECT{10, 0, 10, 4});  // no width
    EXPECT_EQ(dib.bytes, before);
    eraser.MarkRow(2, -5, 100);
    for (int x = 0; x < 40; ++x) EXPECT_FALSE(dib.Ink(x, 2));
}

TEST(SymbolEraserTest, StaffLinesComeBackAfterTheBoxesAcrossThem) {
    for (bool noClip : {true, false}) {
        Dib dib(80, 50);
        for (int line = 0; line < 5; ++line) dib.Ink(8, 72, 10 + 6 * line);
        dib.Ink(8, 40, 16);
        for (int x = 40; x < 44; ++x) dib.Byte(x, 16) |= static_cast<std::uint8_t>(0x80 >> (x & 7));  // a gap in line 2
        CSymbolEraser eraser;
        eraser.Init(dib.bytes, OneStave(), 3);
        EXPECT_EQ(eraser.BandCount(), 5 * 8);
        EXPECT_EQ(eraser.Step(), 6);  // bands 8 wide
        eraser.SetNoClip(noClip);
        eraser.MarkBox(RECT{30, 5, 50, 40});
        EXPECT_FALSE(dib.Ink(35, 13));  // between the lines: painted
        EXPECT_EQ(dib.Ink(35, 10), !noClip) << "clipped painting spares the line";
        eraser.RestoreBands();
        for (int y : {9, 10, 11, 15, 16, 17}) EXPECT_TRUE(dib.Ink(42, y)) << y;
        EXPECT_FALSE(dib.Ink(42, 13));
    }
}

// Scanned pages keep black in their set bits: painting clears them, the
// bands set them again and the run images are rebuilt with black as black.
TEST(SymbolEraserTest, EitherPolarityIsPaintedWithItsOwnWhite) {
    for (bool setBitWhite : {true, false}) {
        SCOPED_TRACE(setBitWhite);
        Dib dib(80, 50, setBitWhite);
        for (int line = 0; line < 5; ++line) dib.Ink(8, 72, 10 + 6 * line);
        for (int y = 5; y < 40; ++y) dib.Ink(30, 50, y);  // a block across the staff
        CSymbolEraser eraser;
        eraser.Init(dib.bytes, OneStave(), 3);
        eraser.SetNoClip(true);
        eraser.MarkBox(RECT{30, 5, 50, 40});
        EXPECT_FALSE(dib.Ink(35, 13));
        EXPECT_FALSE(dib.Ink(35, 10));
        EXPECT_TRUE(dib.Ink(20, 10));  // the line left of the box is untouched
        eraser.RestoreBands();
        EXPECT_TRUE(dib.Ink(35, 10));
        EXPECT_FALSE(dib.Ink(35, 13));
        ASSERT_TRUE(eraser.Rebuild(CurrentAnalysisPage()));
        std::int16_t x = 35, end = 0;
        EXPECT_EQ(GetRowRun(RowRunImage(), x, end, 13), 1) << "painted: white";
        x = 35;
        EXPECT_EQ(GetRowRun(RowRunImage(), x, end, 10), 0) << "the line is back: black";
        EXPECT_EQ(x, 8);
        x = 5;
        EXPECT_EQ(GetRowRun(RowRunImage(), x, end, 45), 1) << "the page stays white";
        FreeRunImage(RowRunImage());
        FreeRunImage(ColumnRunImage());
    }
}

TEST(SymbolEraserTest, AQuadrilateralFollowsItsEdges) {
    Dib dib(40, 40);
    for (int y = 0; y < 40; ++y) dib.Ink(0, 40, y);
    CSymbolEraser eraser;
    eraser.Init(dib.bytes, PageStaveTable{}, 3);
    eraser.MarkQuad(10, 10, 14, 30, 20, 24);  // a beam falling 10 rows over 20 columns
    EXPECT_FALSE(dib.Ink(10, 12));
    EXPECT_TRUE(dib.Ink(10, 16));
    EXPECT_FALSE(dib.Ink(29, 22));
    EXPECT_TRUE(dib.Ink(29, 12));
    EXPECT_TRUE(dib.Ink(30, 22));  // right edge exclusive
}

class SymbolZonesTest : public ::testing::Test {
protected:
    void TearDown() override { ResetLocalizer(); }
    static CShortRect Box(int l, int t, int r, int b) {
        CShortRect box{};
        box.Set(l, t, r, b);
        return box;
    }
    CLocalizer& m_loc = TheLocalizer();
};

TEST_F(SymbolZonesTest, ZonesAreStoredOnceAndSnappedFromAbove) {
    EXPECT_EQ(LocAddSymbolZone(m_loc, 0, Box(100, 100, 120, 140)), 1);
    EXPECT_EQ(LocAddSymbolZone(m_loc, 0, Box(100, 100, 120, 140)), 0);  // within 5 of the stored (103, 143)
    EXPECT_EQ(LocAddSymbolZone(m_loc, 0, Box(105, 100, 125, 140)), 1);  // 5 pixels on
    ASSERT_EQ(m_loc.SymbolZones().GetCount(), 2);
    EXPECT_EQ(m_loc.SymbolZones().GetEntry(0).m_rcBox.right, 123);

    RECT above{110, 85, 115, 100};  // bottom within half the zone's height above its top
    EXPECT_TRUE(m_loc.SnapToSymbolZoneTop(above));
    EXPECT_EQ(above.bottom, 143);
    RECT inside{110, 101, 115, 130};  // its top below the zone's top
    EXPECT_FALSE(m_loc.SnapToSymbolZoneTop(inside));
    EXPECT_EQ(inside.top, 101);
    EXPECT_TRUE(m_loc.SnapToSymbolZone(inside));

    LocAddTextZone(m_loc, 1, Box(0, 0, 5, 5));
    LocAddKeyChangeZone(m_loc, 2, Box(0, 0, 5, 5));
    EXPECT_EQ(m_loc.TextZones().GetCount(), 1);
    EXPECT_EQ(m_loc.KeyChangeZones().GetCount(), 1);
    ResetLocalizer();
    EXPECT_EQ(m_loc.SymbolZones().GetCount() + m_loc.TextZones().GetCount() + m_loc.KeyChangeZones().GetCount(), 0);
}

}  // namespace
}  // namespace lyr
