// The wavy-line test on painted strokes, the profile repair it relies on, and
// the dispatcher handing a wavy line on as an arpeggio piece.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "recognition/analysis/RunImageBuild.h"
#include "recognition/analysis/AnalysisPage.h"
#include "recognition/localizer/CandidateDispatcher.h"
#include "recognition/localizer/Localizer.h"
#include "recognition/localizer/RecPageContext.h"
#include "recognition/notes/ProfileShapes.h"
#include "recognition/notes/WavyLine.h"
#include "tests/recognition/localizer/ZoneFixture.h"

namespace lyr::test {
namespace {

// A vertical stroke `thickness` wide whose centre swings `amplitude` pixels
// either side of cx with the given period, over rows [top, bottom).
void PaintWave(PageSynth& page, int cx, int top, int bottom, double amplitude, double period, int thickness) {
    for (int y = top; y < bottom; ++y) {
        const int x = cx + static_cast<int>(std::lround(amplitude * std::sin(2 * M_PI * (y - top) / period)));
        page.FillRect(x - thickness / 2, y, x - thickness / 2 + thickness, y + 1);
    }
}

class WavyLineTest : public ZoneFixture {};

TEST_F(WavyLineTest, AWavyStrokeIsAWavyLineAndABarIsNot) {
    PaintWave(m_page, 200, 100, 260, 3.0, 12.0, 4);
    m_page.FillRect(400, 100, 404, 260);                            // a straight bar
    PaintWave(m_page, 600, 100, 115, 3.0, 12.0, 4);                 // too short for its width
    Publish();
    RECT wave{195, 100, 206, 260};
    ASSERT_TRUE(IsWavyLine(CurrentAnalysisPage(), wave, 2000, 20));
    EXPECT_LE(wave.left, 195);  // the line's columns, widened around its core
    EXPECT_GE(wave.right, 205);
    EXPECT_EQ(wave.top, 100);
    RECT bar{398, 100, 406, 260};
    EXPECT_FALSE(IsWavyLine(CurrentAnalysisPage(), bar, 2000, 20));
    RECT stub{595, 100, 606, 115};
    EXPECT_FALSE(IsWavyLine(CurrentAnalysisPage(), stub, 2000, 20));
    // Waves longer than the period limit allows are no arpeggio.
    RECT slow{195, 100, 206, 260};
    EXPECT_FALSE(IsWavyLine(CurrentAnalysisPage(), slow, 2000, 6));
    // Nor is a line the caller's buffer cannot hold.
    RECT small{195, 100, 206, 260};
    EXPECT_FALSE(IsWavyLine(CurrentAnalysisPage(), small, 100, 20));
}

// Page analysis' own test: the period limit is a fifth of the box height,
// and a box taller than any work buffer of fixed size is tested in full.
TEST_F(WavyLineTest, TheBoxTestOfPageAnalysis) {
    PaintWave(m_page, 200, 100, 260, 3.0, 12.0, 4);
    m_page.FillRect(400, 100, 404, 260);
    PaintWave(m_page, 800, 100, 130, 3.0, 12.0, 4);  // 30 rows: waves of 12 exceed a fifth (6)
    Publish();
    EXPECT_EQ(IsWavyLineBox(CurrentAnalysisPage(), CShortRect{195, 100, 206, 260}), 1);
    EXPECT_EQ(IsWavyLineBox(CurrentAnalysisPage(), CShortRect{398, 100, 406, 260}), 0);
    EXPECT_EQ(IsWavyLineBox(CurrentAnalysisPage(), CShortRect{795, 100, 806, 130}), 0);
    EXPECT_EQ(IsWavyLineBox(CurrentAnalysisPage(), CShortRect{195, 100, 195, 260}), 0) << "an empty box";
    EXPECT_EQ(WavyLineShapeTest().BoxHoldsSolidShape(CurrentAnalysisPage(), CShortRect{195, 100, 206, 260}), 1);

    PageSynth tall(300, 7100);
    PaintWave(tall, 150, 50, 7050, 3.0, 12.0, 4);
    ASSERT_EQ(RebuildRunImages(tall.Header(), tall.Bits(), CurrentAnalysisPage()), 1);
    AnalysisPageHeader() = tall.Header();
    EXPECT_EQ(IsWavyLineBox(CurrentAnalysisPage(), CShortRect{145, 50, 156, 7050}), 1);
}

TEST(ProfileRepairTest, MissingValuesAreFilledAlongAStraightLine) {
    struct Case {
        std::vector<int> in, out;
    };
    const Case cases[] = {
        {{2, -1, -1, 8}, {2, 4, 6, 8}},
        {{-1, -1, 4}, {0, 2, 4}},          // a missing head rises from 0 at index 0
        {{6, 6, -1, -1, -1}, {6, 6, 3, 0, -3}},  // a missing tail falls to 0 one index after its start
    };
    for (const Case& c : cases) {
        std::vector<int> p = c.in;
        RepairProfile(p.data(), static_cast<int>(p.size()), 100, false);
        EXPECT_EQ(p, c.out);
    }
    // Cleaning drops a value above the maximum and a jump, then fills them.
    std::vector<int> p = {3, 3, 50, 3, 3, 12, 3};
    RepairProfile(p.data(), 7, 20, true);
    EXPECT_EQ(p, (std::vector<int>{3, 3, 3, 3, 3, 3, 3}));
}

class ArpeggioDispatcher : public CCandidateDispatcher {
public:
    using CCandidateDispatcher::CCandidateDispatcher;
    std::vector<RECT> pieces;

protected:
    void CollectArpeggioPiece(int, const RECT& box) override { pieces.push_back(box); }
};

TEST_F(WavyLineTest, TheDispatcherClaimsWavyLinesWhenAsked) {
    PaintWave(m_page, 200, 500, 660, 3.0, 12.0, 4);
    Publish();
    PageStaveTable staves;
    staves.m_nStaves = 1;
    staves.m_aEntries[0] = Stave(100, 1100, 400);
    RecPageContext context;
    for (std::uint32_t options : {0u, kDispatchWavyLines}) {
        ArpeggioDispatcher dispatcher(TheLocalizer(), CurrentAnalysisPage(), context, staves);
        dispatcher.SetOptions(options);
        RECT box{195, 500, 206, 660};
        EXPECT_EQ(dispatcher.Classify(box), options != 0);
        EXPECT_EQ(dispatcher.pieces.size(), options != 0 ? 1u : 0u);
    }
}

}  // namespace
}  // namespace lyr::test
