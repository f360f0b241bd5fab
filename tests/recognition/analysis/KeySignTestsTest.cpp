/*
 * Checks the scoring of key signature flats and sharps, from the arithmetic of staff steps up to
 * whole signs painted on a small page. The plain tests need no page. The others paint a stave,
 * build run images from it and score a box that the scorer may move in place, so they look at the
 * box as well as at the score. The scorers take no stave argument, which is why a table describing
 * the painted lines is installed beforehand.
 */
#include "recognition/analysis/KeySignTests.h"

#include <gtest/gtest.h>

#include <vector>

#include "recognition/analysis/PageStaveTable.h"
#include "tests/recognition/analysis/AccidentalPainter.h"
#include "tests/recognition/analysis/RunImageFixture.h"

namespace lyr {
namespace {

using test::PageSynth;

StaveSample Lines(int x, int top, int spacing) {
    return StaveSample{x, {top, top + spacing, top + 2 * spacing, top + 3 * spacing, top + 4 * spacing}};
}

TEST(KeySignTestsTest, StaffStepsArePlacedOnLinesAndSpacesWithinAStaveHeightAround) {
    const StaveSample lines = Lines(0, 100, 10);
    const struct {
        int step, y;
    } cases[] = {{136, 100}, {135, 105}, {132, 120}, {128, 140}, {137, 95}, {127, 145}, {144, 60}, {120, 180}};
    for (const auto& c : cases) EXPECT_EQ(StaffStepY(c.step, lines), c.y) << c.step;
}

TEST(KeySignTestsTest, RightEdgesCloseTogetherGiveTheWiderSign) {
    int spread = -1;
    EXPECT_EQ(SharpRightEdge(109, 111, spread), 111);
    EXPECT_EQ(spread, 2);
    // Edges 5 apart no longer count as one sign, so the first edge is answered and spread is set
    // back to 0 instead of keeping the 2 from the call before.
    EXPECT_EQ(SharpRightEdge(109, 114, spread), 109);
    EXPECT_EQ(spread, 0);
}

// A page with one stave (line spacing 20, top line on row 100) that is the
// current stave of the page stave table.
class KeySignPageTest : public test::RunImageTest {
protected:
    static constexpr int kTop = 100;

    void SetUp() override {
        RunImageTest::SetUp();
        // The table in use is process-wide and now points at a member of this fixture, so the
        // previous one is kept and put back in TearDown.
        m_previous = UseAnalysisStaveTable(&m_table);
        PageStaveEntry& e = m_table.m_aEntries[0];
        e.m_nLeftX = 10;
        e.m_nRightX = 390;
        e.m_nSamples = 3;
        e.m_aSamples[0] = Lines(10, kTop, test::kLineSpacing);
        e.m_aSamples[1] = Lines(200, kTop, test::kLineSpacing);
        e.m_aSamples[2] = Lines(390, kTop, test::kLineSpacing);
        m_table.m_nStaves = 1;
        m_table.m_nCurrent = 0;
    }
    void TearDown() override {
        UseAnalysisStaveTable(m_previous);
        RunImageTest::TearDown();
    }
    static void PaintStave(PageSynth& page) {
        page.Staff(test::StaffLayout{10, 390, kTop, test::kLineSpacing, 2, 0});
    }

    PageStaveTable m_table;
    PageStaveTable* m_previous = nullptr;
    std::vector<std::int16_t> m_buffer = std::vector<std::int16_t>(512);
};

TEST_F(KeySignPageTest, KeyFlatMovesTheLeftEdgeByAUnitAlsoWhenItRejects) {
    PageSynth page(400, 300);
    PaintStave(page);
    test::PaintFlat(page, 200, StaffStepY(131, Lines(0, kTop, test::kLineSpacing)));
    ASSERT_TRUE(Build(page));
    // The flat stands around column 200, so this box holds nothing but staff lines.
    CShortRect empty{300, 100, 340, 180};
    EXPECT_EQ(KeyFlatScore(Runs(), empty, 131, m_buffer), 0);
    EXPECT_EQ(empty, (CShortRect{296, 100, 340, 180}));

    CShortRect flat{194, 100, 230, 180};
    const int score = KeyFlatScore(Runs(), flat, 131, m_buffer);
    EXPECT_GT(score, 0);
    EXPECT_LE(flat.left, 200);
    EXPECT_GE(flat.right, 210);
}

TEST_F(KeySignPageTest, KeySharpAcceptsTwoStrokesAndRejectsOne) {
    PageSynth page(400, 300);
    PaintStave(page);
    const int y = StaffStepY(133, Lines(0, kTop, test::kLineSpacing));
    test::PaintSharp(page, 100, y);
    page.FillRect(250, y - 30, 253, y + 30);  // a single stroke
    // The slanted beam crosses the stroke, so a second upright is all that is missing for a sharp.
    test::RisingBeam(page, 240, 264, y - 12, 8);
    ASSERT_TRUE(Build(page));
    CShortRect sharp{84, 100, 120, 180};
    EXPECT_GT(KeySharpScore(Runs(), sharp, 133, m_buffer), 0);
    EXPECT_LE(sharp.left, 94);
    CShortRect single{236, 100, 270, 180};
    // Unlike the flat scorer above, a rejecting sharp scorer must leave the box as it was.
    const CShortRect before = single;
    EXPECT_EQ(KeySharpScore(Runs(), single, 133, m_buffer), 0);
    EXPECT_EQ(single, before);
}

}  // namespace
}  // namespace lyr
