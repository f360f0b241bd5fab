// Staff parameters from a stave entry, their running estimates, and the
// fuzzy trapezoid score.

#include <gtest/gtest.h>

#include "model/score/DocumentSettings.h"
#include "recognition/analysis/AnalysisPage.h"
#include "recognition/analysis/PageHeader.h"
#include "recognition/analysis/PageStaveTable.h"
#include "recognition/localizer/FuzzyScore.h"
#include "recognition/localizer/LocExc.h"
#include "recognition/localizer/StaveParams.h"

namespace lyr {
namespace {

// A stave of `samples` samples from x 100 to 1100 with its top line at
// `top` on the left and `top + drift` on the right.
PageStaveEntry StaveOf(int samples, int height, int stroke, int top = 200, int drift = 0) {
    PageStaveEntry stave;
    stave.m_nLeftX = 100;
    stave.m_nRightX = 1100;
    // Five lines enclose four gaps, so a height of 40 gives a spacing of 10.
    stave.m_nSpacing = height / 4;
    stave.m_nPlainColumnBlack = stroke;
    stave.m_nSamples = samples;
    for (int i = 0; i < samples; ++i) {
        StaveSample& sample = stave.m_aSamples[i];
        // Samples are spread evenly between both ends: five of them lie at x 100, 350, 600, 850
        // and 1100. A single sample stays at 100, which also keeps samples - 1 from being a zero
        // divisor.
        sample.m_nX = 100 + (samples > 1 ? 1000 * i / (samples - 1) : 0);
        const int y = top + (samples > 1 ? drift * i / (samples - 1) : 0);
        // The line offset is multiplied before dividing, so the fifth line lies exactly `height`
        // below the first.
        for (int line = 0; line < 5; ++line) sample.m_aY[line] = y + line * height / 4;
    }
    return stave;
}

class StaveParamsTest : public ::testing::Test {
protected:
    // The beam estimate in Set depends on this byte, and the settings outlive a single test.
    // Without the reset, the heavy case would leave 5 instead of 4 as the thickness for whatever
    // runs next.
    void TearDown() override { DocumentSettings().SetByte(108, 0); }
    PageHeader m_page = MakePageHeader(2000, 3000, kSetBitWhite);
};

TEST_F(StaveParamsTest, SetFillsTheFieldsBeforeRefusingACutEntry) {
    // Without samples the height is 48, four times the head width 12, and the same beam formula
    // then gives (14/5 + 52/8 + 2)/2 = (2 + 6 + 2)/2 = 5 in integer arithmetic.
    const struct {
        int samples, height, stroke, headA, heavy;
        bool throws;
        int staffHeight, beam;
    } cases[] = {
        {1, 40, 3, 12, 0, true, 40, 4},   // one sample: filled, then refused
        {0, 40, 3, 12, 0, true, 48, 5},   // no sample: the height comes from the head width
        {5, 40, 3, 12, 0, false, 40, 4},  // ((3*4+2)/5 + 44/8 + 2)/2
        {5, 40, 3, 12, 1, false, 40, 5},  // Heavy beams: 4 * 13 / 10
    };
    for (const auto& c : cases) {
        DocumentSettings().SetByte(108, static_cast<std::uint8_t>(c.heavy));
        const PageStaveEntry stave = StaveOf(c.samples, c.height, c.stroke);
        CStaveParams params;
        params.Init();
        bool threw = false;
        try {
            params.Set(&stave, &m_page, c.headA, 14);
        } catch (const CLocExc_BadStaveParamsCut&) {
            threw = true;
        }
        // The checks stand after the try block, so they also run for the refused entries and prove
        // that the fields were written before the throw.
        EXPECT_EQ(threw, c.throws) << c.samples;
        EXPECT_EQ(params.m_bValid, 1);
        EXPECT_EQ(params.m_nStaffHeight, c.staffHeight) << c.samples;
        EXPECT_EQ(params.m_nBeamThickness, c.beam) << c.samples << " heavy " << c.heavy;
        EXPECT_EQ(params.m_nHeadWidthA, c.headA);
        EXPECT_EQ(params.m_nHeadWidthB, 14);
        EXPECT_EQ(params.m_dSlope, 0.0);
    }
}

TEST_F(StaveParamsTest, SlopeRunsFromTheLeftEndToTheRightEnd) {
    const PageStaveEntry stave = StaveOf(5, 40, 3, 200, 10);
    CStaveParams params;
    params.Set(&stave, &m_page, 12, 14);
    // The drift of 10 rows over the 1000 columns between the first and last sample gives the
    // slope; the right end is the last sample's top line, 200 + 10.
    EXPECT_DOUBLE_EQ(params.m_dSlope, 10.0 / 1000.0);
    int x = 0, y = 0;
    params.GetRightEnd(x, y);
    EXPECT_EQ(x, 1100);
    EXPECT_EQ(y, 210);
    // Staff coordinates count from the left end (100, 200): 130 - 100 = 30, and 230 - 200 plus the
    // second argument 5 makes 35.
    EXPECT_EQ(params.ToStaffX(130), 30);
    EXPECT_EQ(params.ToStaffY(230, 5), 35);
}

TEST_F(StaveParamsTest, RunningEstimates) {
    CStaveParams params;
    const PageStaveEntry stave = StaveOf(5, 40, 3);
    params.Set(&stave, &m_page, 12, 14);
    // The width given to Set counts as the first observation, so 12 + 13 = 25 is divided by 2
    // after adding half the count for rounding.
    EXPECT_EQ(params.AddHeadWidthA(13), 13);  // (25 + 1) / 2
    EXPECT_EQ(params.AddHeadWidthA(14), 13);  // (39 + 1) / 3
    // The reset value enters with weight 1. A later value weighs 4 minus its rank, so rank 0 adds
    // 4 and brings the weight to 5, while rank 3 adds just 1.
    params.ResetBeamThickness(6);
    EXPECT_EQ(params.AddBeamThickness(20, 4), 6);  // rank 4 and beyond weigh nothing
    EXPECT_EQ(params.AddBeamThickness(20, 7), 6);
    EXPECT_EQ(params.AddBeamThickness(10, 0), 9);  // (6 + 40 + 2) / 5
    EXPECT_EQ(params.m_nBeamWeight, 5);
    EXPECT_EQ(params.AddBeamThickness(15, 3), 10);  // (46 + 15 + 3) / 6
}

TEST_F(StaveParamsTest, TransferBuffersAndRunImagesAreCheckedBeforeUse) {
    CStaveParams params;
    params.Init();
    EXPECT_THROW(params.GetTransferBuffer(0), CLocExc_BadStaveParamsTrBuf);
    EXPECT_THROW(params.PageRuns(), CLocExc_BadStaveParamsTrBuf);
    std::uint16_t words[kTransferBufferCount] = {};
    TransferBuffers buffers{};
    // Each slot points at its own word, so comparing addresses shows which slot was returned.
    for (int i = 0; i < kTransferBufferCount; ++i) buffers[static_cast<std::size_t>(i)] = &words[i];
    AnalysisPage runs;
    params.SetTransferBuffers(&buffers, &runs);
    EXPECT_EQ(params.GetTransferBuffer(10), &words[10]);
    EXPECT_EQ(&params.PageRuns(), &runs);
    try {
        // Index 10 is accepted and 11 refused. This is a different exception from the one for
        // missing buffers, and it carries the refused index.
        params.GetTransferBuffer(11);
        // Reached only if the call returns; without it a missing throw would pass unnoticed.
        ADD_FAILURE();
    } catch (const CLocExc_BadStaveParamsTrBufNum& e) {
        EXPECT_EQ(e.m_nNumber, 11);
    }
}

TEST_F(StaveParamsTest, ClampKeepsEveryEdgeInsideThePage) {
    CStaveParams params;
    const PageStaveEntry stave = StaveOf(5, 40, 3);
    params.Set(&stave, &m_page, 12, 14);
    RECT rect{-5, -1, 2000, 4000};
    params.ClampRect(rect);
    // Right and bottom are clamped to the last column and row, 2000 - 1 and 3000 - 1, not to the
    // page size itself.
    EXPECT_EQ(rect, (RECT{0, 0, 1999, 2999}));
}

TEST(FuzzyScoreTest, MembershipOfATrapezoid) {
    const struct {
        double outerLow, innerLow, innerHigh, outerHigh, value, membership;
    } cases[] = {
        {0, 10, 20, 30, 10, 1.0},          // the inner bound
        {0, 10, 20, 30, 20, 1.0},
        {0, 10, 20, 30, 5, 0.5},           // half the rising ramp
        {0, 10, 20, 30, 25, 0.5},          // half the falling ramp
        {0, 10, 20, 30, 30.0001, 0.0},     // past the outer bound
        {0, 10, 20, 20.000001, 20.0000005, 0.5},  // a ramp too short to measure
    };
    for (const auto& c : cases) {
        // The last entry of the array takes the result, so a count of 2 means one rule to score;
        // that is why rules[1] is left unfilled here.
        FuzzyRule rules[2];
        // The initialiser lists both outer bounds before the inner ones, unlike the case table,
        // which runs from low to high.
        rules[0] = FuzzyRule{1.0, c.outerLow, c.outerHigh, c.innerLow, c.innerHigh, c.value, 0.0};
        EXPECT_DOUBLE_EQ(FuzzyTrapezoidScore(rules, 2), c.membership) << c.value;
        EXPECT_DOUBLE_EQ(rules[0].membership, c.membership);
        EXPECT_DOUBLE_EQ(rules[1].membership, c.membership);
    }
}

TEST(FuzzyScoreTest, WeightsMixTheRulesAndZeroWeightsScoreNothing) {
    FuzzyRule rules[3];
    rules[0] = FuzzyRule{3.0, 0, 30, 10, 20, 15, 0};  // 1
    rules[1] = FuzzyRule{1.0, 0, 30, 10, 20, 40, 0};  // 0
    rules[2].value = 9.0;
    // The score is the weighted mean of the memberships: (3 * 1 + 1 * 0) / 4.
    EXPECT_DOUBLE_EQ(FuzzyTrapezoidScore(rules, 3), 0.75);
    rules[0].weight = rules[1].weight = 0.0;
    // With a weight sum of 0 there is nothing to divide by; the score is 0 and the 9.0 put in the
    // result entry is overwritten.
    EXPECT_DOUBLE_EQ(FuzzyTrapezoidScore(rules, 3), 0.0);
    EXPECT_DOUBLE_EQ(rules[2].value, 0.0);
    EXPECT_DOUBLE_EQ(FuzzyTrapezoidScore(rules, 1), 0.0);
}

}  // namespace
}  // namespace lyr
