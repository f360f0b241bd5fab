// The beams at a stem's ends: pieces traced beside each end, a gap looked
// past, a beam group's segment attached, and the stacked beams counted.

#include <gtest/gtest.h>

#include <vector>

#include "recognition/localizer/LocExc.h"
#include "recognition/notes/StemGap.h"
#include "tests/recognition/localizer/StemFixture.h"

namespace lyr::test {
namespace {

class StemEndsTest : public StemFixture {
protected:
    // Attaches the stem's traced part at `end` as a beam group's segment
    // is attached: thickness weighed with the staff's estimate, y at the
    // stem's middle.
    int AttachPart(CLocStem& stem, int end) {
        const CLocStemPart& part = stem.GetPart(end);
        const int x = (stem.m_rcStem.left + stem.m_rcStem.right) / 2;
        const int thickness = (part.m_nThick + 2 * Params().m_nBeamThickness + 1) / 3;
        return stem.SetBeamEnd(part.YAt(x), part.m_x1, part.m_x2, thickness, part.m_dGradient, end);
    }
};

TEST_F(StemEndsTest, ASegmentAttachedToAnEnd) {
    Ready(false);
    CLocStem& stem = NewStem(RECT{500, 100, 503, 200});
    // The beam's top edge 2 rows below the stem's top, d 6: within (2d + 2)/3.
    ASSERT_EQ(stem.SetBeamEnd(102, 400, 600, 6, 0.1, 0), 1);
    const CLocBeamEnd& top = stem.m_ends[0];
    EXPECT_EQ(top.m_yOuter, 101);
    EXPECT_EQ(stem.m_rcStem.top, 102);
    EXPECT_EQ(top.m_nThickness, 6);
    EXPECT_EQ(top.m_yInnerLeft, 107);
    EXPECT_EQ(top.m_nBeamsLeft, 1);
    EXPECT_EQ(top.m_nBeamsRight, 1);
    EXPECT_EQ(top.m_dSlope, 0.1);
    int x = 0, from = 0, to = 0;
    ASSERT_EQ(stem.GetBeamSpan(0, 1, x, from, to), 1);
    EXPECT_EQ(x, 503);
    EXPECT_EQ(from, 101);
    EXPECT_EQ(to, 107);

    // The bottom end: the outer edge is the beam's bottom, the thickness negative.
    ASSERT_EQ(stem.SetBeamEnd(190, 497, 700, 6, 0.0, 1), 1);
    const CLocBeamEnd& bottom = stem.m_ends[1];
    EXPECT_EQ(bottom.m_yOuter, 198);  // 196 within 4 of 200: the mean
    EXPECT_EQ(bottom.m_nThickness, -6);
    EXPECT_EQ(bottom.m_yInnerRight, 192);
    EXPECT_EQ(stem.m_rcStem.bottom, 196);
    EXPECT_EQ(bottom.m_nBeamsLeft, 0);  // starts 3 columns left: less than (3d + 1)/2 = 9
    EXPECT_EQ(stem.GetBeamSpan(1, 0, x, from, to), 0);
    ASSERT_EQ(stem.GetBeamSpan(1, 1, x, from, to), 1);
    EXPECT_EQ(from, 192);
    EXPECT_EQ(to, 198);
    stem.ClearBeamEnd(1);
    EXPECT_FALSE(stem.EndHasBeams(1));
    EXPECT_TRUE(stem.HasBeams());

    // A segment that starts 5 columns left of the stem and stops at it: no beam.
    CLocStem& lone = NewStem(RECT{500, 100, 503, 200});
    EXPECT_EQ(lone.SetBeamEnd(120, 495, 503, 6, 0.0, 0), 0);
    EXPECT_EQ(lone.m_rcStem.top, 100);
    EXPECT_EQ(lone.m_ends[0].m_yOuter, 120);  // the values stay written
    EXPECT_FALSE(lone.HasBeams());
    EXPECT_THROW(lone.GetPart(0), CLocExc_NotRecognizedBeam);
    EXPECT_THROW(lone.GetPart(2), CLocExc_NotRecognizedBeam);
}

TEST_F(StemEndsTest, BeamsAreTracedAtTheEndTheyMeet) {
    // A stem up with a beam to the right from its top; a stem down with a
    // beam to the left at its bottom, rising 0.1; a stem in the middle of a
    // beam; a stem without beams.
    m_page.Stem(500, 100, 200, 3);
    m_page.Beam(500, 100, 600, 100, 9);
    m_page.Stem(700, 100, 200, 3);
    m_page.Beam(600, 201, 702, 191, 9);
    m_page.Stem(900, 100, 200, 3);
    m_page.Beam(800, 100, 1000, 100, 9);
    m_page.Stem(1100, 100, 200, 3);
    Ready(false);
    CLocStem& up = NewStem(RECT{500, 100, 503, 200});
    CLocStem& down = NewStem(RECT{700, 100, 703, 200});
    CLocStem& through = NewStem(RECT{900, 100, 903, 200});
    CLocStem& plain = NewStem(RECT{1100, 100, 1103, 200});

    ASSERT_EQ(up.TraceEnds(Params()), 1);
    EXPECT_TRUE(up.IsPartUsed(0));
    EXPECT_FALSE(up.IsPartUsed(1));
    EXPECT_EQ(up.m_parts[0].m_x1, 503);
    EXPECT_GE(up.m_parts[0].m_x2, 598);
    EXPECT_EQ(up.m_parts[0].m_nThick, 9);

    ASSERT_EQ(down.TraceEnds(Params()), 1);
    ASSERT_TRUE(down.IsPartUsed(1));
    const CLocStemPart& low = down.m_parts[1];
    EXPECT_LT(low.m_x1, low.m_x2);  // normalised: left to right, thickness positive,
    EXPECT_EQ(low.m_nThick, 9);      // the y on the top edge
    EXPECT_NEAR(low.YAt(650), 196, 1);
    EXPECT_NEAR(low.m_dGradient, -0.1, 0.03);

    ASSERT_EQ(through.TraceEnds(Params()), 1);
    EXPECT_LE(through.m_parts[0].m_x1, 802);
    EXPECT_GE(through.m_parts[0].m_x2, 998);

    EXPECT_EQ(plain.TraceEnds(Params()), 0);
    EXPECT_FALSE(plain.HasTracedPart());
}

TEST_F(StemEndsTest, ABeamBeyondAShortGapMovesTheStemsEndToTheGap) {
    // A 90-row stem, white for two rows 10 rows below its top; the beam
    // leaves the stem below the gap.
    m_page.Stem(500, 100, 110, 3);
    m_page.Stem(500, 112, 190, 3);
    m_page.Beam(500, 112, 600, 112, 9);
    // The same upside down at the bottom end of another stem.
    m_page.Stem(800, 300, 378, 3);
    m_page.Stem(800, 380, 390, 3);
    m_page.Beam(700, 370, 802, 370, 8);
    Ready(false);
    CLocStem& up = NewStem(RECT{500, 100, 503, 190});
    ASSERT_EQ(up.TraceEnds(Params()), 1);
    EXPECT_TRUE(up.IsPartUsed(0));
    EXPECT_EQ(up.m_rcStem.top, 111);
    CLocStem& down = NewStem(RECT{800, 300, 803, 390});
    ASSERT_EQ(down.TraceEnds(Params()), 1);
    EXPECT_TRUE(down.IsPartUsed(1));
    EXPECT_EQ(down.m_rcStem.bottom, 378);
}

TEST_F(StemEndsTest, GapsAcrossAStem) {
    m_page.Stem(500, 100, 110, 3);
    m_page.Stem(500, 112, 190, 3);
    m_page.Stem(600, 100, 190, 3);
    m_page.FillRect(601, 140, 603, 142, false);  // only one column left for two rows
    Ready(false);
    int from = 7, to = 7;
    ASSERT_EQ(FindStemGap(CurrentAnalysisPage(), 1, 100, 190, 500, 503, from, to), 1);
    EXPECT_EQ(from, 110);
    EXPECT_EQ(to, 111);
    ASSERT_EQ(FindStemGap(CurrentAnalysisPage(), 1, 190, 100, 500, 503, from, to),
              1);  // upward: first and last in walk order
    EXPECT_EQ(from, 111);
    EXPECT_EQ(to, 110);
    EXPECT_EQ(FindStemGap(CurrentAnalysisPage(), 1, 105, 190, 500, 503, from, to), 1);
    EXPECT_EQ(FindStemGap(CurrentAnalysisPage(), 1, 109, 190, 500, 503, from, to), 0);  // no stem row before the gap
    EXPECT_EQ(from, -1);
    EXPECT_EQ(to, -1);
    from = to = 7;
    EXPECT_EQ(FindStemGap(CurrentAnalysisPage(), 1, 100, 101, 500, 503, from, to), 0);  // nothing between
    EXPECT_EQ(from, 7);
    // A stem thinned to its left column: a gap only to the second pass of mode 0.
    EXPECT_EQ(FindStemGap(CurrentAnalysisPage(), 1, 100, 190, 600, 603, from, to), 0);
    ASSERT_EQ(FindStemGap(CurrentAnalysisPage(), 0, 100, 190, 600, 603, from, to), 1);
    EXPECT_EQ(from, 140);
    EXPECT_EQ(to, 141);
}

TEST_F(StemEndsTest, StackedBeamsAreCountedBesideTheStem) {
    // Per count n: a stem up with n beams to its right (5 rows apart), a stem
    // down with n beams to its left, and a stem in the middle of n beams.
    for (int n = 1; n <= 3; ++n) {
        const int x = 100 + 300 * (n - 1);
        m_page.Stem(x, 100, 260, 3);
        m_page.BeamStack(x, 100, x + 120, 100, 9, n, 5);
        m_page.Stem(x + 150, 400, 560, 3);
        m_page.BeamStack(x + 30, 551, x + 152, 551, 9, n, -5);
        m_page.Stem(x + 100, 700, 860, 3);
        m_page.BeamStack(x, 700, x + 200, 700, 9, n, 5);
    }
    Ready(false);
    for (int n = 1; n <= 3; ++n) {
        const int x = 100 + 300 * (n - 1);
        CLocStem& up = NewStem(RECT{x, 100, x + 3, 260});
        CLocStem& down = NewStem(RECT{x + 150, 400, x + 153, 560});
        CLocStem& middle = NewStem(RECT{x + 100, 700, x + 103, 860});
        ASSERT_EQ(up.TraceEnds(Params()), 1) << n;
        ASSERT_EQ(down.TraceEnds(Params()), 1) << n;
        ASSERT_EQ(middle.TraceEnds(Params()), 1) << n;
        EXPECT_EQ(up.GetPart(0).m_nBeams, 1) << n;  // the tracer sees the beam at the edge
        ASSERT_EQ(AttachPart(up, 0), 1) << n;
        ASSERT_EQ(AttachPart(down, 1), 1) << n;
        ASSERT_EQ(AttachPart(middle, 0), 1) << n;
        for (int pass = 0; pass < 2; ++pass) {  // counted again: the same, no beam where none is
            up.CountBeamsAtEnd(0, Params());
            EXPECT_EQ(up.m_ends[0].m_nBeamsRight, n) << n;
            EXPECT_EQ(up.m_ends[0].m_nBeamsLeft, 0) << n;
            down.CountBeamsAtEnd(1, Params());
            EXPECT_EQ(down.m_ends[1].m_nBeamsLeft, n) << n;
            middle.CountBeamsAtEnd(0, Params());
            EXPECT_EQ(middle.m_ends[0].m_nBeamsLeft, n) << n;
            EXPECT_EQ(middle.m_ends[0].m_nBeamsRight, n) << n;
        }
        EXPECT_NEAR(up.m_ends[0].m_yInnerRight, 100 + 14 * n - 5, 2) << n;
        up.CountBeamsAtEnd(1, Params());  // an end without beams stays so
        EXPECT_FALSE(up.EndHasBeams(1));
    }
}

TEST_F(StemEndsTest, ABandOffTheBeamSpacingCountsOnlyWhenItRunsOnLikeABeam) {
    // A beam at each stem's top and, 15 rows below it (farther than the
    // spacing allows), a second beam, or a blob of 20 columns beside the stem.
    for (const int x : {300, 700}) {
        m_page.Stem(x, 100, 300, 3);
        m_page.Beam(x, 100, x + 120, 100, 9);
    }
    m_page.Beam(300, 124, 420, 124, 9);
    m_page.FillRect(700, 124, 723, 133);
    Ready(false);
    for (const int x : {300, 700}) {
        CLocStem& stem = NewStem(RECT{x, 100, x + 3, 300});
        ASSERT_EQ(stem.SetBeamEnd(100, x, x + 120, 9, 0.0, 0), 1);
        stem.CountBeamsAtEnd(0, Params());
        EXPECT_EQ(stem.m_ends[0].m_nBeamsRight, x == 300 ? 2 : 1) << x;
    }
}

TEST_F(StemEndsTest, TheOuterEdgeAtTheBottomEndIsLookedForFromTheStemsEnd) {
    // A stem down ending in a beam 8 rows thick (rows 200 to 207), a line
    // under it (rows 210 to 212) that the stem's box reaches through, and a
    // line just over the beam (rows 196 and 197, two white rows between).
    // Attached exactly, the outer edge is the mean of the beam's edge (208)
    // and the box's bottom (213); the white row at the stem's new end, 208,
    // puts it back, and the line over the beam is no second beam.
    m_page.Stem(500, 100, 208, 3);
    m_page.Beam(400, 200, 600, 200, 8);
    m_page.FillRect(380, 210, 620, 213);
    m_page.FillRect(380, 196, 620, 198);
    Ready(false);
    CLocStem& stem = NewStem(RECT{500, 100, 503, 213});
    ASSERT_EQ(stem.SetBeamEnd(200, 400, 600, 8, 0.0, 1), 1);
    ASSERT_EQ(stem.m_ends[1].m_yOuter, 210);
    ASSERT_EQ(stem.m_rcStem.bottom, 208);
    stem.CountBeamsAtEnd(1, Params());
    EXPECT_EQ(stem.m_ends[1].m_yOuter, 208);
    EXPECT_EQ(stem.m_ends[1].m_nBeamsLeft, 1);
    EXPECT_EQ(stem.m_ends[1].m_nBeamsRight, 1);
}

TEST_F(StemEndsTest, BeamsBeyondTheAttachedOneAreCountedOutward) {
    // Three beams at a stem's top, the group's segment on the lowest.
    m_page.Stem(500, 100, 260, 3);
    m_page.BeamStack(500, 100, 620, 100, 9, 3, 5);
    Ready(false);
    CLocStem& stem = NewStem(RECT{500, 100, 503, 260});
    ASSERT_EQ(stem.SetBeamEnd(128, 500, 620, 9, 0.0, 0), 1);
    EXPECT_EQ(stem.m_ends[0].m_nBeamsRight, 1);
    stem.RecountEndBeams(0, Params());
    EXPECT_EQ(stem.m_ends[0].m_nBeamsRight, 3);
    EXPECT_NEAR(stem.m_ends[0].m_yOuter, 100, 2);
}

}  // namespace
}  // namespace lyr::test
