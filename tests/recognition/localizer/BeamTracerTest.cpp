// The beam tracer on painted beams: the edge followed, the stacked beams
// counted and measured, the line fitted, and every way a piece is refused.
// The staff: H 80 (a piece needs 26 columns), beam thickness estimate 9.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "recognition/notes/BeamProbes.h"
#include "recognition/notes/StemPart.h"
#include "tests/recognition/localizer/StemFixture.h"

namespace lyr::test {
namespace {

class BeamTracerTest : public StemFixture {
protected:
    // Edge rows for MeasureBeams: column j of the run at x0 + j.
    int Measure(CLocStemPart& part, int x0, std::vector<std::uint16_t> ys) {
        int count = static_cast<int>(ys.size());
        return part.MeasureBeams(x0, 1, count, ys.data(), Params());
    }
};

TEST_F(BeamTracerTest, StacksOfOneToThreeBeamsAreTracedAlongTheirSlope) {
    struct Case {
        int beams;
        double slope;
    };
    const std::vector<Case> cases = {{1, 0.0}, {2, 0.0}, {3, 0.0}, {1, 0.2}, {2, -0.2}, {3, 0.2}, {3, -0.2}};
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const int y = 60 + 90 * static_cast<int>(i);  // one stack per band of rows
        m_page.BeamStack(400, y, 519, y + static_cast<int>(std::lround(119 * cases[i].slope)), 9, cases[i].beams, 0);
    }
    Ready(false);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const int y = 60 + 90 * static_cast<int>(i);
        CLocStemPart part;
        ASSERT_EQ(part.Trace(400, y, 600, y + 50, Params()), 1) << i;
        EXPECT_EQ(part.m_nBeams, c.beams) << i;  // touching beams: one run per column
        EXPECT_EQ(part.m_nThick, 9) << i;
        EXPECT_NEAR(part.m_dGradient, c.slope, 0.03) << i;
        EXPECT_GE(part.m_x2, 510) << i;
        EXPECT_NEAR(part.m_y2, y + c.slope * (part.m_x2 - 400), 1.0) << i;

        // From the far end leftward, and from the bottom edge with the body above.
        CLocStemPart back;
        const int bottom = y + static_cast<int>(std::lround(119 * c.slope)) + 9 * c.beams - 1;
        ASSERT_EQ(back.Trace(519, bottom, 300, bottom - 50, Params()), 1) << i;
        EXPECT_EQ(back.m_nThick, -9) << i;
        EXPECT_LT(back.m_x2, back.m_x1) << i;
        EXPECT_NEAR(back.m_dGradient, c.slope, 0.03) << i;
    }
}

// A stem of another voice crossing the beam (a beam between the staves of a
// piano system) leaves the edge a few columns; past it the edge goes on.
TEST_F(BeamTracerTest, TheEdgeIsFollowedAcrossAStrokeThroughTheBeam) {
    struct Case {
        const char* what;
        int strokeWidth;
        bool beamGoesOn;  // the beam is painted on past the stroke
        int reached;      // the piece's last column at least / below
    } cases[] = {
        {"a stem through the beam", 4, true, 590},
        {"a block wider than a stem", 12, true, 479},
        {"a stem at the beam's end", 4, false, 479},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const int y = 60 + 150 * static_cast<int>(i);
        m_page.Beam(400, y, c.beamGoesOn ? 599 : 479, y, 9);
        m_page.Stem(480, y - 50, y + 60, c.strokeWidth);
    }
    Ready(false);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const int y = 60 + 150 * static_cast<int>(i);
        CLocStemPart part;
        ASSERT_EQ(part.Trace(400, y, 600, y + 50, Params()), 1) << c.what;
        if (c.beamGoesOn && c.strokeWidth == 4) {
            EXPECT_GE(part.m_x2, c.reached) << c.what;
        } else {
            EXPECT_LE(part.m_x2, c.reached) << c.what;
        }
        EXPECT_EQ(part.m_nBeams, 1) << c.what;
    }
}

TEST_F(BeamTracerTest, BeamsApartAreCountedBesideTheStemNotByTheTracer) {
    m_page.BeamStack(400, 150, 519, 150, 9, 3, 5);
    Ready();
    CLocStemPart part;
    ASSERT_EQ(part.Trace(400, 150, 600, 200, Params()), 1);
    EXPECT_EQ(part.m_nBeams, 1);
    EXPECT_EQ(part.m_nThick, 9);
}

TEST_F(BeamTracerTest, APieceShorterThanAThirdOfTheStaffAtAnyStageFails) {
    m_page.Beam(400, 100, 419, 100, 9);  // 20 columns: short at the edge
    // 40 columns of edge, of which the last 18 are 6 rows thin (too thin for
    // a beam, thick enough to follow): the beam measurement ends the piece
    // after 25.
    m_page.Beam(400, 160, 421, 160, 9);
    m_page.Beam(422, 160, 439, 160, 6);
    // 30 columns of edge whose last five climb 6 rows a column: the line
    // fit cuts them, leaving 25.
    m_page.Beam(400, 220, 424, 220, 9);
    for (int j = 25; j < 30; ++j) m_page.FillRect(400 + j, 220 - 6 * (j - 24), 401 + j, 229);
    Ready();
    for (const int y : {100, 160, 220}) {
        CLocStemPart part;
        EXPECT_EQ(part.Trace(400, y, 600, y + 50, Params()), 0) << y;
        EXPECT_EQ(part.m_bFound, 0) << y;
    }
    // A thin-ended beam long enough after the cut is a beam: it ends with
    // the third thin column.
    m_page.Beam(600, 160, 639, 160, 9);
    m_page.Beam(640, 160, 659, 160, 6);
    Publish();
    CLocStemPart part;
    EXPECT_EQ(part.Trace(600, 160, 800, 210, Params()), 1);
    EXPECT_EQ(part.m_x2, 600 + 42);
}

