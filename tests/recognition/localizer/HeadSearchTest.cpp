// The head search beside a stem on painted staves: the tries laid out, the
// heads matched and selected, the chord recognised.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "recognition/localizer/LocExc.h"
#include "tests/recognition/localizer/StemFixture.h"

namespace lyr::test {
namespace {

class HeadSearchTest : public StemFixture {
protected:
    // A head a little taller than a space (25 × 22, tilted 20°) at a step,
    // left or right of a stem whose left column is x (the stem 3 wide).
    void PaintHead(int x, int step, bool left, bool hollow) {
        m_page.Head(left ? x - 12 : x + 15, StepRow(step) + 1, 25, 22, 20, hollow);
    }

    static std::string Heads(CLocStem& stem) {
        stem.SortNotes();
        std::string out;
        for (int i = 0; i < stem.m_nNotes; ++i) {
            const CLocNote& n = *stem.m_pSorted[static_cast<std::size_t>(i)];
            out += std::to_string(n.m_nStep) + (n.m_bBlack ? "f" : "o") + (n.m_bLeft ? "L " : "R ");
        }
        return out;
    }

    std::vector<int> TrySteps(const CLocStem& stem, int side) {
        std::vector<int> steps;
        for (int i = 0; i < stem.m_nTries; ++i)
            if (stem.m_tries[static_cast<std::size_t>(i)].m_nSide == side)
                steps.push_back(stem.m_tries[static_cast<std::size_t>(i)].m_nStep);
        return steps;
    }
};

TEST_F(HeadSearchTest, ChordsOnPaintedStemsAreRecognised) {
    struct Chord {
        bool up;
        std::vector<int> steps;  // heads, lowest first
        bool hollow;
        const char* heads;  // as found: step, kind, side; highest first
    };
    const std::vector<Chord> chords = {
        {true, {131}, false, "131fL "},       {true, {130}, true, "130oL "},
        {false, {133}, true, "133oR "},       {false, {134}, false, "134fR "},
        {true, {126}, false, "126fL "},       {false, {138}, true, "138oR "},
        {true, {129, 130}, false, "130fR 129fL "},  // a second: the upper head right of the stem
        {false, {134, 135}, true, "135oR 134oL "},  // stem down: the lower head left
        {true, {129, 131}, false, "131fL 129fL "},  // a third
    };
    std::vector<RECT> stems;
    for (std::size_t i = 0; i < chords.size(); ++i) {
        const Chord& c = chords[i];
        const int x = 100 + 110 * static_cast<int>(i);
        const int low = StepRow(c.steps.front()), high = StepRow(c.steps.back());
        const RECT stem = c.up ? RECT{x, high - 70, x + 3, low} : RECT{x, high, x + 3, low + 70};
        m_page.Stem(x, stem.top, stem.bottom, 3);
        bool left = c.up;
        for (std::size_t k = 0; k < c.steps.size(); ++k) {
            // In a second the heads alternate sides, from the stem's end outward.
            if (k > 0 && c.steps[k] - c.steps[k - 1] == 1) left = !left;
            PaintHead(x, c.up ? c.steps[k] : c.steps[c.steps.size() - 1 - k], left, c.hollow);
        }
        stems.push_back(stem);
    }
    Ready();
    for (std::size_t i = 0; i < chords.size(); ++i) {
        CLocStem& stem = NewStem(stems[i]);
        EXPECT_EQ(stem.Recognize(Params()), 1) << i;
        EXPECT_EQ(stem.m_bValid, 1) << i;
        EXPECT_EQ(stem.IsUp(), chords[i].up) << i;
        EXPECT_EQ(Heads(stem), chords[i].heads) << i;
        EXPECT_EQ(stem.m_bFilled, chords[i].hollow ? 0 : 1) << i;
        EXPECT_EQ(stem.m_nHooks, 0) << i;
    }
}

TEST_F(HeadSearchTest, HeadsAtTheEndAStemPointsToAreNoChord) {
    // A head left of a stem's top while the stem runs on below: a stem up by
    // its heads, whose heads sit where its free end should be.
    m_page.Stem(300, StepRow(134), StepRow(134) + 70, 3);
    PaintHead(300, 134, true, false);
    Ready();
    CLocStem& stem = NewStem(RECT{300, StepRow(134), 303, StepRow(134) + 70});
    EXPECT_EQ(stem.Recognize(Params()), 0);
    EXPECT_EQ(stem.m_nNotes, 0);
    EXPECT_EQ(stem.m_bValid, 0);
}

TEST_F(HeadSearchTest, NoTryLiesInsideTheBeamsAtTheStemsEnd) {
    // A stem up under two beams (5 rows apart) reaching out to the right.
    m_page.Stem(300, 200, StepRow(131), 3);
    m_page.BeamStack(300, 200, 420, 200, 9, 2, 5);
    PaintHead(300, 131, true, false);
    Ready();
    CLocStem& stem = NewStem(RECT{300, 200, 303, StepRow(131)});
    ASSERT_EQ(stem.SetBeamEnd(200, 300, 420, 9, 0.0, 0), 1);
    ASSERT_EQ(stem.Recognize(Params()), 1);
    EXPECT_EQ(stem.m_ends[0].m_nBeamsRight, 2);
    const int inner = stem.m_ends[0].m_yInnerRight;
    EXPECT_NEAR(inner, 223, 2);
    ASSERT_GT(stem.m_nTries, 0);
    for (int i = 0; i < stem.m_nTries; ++i) {
        const RECT& box = stem.m_tries[static_cast<std::size_t>(i)].m_rcBox;
        EXPECT_GE((box.top + box.bottom) / 2, inner + 9 / 2) << i;
    }
    EXPECT_EQ(Heads(stem), "131fL ");
    EXPECT_TRUE(stem.IsUp());
    EXPECT_EQ(stem.m_nLedgerLines, 0);
}

TEST_F(HeadSearchTest, TriesStartInTheSpaceAboveTheFirstLedgerLine) {
    // The range starts (stem top − (H + 4)/8 = 262) more than three quarters
    // of a spacing but less than one above the ledger line at 280.
    m_page.LedgerLine(290, LineRow(-1), 40, 2);
    m_page.Stem(300, 272, StepRow(131), 3);
    Ready();
    CLocStem& stem = NewStem(RECT{300, 272, 303, StepRow(131)});
    ASSERT_GT(stem.PlanHeadTries(Params()), 0);
    const std::vector<int> left = TrySteps(stem, 0);
    ASSERT_GE(left.size(), 6u);
    EXPECT_EQ(std::vector<int>(left.begin(), left.begin() + 6), (std::vector<int>{139, 138, 137, 136, 135, 134}));
    EXPECT_EQ(left.back(), 131);  // down to the last position in range
    EXPECT_EQ(TrySteps(stem, 1), left);
    EXPECT_EQ(stem.m_nLedgerLines, 1);
    EXPECT_NEAR(stem.m_rcLedger.top, LineRow(-1), 1);
}

TEST_F(HeadSearchTest, TheTriesAndTheHeadsStopAtTheStoresLimits) {
    // A stem over the whole page with a black bar beside it: every try on
    // the bar's side is a filled head.
    m_page.Stem(300, 20, 980, 3);
    m_page.FillRect(270, 20, 300, 980);
    Ready();
    CLocStem& stem = NewStem(RECT{300, 20, 303, 980});
    EXPECT_EQ(stem.PlanHeadTries(Params()), kHeadTries);
    EXPECT_EQ(stem.FindHeads(Params()), kNotesTaken);  // the sixteenth entry stays free
    EXPECT_EQ(stem.m_nLeftHeads, kNotesTaken);
}

TEST_F(HeadSearchTest, OnlyStemsTallEnoughFeedTheHeadWidths) {
    // (3H + 2)/4 = 60: a stem of 59 rows and one of 70.
    m_page.Stem(300, StepRow(131) - 59, StepRow(131), 3);
    PaintHead(300, 131, true, false);
    m_page.Stem(500, StepRow(131) - 70, StepRow(131), 3);
    PaintHead(500, 131, true, false);
    Ready();
    CLocStem& shortStem = NewStem(RECT{300, StepRow(131) - 59, 303, StepRow(131)});
    ASSERT_EQ(shortStem.FindHeads(Params()), 1);
    EXPECT_EQ(Params().m_nHeadCountA, 1);
    EXPECT_EQ(Params().m_nHeadWidthA, 23);
    CLocStem& tall = NewStem(RECT{500, StepRow(131) - 70, 503, StepRow(131)});
    ASSERT_EQ(tall.FindHeads(Params()), 1);
    EXPECT_EQ(Params().m_nHeadCountA, 2);
    const int width = tall.m_notes[0].m_rcHead.right - tall.m_notes[0].m_rcHead.left;
    EXPECT_EQ(Params().m_nHeadSumA, 23 + width);
    EXPECT_EQ(Params().m_nHeadCountB, 1);
}

TEST_F(HeadSearchTest, AnEmptyStemBoxEndsThatStemOnly) {
    m_page.Stem(500, StepRow(131) - 70, StepRow(131), 3);
    PaintHead(500, 131, true, false);
    Ready();
    CLocStem& empty = NewStem(RECT{300, 200, 300, 270});
    NewStem(RECT{500, StepRow(131) - 70, 503, StepRow(131)});
    try {
        empty.Recognize(Params());
        ADD_FAILURE() << "no exception";
    } catch (const CLocExc_BadRect& e) {
        EXPECT_EQ(e.GetText(), "CLocExc_BadRect(300,200,300,270)");
    }
    EXPECT_NO_THROW(m_stems->RecognizeAll());
    EXPECT_EQ(m_stems->GetAt(0).m_bValid, 0);
    EXPECT_EQ(m_stems->GetAt(1).m_bValid, 1);
    EXPECT_EQ(Heads(m_stems->GetAt(1)), "131fL ");
}

// SelectHeads on heads set by hand: only the stem box and the heads count.
class SelectHeadsTest : public ::testing::Test {
protected:
    // A stem (500, 100)–(503, 200) and heads 18 rows tall, 24 wide.
    CLocStem Stem(const std::vector<std::tuple<int, bool, bool, int>>& heads) {  // step, filled, left, centre row
        CLocStem stem;
        stem.m_rcStem = RECT{500, 100, 503, 200};
        for (const auto& [step, filled, left, centre] : heads) {
            CLocNote& n = stem.TakeNote();
            n.Init(step, left ? RECT{476, centre - 9, 500, centre + 9} : RECT{503, centre - 9, 527, centre + 9});
            n.m_bBlack = filled ? 1 : 0;
            n.m_bLeft = left ? 1 : 0;
            n.m_dScore = 0.95;
            ++(left ? stem.m_nLeftHeads : stem.m_nRightHeads);
        }
        return stem;
    }
    static std::string Kept(CLocStem& stem) {
        std::string out;
        for (int i = 0; i < stem.m_nNotes; ++i)
            out += std::to_string(stem.m_notes[i].m_nStep) + (stem.m_notes[i].m_bBlack ? "f" : "o") +
                   (stem.m_notes[i].m_bLeft ? "L " : "R ");
        return out;
    }
    CStaveParams m_params;
    void SetUp() override { m_params.m_nStaffHeight = 80; }
};

TEST_F(SelectHeadsTest, TwoKindsOnOneStepKeepTheSideOfTheirEnd) {
    // Near the bottom of the stem the left one stays, near the top the right one.
    CLocStem low = Stem({{130, true, true, 195}, {130, false, false, 195}});
    low.SelectHeads(m_params);
    EXPECT_EQ(Kept(low), "130fL ");
    CLocStem high = Stem({{136, true, true, 105}, {136, false, false, 105}});
    high.SelectHeads(m_params);
    EXPECT_EQ(Kept(high), "136oR ");
}

TEST_F(SelectHeadsTest, FilledHeadsBetweenOpenOnesAreTheirEdges) {
    // Open, filled, open a step apart on one side, at most half filled: every
    // filled head goes, also one elsewhere.
    CLocStem stem = Stem({{134, false, true, 150}, {133, true, true, 160}, {132, false, true, 170},
                          {128, true, true, 190}});
    stem.SelectHeads(m_params);
    EXPECT_EQ(Kept(stem), "134oL 132oL ");
    EXPECT_EQ(stem.m_bFilled, 0);
    // With more than half filled they stay, and crowding decides.
    CLocStem most = Stem({{134, true, true, 150}, {133, true, true, 160}, {132, false, true, 170},
                          {128, true, true, 190}});
    most.m_notes[1].m_dScore = 0.99;
    most.SelectHeads(m_params);
    EXPECT_EQ(Kept(most), "133fL 128fL ");
}

TEST_F(SelectHeadsTest, TheBestHeadIsKeptWhereHeadsCrowd) {
    // Two filled heads a step apart on one side: the better score stays; on
    // equal scores the higher step of a stem up.
    CLocStem stem = Stem({{131, true, true, 180}, {130, true, true, 190}});
    stem.m_notes[1].m_dScore = 0.97;
    stem.SelectHeads(m_params);
    EXPECT_EQ(Kept(stem), "130fL ");
    CLocStem tie = Stem({{131, true, true, 180}, {130, true, true, 190}});
    tie.SelectHeads(m_params);
    EXPECT_EQ(Kept(tie), "131fL ");
    EXPECT_TRUE(tie.IsUp());
}

}  // namespace
}  // namespace lyr::test
