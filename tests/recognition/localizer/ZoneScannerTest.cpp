// The zone scanner on painted strokes: gaps, heights, widths, the staff a
// stroke belongs to, claimed zones and the stroke list itself.

#include <gtest/gtest.h>

#include <vector>

#include "recognition/analysis/AnalysisPage.h"
#include "recognition/localizer/Localizer.h"
#include "recognition/localizer/ZoneScanner.h"
#include "recognition/notes/MeasureZones.h"
#include "store/records/Rect16.h"
#include "tests/recognition/localizer/ZoneFixture.h"

namespace lyr::test {
namespace {

class ZoneScannerTest : public ZoneFixture {
protected:
    void SetUp() override {
        ZoneFixture::SetUp();
        m_stave = Stave(100, 1000, 300);  // D 20, L 10: gaps up to 6 rows bridged, strokes narrower than 6
        m_context.m_pCurrent = &m_stave;
        m_context.m_pRuns = &CurrentAnalysisPage();
        m_scanner.m_pZones = &TheLocalizer().SymbolZones();
    }
    // Scans the painted page over the whole staff.
    int Scan() {
        Publish();
        StaveSample lines[2];
        SetupStaffZones(m_context, lines, m_zones);
        m_scanner.Scan(m_context, m_buffers, m_zones);
        return m_scanner.StrokeCount();
    }
    static CShortRect Box(int l, int t, int r, int b) {
        CShortRect box{};
        box.Set(l, t, r, b);
        return box;
    }
    PageStaveEntry m_stave;
    StaveContext m_context;
    CZoneScanner m_scanner{TheLocalizer()};
};

TEST_F(ZoneScannerTest, GapsHeightsAndWidthsOfStrokes) {
    struct Case {
        const char* name;
        int top, bottom, width, gapTop, gapRows, strokes;
    } cases[] = {
        {"gap of 0.3 D bridged", 290, 370, 3, 320, 6, 1},
        {"longer gap splits", 290, 370, 3, 320, 8, 2},
        {"as tall as D", 300, 320, 3, 0, 0, 0},
        {"one row taller", 300, 321, 3, 0, 0, 1},
        {"as wide as the limit", 300, 360, 6, 0, 0, 0},
        {"one column narrower", 300, 360, 5, 0, 0, 1},
    };
    for (const Case& c : cases) {
        m_page.FillRect(0, 0, kWidth, kHeight, false);
        m_page.FillRect(400, c.top, 400 + c.width, c.bottom);
        if (c.gapRows) m_page.FillRect(400, c.gapTop, 400 + c.width, c.gapTop + c.gapRows, false);
        m_scanner.Reset();
        EXPECT_EQ(Scan(), c.strokes) << c.name;
        if (c.strokes == 1) {
            EXPECT_EQ(m_scanner.Stroke(0).left, 400) << c.name;
            EXPECT_EQ(m_scanner.Stroke(0).right, 400 + c.width) << c.name;
            EXPECT_EQ(m_scanner.Stroke(0).top, c.top) << c.name;
            EXPECT_EQ(m_scanner.Stroke(0).bottom, c.bottom) << c.name;
        }
    }
}

// A one-column stroke of a turned page steps sideways near an end, to either
// side, where the middle row of its first column shows nothing of the step;
// the step is followed as far as a line spacing past the end (further it is
// another stroke, end to end with this one, unless it runs into a head: the
// stroke then reaches a line spacing into it). A column that is black at the
// middle row is the stroke's own and is not followed from the ends: a piece
// under it is another symbol's; one black there only for a staff line's
// width is white for the step.
TEST_F(ZoneScannerTest, AStrokeIsFollowedWhereItStepsSideways) {
    struct Piece {
        int left, top, right, bottom;
    };
    struct Case {
        const char* name;
        std::vector<Piece> pieces;
        int top, bottom;
    } cases[] = {
        {"steps right at its foot", {{400, 290, 401, 350}, {401, 348, 402, 370}}, 290, 370},
        {"steps right two columns at its top", {{400, 310, 401, 370}, {402, 292, 403, 312}}, 292, 370},
        {"a stroke end to end", {{400, 290, 401, 350}, {401, 348, 402, 371}}, 290, 350},
        {"a wider stroke's column", {{400, 290, 401, 350}, {401, 290, 402, 340}, {401, 349, 402, 365}}, 290, 350},
        {"a staff line through its middle row", {{400, 310, 401, 370}, {402, 292, 403, 312}, {396, 339, 410, 341}},
         292, 370},
        {"steps left at its foot", {{400, 290, 401, 350}, {399, 348, 400, 362}}, 290, 362},
        {"steps left two columns at its top", {{400, 310, 401, 370}, {398, 296, 399, 312}}, 296, 370},
        {"a stroke end to end on the left", {{400, 290, 401, 350}, {399, 348, 400, 371}}, 290, 350},
        // The head, 16 columns wide, hangs left of the foot below the step:
        // the stroke reaches a line spacing into it, and from there the next
        // column left, the head's, is followed to the head's foot.
        {"steps left into a head at its foot", {{400, 290, 401, 350}, {399, 348, 400, 366}, {384, 362, 400, 378}},
         290, 378},
        {"steps left into a head at its top", {{400, 310, 401, 370}, {399, 294, 400, 312}, {399, 282, 415, 298}},
         290, 370},
        // A staff line's run is no head's.
        {"steps left into a staff line", {{400, 290, 401, 350}, {399, 348, 400, 372}, {300, 369, 500, 372}}, 290, 350},
        // The step leads back to the stroke's own column, which runs on
        // into the edge of a head right of it, as a down stem's top meets
        // its head on a page turned level: that column is followed on from
        // the step's end. (The same at the foot.)
        {"steps left and back into a head at its top",
         {{400, 341, 401, 381}, {399, 322, 400, 346}, {400, 319, 401, 332}, {400, 304, 416, 319}}, 304, 381},
        {"steps left and back into a head at its foot",
         {{400, 319, 401, 359}, {399, 354, 400, 378}, {400, 368, 401, 381}, {400, 381, 416, 396}}, 319, 396},
    };
    for (const Case& c : cases) {
        m_page.FillRect(0, 0, kWidth, kHeight, false);
        for (const Piece& p : c.pieces) m_page.FillRect(p.left, p.top, p.right, p.bottom);
        Publish();
        m_scanner.m_nExtraColumns = 4;
        m_scanner.m_pCurStave = &m_stave;
        m_scanner.m_pColumns = &CurrentAnalysisPage().columnRuns;
        m_scanner.SetSizes();
        // Started ten rows into the stroke's first piece.
        const int start = c.pieces[0].top + 10;
        CShortRect box = Box(400, start, 400, start + 1);
        EXPECT_TRUE(m_scanner.ExtendStroke(box)) << c.name;
        EXPECT_EQ(box.top, c.top) << c.name;
        EXPECT_EQ(box.bottom, c.bottom) << c.name;
    }
}

TEST_F(ZoneScannerTest, StrokesAreListedRightToLeftOncePerStaff) {
    for (int x : {300, 700, 500}) m_page.FillRect(x, 290, x + 3, 370);
    EXPECT_EQ(Scan(), 3);
    EXPECT_EQ(m_scanner.Stroke(0).left, 700);
    EXPECT_EQ(m_scanner.Stroke(1).left, 500);
    EXPECT_EQ(m_scanner.Stroke(2).left, 300);
    // The same staff keeps collecting; the next one starts afresh.
    m_scanner.BeginStaff(0);
    EXPECT_EQ(m_scanner.StrokeCount(), 3);
    m_scanner.BeginStaff(1);
    EXPECT_EQ(m_scanner.StrokeCount(), 0);
}

TEST_F(ZoneScannerTest, ClaimedZonesRejectOrCutStrokes) {
    m_page.FillRect(400, 290, 403, 370);
    m_page.FillRect(600, 240, 603, 370);
    TheLocalizer().AddSymbolZone(0, Box(390, 280, 410, 380));  // holds the first stroke whole
    TheLocalizer().AddSymbolZone(0, Box(590, 230, 610, 260));  // crosses the top of the second
    ASSERT_EQ(Scan(), 1);
    EXPECT_EQ(m_scanner.Stroke(0).left, 600);
    EXPECT_EQ(m_scanner.Stroke(0).top, 263);  // the zone's stored bottom
    EXPECT_EQ(m_scanner.Stroke(0).bottom, 370);
    EXPECT_TRUE(m_scanner.ZonesContain(Box(400, 290, 403, 370)));
}

// After the claimed zones, the first pedal or dynamics sign a stroke meets
// rejects or cuts it; an fp does not.
TEST_F(ZoneScannerTest, SignsRejectOrCutStrokes) {
    m_page.FillRect(400, 290, 403, 370);
    m_page.FillRect(600, 290, 603, 370);
    m_page.FillRect(800, 290, 803, 370);
    DynamicsMarkLists& marks = TheLocalizer().DynamicMarks();
    marks.pedal.AddBox(0, RECT{390, 280, 410, 380});      // holds the first stroke
    marks.forte.AddBox(0, RECT{590, 350, 610, 380});      // crosses the bottom of the second
    marks.fortePiano.AddBox(0, RECT{790, 280, 810, 380});  // would hold the third
    ASSERT_EQ(Scan(), 2);
    EXPECT_EQ(m_scanner.Stroke(0).left, 800);
    EXPECT_EQ(m_scanner.Stroke(0).bottom, 370);
    EXPECT_EQ(m_scanner.Stroke(1).left, 600);
    EXPECT_EQ(m_scanner.Stroke(1).bottom, 350);
}

TEST_F(ZoneScannerTest, AStrokeBelongsToTheNearestStaff) {
    const PageStaveEntry previous = Stave(100, 1000, 100);  // its bottom line at 180
    m_context.m_pPrevious = &previous;
    m_scanner.Scan(m_context, m_buffers, m_zones);
    struct Case {
        int top, bottom;
        bool belongs;
    } cases[] = {
        {305, 375, true},   // between the lines
        {200, 230, false},  // 70 above our top line, 20 below the previous bottom line
        {220, 260, true},   // 40 and 40
        {250, 275, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(m_scanner.BelongsToThisStaff(Box(400, c.top, 403, c.bottom)), c.belongs) << c.top;
}

TEST_F(ZoneScannerTest, TheListMergesNeighboursAndStopsAtItsCapacity) {
    // Tops and bottoms within a fifth of the height: one box.
    EXPECT_EQ(m_scanner.AddStroke(Box(100, 100, 103, 200)), 1);
    EXPECT_EQ(m_scanner.AddStroke(Box(101, 110, 104, 205)), 1);
    ASSERT_EQ(m_scanner.StrokeCount(), 1);
    EXPECT_EQ(m_scanner.Stroke(0), Box(100, 100, 104, 205));
    // The same column, further apart: lengthened.
    EXPECT_EQ(m_scanner.AddStroke(Box(100, 50, 104, 120)), 1);
    EXPECT_EQ(m_scanner.StrokeCount(), 1);
    EXPECT_EQ(m_scanner.Stroke(0), Box(100, 50, 104, 205));

    m_scanner.Reset();
    for (int i = 0; i < kZoneStrokes; ++i) ASSERT_EQ(m_scanner.AddStroke(Box(10 * i, 0, 10 * i + 2, 50)), 1);
    EXPECT_EQ(m_scanner.AddStroke(Box(5, 0, 7, 50)), 0);
    EXPECT_EQ(m_scanner.StrokeCount(), kZoneStrokes);
    EXPECT_EQ(m_scanner.Stroke(0).left, 10 * (kZoneStrokes - 1));

    m_scanner.Reset();
    m_scanner.AddStroke(Box(200, 100, 204, 200));
    m_scanner.AddStroke(Box(150, 0, 154, 90));
    m_scanner.AddStroke(Box(100, 120, 103, 180));
    m_scanner.AddStroke(Box(100, 100, 106, 200));  // holds the one before
    m_scanner.PruneStrokes();
    EXPECT_EQ(m_scanner.StrokeCount(), 3);
}

}  // namespace
}  // namespace lyr::test
