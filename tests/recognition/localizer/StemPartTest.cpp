// The geometry of beam segments: their line and ends, and how two pieces or
// two segments become one.

#include <gtest/gtest.h>

#include <vector>

#include "recognition/notes/StemPart.h"
#include "tests/recognition/localizer/TracedBeam.h"
#include "tests/recognition/localizer/StemFixture.h"

namespace lyr::test {
namespace {

TEST(StemPartTest, TheLineAndItsEnds) {
    CLocStemPart p = Piece(100, 50, 200, 70, 8, 1, 0.2);
    EXPECT_EQ(p.YAt(150), 60);
    // The results fit a rounding that adds 0.5 and then cuts toward zero: -0.8 becomes -0.3 and so
    // 0, while -1.6 becomes -1.1 and so -1.
    EXPECT_EQ(p.YAt(97), 50);  // rnd(-0.6) = 0
    EXPECT_EQ(p.YAt(96), 50);  // rnd(-0.8) = 0, toward zero
    EXPECT_EQ(p.YAt(92), 49);  // rnd(-1.6) = -1
    // Only the left end moves, so its y is taken from the line: 50 + 0.2 * 20 = 54.
    p.ClipTo(120, 200);
    EXPECT_EQ(p.m_x1, 120);
    EXPECT_EQ(p.m_y1, 54);
    EXPECT_EQ(p.m_y2, 70);  // an unchanged x keeps its y

    // The piece runs right to left and its negative thickness puts the body above its y.
    // Normalising swaps the ends and moves both y up by 8 to the top edge: 50 becomes 42 and 70
    // becomes 62.
    CLocStemPart back = Piece(200, 70, 100, 50, -8);
    EXPECT_EQ(back.Normalize(), 8);
    EXPECT_EQ(back.m_x1, 100);
    EXPECT_EQ(back.m_y1, 42);
    EXPECT_EQ(back.m_y2, 62);
    CLocStemPart top = Piece(100, 3, 150, 5, -8);
    top.Normalize();
    // 3 - 8 would be -5, so the row is held at 0.
    EXPECT_EQ(top.m_y1, 0);  // not past the page's top

    CLocStemPart level = Piece(100, 50, 100, 60, 8, 1, 0.5);
    level.UpdateSlope();
    EXPECT_EQ(level.m_dGradient, 0.5);  // no width: unchanged
    // With a width of 20 the slope can be computed, and (60 - 50) / 20 happens to equal the value
    // kept before.
    level.m_x2 = 120;
    level.UpdateSlope();
    EXPECT_EQ(level.m_dGradient, 0.5);

    EXPECT_EQ(LineYAt(110, 100, 50, -0.25), 48);  // 50 + rnd(-2.5) = 50 - 2
    EXPECT_EQ(VerticalGap(110, 45, 100, 50, -0.25), 3);
    // A difference of 0.89 still agrees, one of 0.9 no longer does.
    EXPECT_TRUE(SlopesAgree(0.1, 0.99));
    EXPECT_FALSE(SlopesAgree(0.1, 1.0));
}

TEST(StemPartTest, SlopesBlendByLength) {
    CLocStemPart a = Piece(0, 0, 30, 0, 8, 1, 0.3);
    a.m_dOffset = 10;
    CLocStemPart b = Piece(0, 0, -10, 0, 8, 1, 0.1);
    b.m_dOffset = 20;
    // The weights are the lengths 30 and 10 over their sum 40. The second piece runs leftward, so
    // its length counts without sign; the offsets mix the same way, 0.75 * 10 + 0.25 * 20 = 12.5.
    a.BlendSlope(b);
    EXPECT_DOUBLE_EQ(a.m_dGradient, 0.75 * 0.3 + 0.25 * 0.1);
    EXPECT_DOUBLE_EQ(a.m_dOffset, 12.5);
    CLocStemPart point = Piece(5, 0, 5, 0, 8, 1, 0.3);
    point.BlendSlope(b);
    EXPECT_DOUBLE_EQ(point.m_dGradient, 0.1);  // no length: the other's
    CLocStemPart c = Piece(0, 0, 30, 0, 8, 1, 0.3);
    // A piece without length has weight 0 and leaves the slope as it was.
    c.BlendSlope(point);
    EXPECT_DOUBLE_EQ(c.m_dGradient, 0.3);
}

TEST(StemPartTest, ThePiecesBesideAStemEndBecomeItsPart) {
    // Both pieces are traced outward from the stem, so x2 is the far end of each. The merged part
    // runs from one far end to the other, across the stem.
    const CLocStemPart left = Piece(500, 100, 420, 104, 9, 1, -0.05);
    const CLocStemPart right = Piece(503, 100, 600, 95, 10, 2, -0.05);
    CLocStemPart none;
    CLocStemPart part;
    // With one piece unused the other is taken over in its traced direction, so x2 stays 420 here,
    // left of x1.
    EXPECT_EQ(part.MergeEnds(left, none), 1);
    EXPECT_EQ(part.m_x2, 420);
    EXPECT_EQ(part.MergeEnds(none, right), 1);
    EXPECT_EQ(part.m_x2, 600);
    EXPECT_EQ(part.MergeEnds(none, none), 0);

    ASSERT_EQ(part.MergeEnds(left, right), 1);
    EXPECT_EQ(part.m_x1, 420);
    EXPECT_EQ(part.m_y1, 104);
    EXPECT_EQ(part.m_x2, 600);
    EXPECT_EQ(part.m_y2, 95);
    EXPECT_EQ(part.m_nThick, 10);  // (9 + 10 + 1) / 2
    EXPECT_EQ(part.m_nBeams, 2);

    CLocStemPart steep = right;
    steep.m_dGradient = 0.9;
    EXPECT_EQ(part.MergeEnds(left, steep), 0);  // slopes 0.95 apart
    CLocStemPart above = right;
    // The sign of the thickness tells on which side of its y a piece has its body.
    above.m_nThick = -10;
    EXPECT_EQ(part.MergeEnds(left, above), 0);  // bodies on opposite sides
}

TEST(StemPartTest, RecountingAStackAgainstTheStaffsThickness) {
    struct Case {
        int beams, thick, estimate;
        int recounted, thickness;
    };
    // The stack's total, beams times thickness, is divided by the estimate and rounded to a new
    // count, and the total is then shared out again. For 2 beams of 14, 28 / 9 gives 3 and 28 / 3
    // gives 9; for 3 of -5, 15 / 9 gives 2 and 15 / 2 gives 8, with the sign dropped. A single
    // beam keeps its thickness, however far from the estimate.
    for (const Case& c : {Case{2, 9, 9, 2, 9}, Case{2, 4, 9, 1, 8}, Case{2, 14, 9, 3, 9}, Case{3, -5, 9, 2, 8},
                          Case{1, 20, 9, 1, 20}}) {
        CStaveParams params;
        params.m_nBeamThickness = c.estimate;
        CLocStemPart p = Piece(0, 0, 50, 0, c.thick, c.beams);
        p.ReestimateBeams(params);
        EXPECT_EQ(p.m_nBeams, c.recounted) << c.beams << " of " << c.thick;
        EXPECT_EQ(p.m_nThick, c.thickness) << c.beams << " of " << c.thick;
    }
}

TEST(StemPartTest, FitLineThroughPoints) {
    const std::vector<std::uint16_t> ys = {10, 12, 14, 16, 18};
    double slope = 0, intercept = 0;
    // The points are x 100 to 104, stepping by the second argument. The intercept belongs to x 0,
    // hence 10 - 2 * 100 = -190.
    FitLine(100, 1, 5, ys.data(), slope, intercept);
    EXPECT_NEAR(slope, 2.0, 1e-9);
    EXPECT_NEAR(intercept, -190.0, 1e-6);
    FitLine(100, -1, 5, ys.data(), slope, intercept);
    EXPECT_NEAR(slope, -2.0, 1e-9);
    FitLine(100, 0, 5, ys.data(), slope, intercept);  // one x: no line
    EXPECT_EQ(slope, 0.0);
    EXPECT_EQ(intercept, 0.0);
}

// Merging over a gap reads the page's runs, so these tests need a painted page as well as staff
// parameters.
class SegmentMergeTest : public StemFixture {};

TEST_F(SegmentMergeTest, CollinearSegmentsMergeOverAFilledGapOnly) {
    // Two segments 4 columns apart: x 400…450 (5 rows) and 454…500 (6 rows),
    // once with the gap white and once with it filled by the beam.
    for (const int y : {100, 200}) {
        m_page.FillRect(400, y, 451, y + 5);
        m_page.FillRect(454, y, 501, y + 6);
    }
    // FillRect excludes its right and bottom bounds, so this fills exactly columns 451 to 453, the
    // gap of the lower pair.
    m_page.FillRect(451, 200, 454, 206);
    // Painting has to be finished here, because this call makes the page the one under
    // recognition.
    Ready(false);
    for (const int y : {100, 200}) {
        CLocStemPart a = Piece(400, y, 450, y, 5);
        const CLocStemPart b = Piece(454, y, 500, y, 6);
        // The distance is 454 - 450 = 4, so a tolerance of 3 refuses even the filled gap. The
        // refusal must leave the segment unchanged, since the next call uses it again.
        EXPECT_EQ(a.TryMerge(b, 3, Params()), 0) << y;  // too far apart for the tolerance
        const int merged = a.TryMerge(b, 4, Params());
        EXPECT_EQ(merged, y == 200 ? 1 : 0) << y;
        if (merged) {
            EXPECT_EQ(a.m_x1, 400);
            EXPECT_EQ(a.m_x2, 500);
            EXPECT_EQ(a.m_nThick, 6);
        }
    }
    // Overlapping segments need no gap; ones off each other's line, of
    // very different thickness or slope do not merge.
    CLocStemPart a = Piece(400, 100, 450, 100, 5);
    EXPECT_EQ(a.TryMerge(Piece(440, 101, 480, 101, 6), 0, Params()), 1);
    EXPECT_EQ(a.m_x2, 480);
    // These three pairs overlap in columns 440 to 450, so the gap plays no part; each differs in
    // one property, first height, then thickness, then slope.
    EXPECT_EQ(Piece(400, 100, 450, 100, 8).TryMerge(Piece(440, 108, 480, 108, 8), 0, Params()), 0);
    EXPECT_EQ(Piece(400, 100, 450, 100, 8).TryMerge(Piece(440, 100, 480, 100, 3), 0, Params()), 0);
    EXPECT_EQ(Piece(400, 100, 450, 100, 8).TryMerge(Piece(440, 100, 480, 100, 8, 1, 0.95), 0, Params()), 0);
}

}  // namespace
}  // namespace lyr::test