TEST_F(BeamTracerTest, AShortPieceKeepsItsSlopeAndEndsAtTheMeanOfItsEnds) {
    m_page.Beam(400, 100, 415, 104, 9);  // 16 columns rising 4 rows
    Ready();
    Params().m_nStaffHeight = 40;  // a piece of 16 columns is long enough
    const int last = 104;
    CLocStemPart fresh;
    ASSERT_EQ(fresh.Trace(400, 100, 600, 150, Params()), 1);
    EXPECT_EQ(fresh.m_dGradient, 0.0);
    EXPECT_EQ(fresh.m_x2, 415);
    EXPECT_EQ(fresh.m_y2, (100 + last + 1) / 2);

    CLocStemPart held;
    held.m_dGradient = 0.3;
    ASSERT_EQ(held.Trace(400, 100, 600, 150, Params()), 1);
    EXPECT_EQ(held.m_dGradient, 0.3);
    EXPECT_EQ(held.m_y2, (100 + 5 + last + 1) / 2);  // rnd(15 × 0.3) = 5
}

TEST_F(BeamTracerTest, AnEdgeOnWhiteFailsTheWholeMeasurement) {
    m_page.Beam(400, 150, 449, 150, 9);
    Ready();
    std::vector<std::uint16_t> ys(30, 150);
    CLocStemPart part;
    EXPECT_EQ(Measure(part, 400, ys), 1);
    ys[20] = 140;  // above the beam
    EXPECT_EQ(Measure(part, 400, ys), 0);
}

TEST_F(BeamTracerTest, AThinRunIsBridgedOverOneOrTwoWhiteRowsNotThree) {
    // Per gap: a 2-row run (thinner than the bridge of 3), the gap, a 7-row run.
    for (int gap = 1; gap <= 3; ++gap) {
        const int x = 300 * gap;
        m_page.FillRect(x, 150, x + 10, 152);
        m_page.FillRect(x, 152 + gap, x + 10, 159 + gap);
    }
    Ready();
    for (int gap = 1; gap <= 3; ++gap) {
        CLocStemPart part;
        const int measured = Measure(part, 300 * gap, std::vector<std::uint16_t>(10, 150));
        if (gap < 3) {
            EXPECT_EQ(measured, 1) << gap;
            EXPECT_EQ(part.m_nThick, 9 + gap) << gap;
        } else {
            EXPECT_EQ(measured, 0) << gap;  // 2 rows alone are no beam
        }
    }
}

TEST_F(BeamTracerTest, BeamCountsOfTheColumns) {
    // Columns 1-6 one beam (9 rows), then the test's own columns.
    const auto paint = [this](int x, int oneBeam, int height, int n) {
        m_page.FillRect(x, 150, x + oneBeam, 159);
        m_page.FillRect(x + oneBeam, 150, x + oneBeam + n, 150 + height);
    };
    paint(300, 7, 54, 10);  // more than four beams: neither counted nor failed
    paint(500, 7, 18, 6);   // two beams
    paint(700, 2, 54, 10);  // no bin of five columns
    Ready();
    CLocStemPart many;
    EXPECT_EQ(Measure(many, 300, std::vector<std::uint16_t>(17, 150)), 1);
    EXPECT_EQ(many.m_nBeams, 1);
    EXPECT_EQ(many.m_nThick, 9);
    CLocStemPart two;
    EXPECT_EQ(Measure(two, 500, std::vector<std::uint16_t>(13, 150)), 1);
    EXPECT_EQ(two.m_nBeams, 1);  // the smaller count whose bin has five columns
    CLocStemPart none;
    EXPECT_EQ(Measure(none, 700, std::vector<std::uint16_t>(12, 150)), 0);
}

TEST_F(BeamTracerTest, TinyBoxesAndCloseBandsAnswerAtOnce) {
    Ready();
    std::uint16_t* buffer = Params().GetTransferBuffer(5);
    EXPECT_TRUE(CLocStemPart::IsFilledBox(Runs(), RECT{400, 100, 402, 140}, buffer));  // 2 wide, all white
    EXPECT_TRUE(CLocStemPart::IsFilledBox(Runs(), RECT{400, 100, 440, 102}, buffer));
    EXPECT_FALSE(CLocStemPart::IsFilledBox(Runs(), RECT{400, 100, 403, 103}, buffer));
    m_page.FillRect(400, 100, 408, 104);
    m_page.Set(401, 101, false);
    Publish();
    EXPECT_TRUE(CLocStemPart::IsFilledBox(Runs(), RECT{400, 100, 408, 104}, buffer));  // 31 of 32 black

    int y = 100, other = 103, end = -1;
    EXPECT_EQ(ProbeStackedBeam(y, other, end, 400, 420, 0.0, Params()), 0);
    EXPECT_EQ(y, 100);
    EXPECT_EQ(other, 103);
    EXPECT_EQ(end, -1);
    other = 120;
    EXPECT_EQ(ProbeStackedBeam(y, other, end, 400, 403, 0.0, Params()), 0);
    EXPECT_EQ(end, -1);
}

}  // namespace
}  // namespace lyr::test
