#include "recognition/analysis/ShapeScores.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "recognition/analysis/ColumnRuns.h"
#include "tests/recognition/analysis/AccidentalPainter.h"
#include "tests/recognition/analysis/RunImageFixture.h"

namespace lyr {
namespace {

using test::PageSynth;

TEST(ShapeScoresTest, ProfileFallsOnceCountsFallsThatLastWhileTheProfileDoesNotRise) {
    const struct {
        std::vector<std::int16_t> profile;
        int answer;
    } cases[] = {
        {{1, 3, 5, 4, 2}, 1},
        {{1, 3, 2, 4, 1}, 0},
        {{5, 4, 4, 3, 3}, 1},  // level stretches keep a fall going
        {{7}, 1},
        {{}, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ProfileFallsOnce(c.profile, static_cast<int>(c.profile.size())), c.answer);
    }
}

TEST(ShapeScoresTest, ConfidenceStartsAboveEachScoresThreshold) {
    EXPECT_EQ(ShapeConfidence(33, 33, 27), 0);
    EXPECT_EQ(ShapeConfidence(34, 33, 27), 37);
    EXPECT_EQ(ShapeConfidence(18, 18, 9), 0);
    EXPECT_EQ(ShapeConfidence(27, 18, 9), 1000);
}

TEST(ShapeScoresTest, ProfileSearchesForwardAndBackward) {
    const std::vector<std::int16_t> p{2, 9, 8, 1, 7, 10, 3, 9, 9, 2};
    // The exact key wins; before it the best near value is answered once
    // the profile falls below the tolerance.
    EXPECT_EQ(FindProfileValueForward(p, 10, 4), 1);
    EXPECT_EQ(FindProfileValueForward(p, 10, 12), 5);
    EXPECT_EQ(FindProfileValueForward(std::vector<std::int16_t>{1, 2}, 9, 3), 0);
    EXPECT_EQ(FindPeakBefore(p, 9, 10, 2), 8);   // the rightmost run above 8: its first 9 met
    EXPECT_EQ(FindPeakBefore(p, 6, 10, 2), 5);
    EXPECT_EQ(FindPeakBefore(p, 3, 10, 2), 1);
    EXPECT_EQ(FindPeakBefore(p, 3, 10, 1), -1);
    EXPECT_EQ(ProfileMinimum(p, 4, 7), 3);
    EXPECT_EQ(ProfileMinimum(p, 4, 4), 7);
    const std::array<std::int16_t, 5> rows{3, 0, 2, 0, 0};
    EXPECT_EQ(CountZeroProfileRows(CShortRect{0, 10, 5, 14}, rows), 2);
    EXPECT_EQ(CountZeroProfileRows(CShortRect{0, 14, 5, 14}, rows), 0);
}

class PaintedAccidentalsTest : public test::RunImageTest {};

TEST_F(PaintedAccidentalsTest, EachPaintedSignScoresHighestForItsKind) {
    PageSynth page(400, 300);
    const test::AccidentalBoxes boxes = test::PaintAccidentals(page, 150);
    ASSERT_TRUE(Build(page));
    std::vector<std::int16_t> buffer(512);
    struct Scores {
        int sharp, natural, flat;
    };
    auto score = [&](const test::AccidentalBox& b) {
        Scores s{};
        CShortRect box = b.box;
        const ShortPoint c1{b.box.left, b.box.top}, c2{b.box.right, b.box.bottom};
        const int n = (b.box.right - b.box.left) / 2;
        s.sharp =
            SharpShapeScore(Runs(), c1, c2, box, b.yMid, n, 2 * test::kStaveHeight / 5, test::kStaveHeight, buffer);
        box = b.box;
        s.natural =
            NaturalShapeScore(Runs(), c1, c2, box, b.yMid, n, 2 * test::kStaveHeight / 5, test::kStaveHeight, buffer);
        box = b.box;
        s.flat = FlatShapeScore(Runs(), c1, c2, box, b.yMid, test::kStaveHeight, buffer);
        return s;
    };
    const Scores sharp = score(boxes.sharp);
    EXPECT_GT(sharp.sharp, 0);
    EXPECT_GT(sharp.sharp, sharp.natural);
    EXPECT_GT(sharp.sharp, sharp.flat);
    const Scores natural = score(boxes.natural);
    EXPECT_GT(natural.natural, 0);
    EXPECT_GT(natural.natural, natural.sharp);
    EXPECT_GT(natural.natural, natural.flat);
    const Scores flat = score(boxes.flat);
    EXPECT_GT(flat.flat, 0);
    EXPECT_GT(flat.flat, flat.sharp);
    EXPECT_GT(flat.flat, flat.natural);
}

TEST_F(PaintedAccidentalsTest, AcceptedScoreWritesItsBoxAndARejectedOneLeavesTheCallersBox) {
    PageSynth page(400, 300);
    const test::AccidentalBoxes boxes = test::PaintAccidentals(page, 150);
    page.FillRect(300, 100, 330, 122);  // a solid block: no variation in its top third
    ASSERT_TRUE(Build(page));
    std::vector<std::int16_t> buffer(512);
    const CShortRect untouched{1, 2, 3, 4};
    CShortRect box = untouched;
    const test::AccidentalBox& s = boxes.sharp;
    ASSERT_GT(SharpShapeScore(Runs(), {s.box.left, s.box.top}, {s.box.right, s.box.bottom}, box, s.yMid,
                              (s.box.right - s.box.left) / 2, 32, test::kStaveHeight, buffer),
              0);
    EXPECT_EQ(box, s.box);
    const ShortPoint c1{300, 90}, c2{330, 154};
    box = CShortRect{300, 90, 330, 154};
    EXPECT_EQ(SharpShapeScore(Runs(), c1, c2, box, 122, 15, 32, test::kStaveHeight, buffer), 0);
    EXPECT_EQ(NaturalShapeScore(Runs(), c1, c2, box, 122, 15, 32, test::kStaveHeight, buffer), 0);
    box = untouched;
    EXPECT_EQ(FlatShapeScore(Runs(), {300, 100}, {330, 140}, box, 120, test::kStaveHeight, buffer), 0);
    EXPECT_EQ(box, untouched);
}

TEST_F(PaintedAccidentalsTest, ColumnRunsMeasureThroughARowAndAcrossAGap) {
    PageSynth page(60, 60);
    page.FillRect(10, 20, 11, 30);  // a run of 10 through y 25
    page.FillRect(11, 20, 12, 30);
    page.FillRect(11, 33, 12, 40);  // 3 rows below the second one's bottom: 7 more
    ASSERT_TRUE(Build(page));
    std::array<std::int16_t, 4> runs{};
    std::int16_t max = 0, min = 0;
    ASSERT_EQ(ColumnRunsAtY(ColumnRunImage(), 9, 13, 25, runs, max, min), 4);
    EXPECT_EQ((std::array<std::int16_t, 4>{0, 10, 10, 0}), runs);
    EXPECT_EQ(max, 10);
    EXPECT_EQ(min, 0);
    ASSERT_EQ(ColumnRunsAcrossGap(ColumnRunImage(), 9, 13, 27, runs, max, min, 4, 3), 4);
    EXPECT_EQ((std::array<std::int16_t, 4>{0, 10, 17, 0}), runs);
    EXPECT_EQ(max, 17);
}

TEST_F(PaintedAccidentalsTest, ColumnRunsAcrossAGapLookPastAShortWhiteRun) {
    PageSynth page(60, 60);
    page.FillRect(10, 20, 11, 26);  // black 20..25, white 26..27, black 28..33
    page.FillRect(10, 28, 11, 34);
    page.FillRect(11, 10, 12, 20);  // black 10..19, then white down to the page's end
    ASSERT_TRUE(Build(page));
    std::array<std::int16_t, 3> runs{};
    std::int16_t max = 0, min = 0;
    // At y 27 column 10 is white, but its white run is short: the black runs
    // 4 rows past either end count; column 11's white run starts too far up.
    ASSERT_EQ(ColumnRunsAcrossGap(ColumnRunImage(), 10, 13, 27, runs, max, min, 4, 6), 3);
    EXPECT_EQ((std::array<std::int16_t, 3>{12, 0, 0}), runs);
    // At y 22 column 11's white run starts 2 rows up: the run above it counts;
    // column 12 is white all through.
    ASSERT_EQ(ColumnRunsAcrossGap(ColumnRunImage(), 10, 13, 22, runs, max, min, 4, 3), 3);
    EXPECT_EQ((std::array<std::int16_t, 3>{6, 10, 0}), runs);
    // The plain measure stays 0 at a white point.
    ASSERT_EQ(ColumnRunsAtY(ColumnRunImage(), 10, 13, 27, runs, max, min), 3);
    EXPECT_EQ((std::array<std::int16_t, 3>{0, 0, 0}), runs);
}

}  // namespace
}  // namespace lyr
