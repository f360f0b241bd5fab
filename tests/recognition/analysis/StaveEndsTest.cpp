/*
 * Checks the steps that settle where a stave's lines end: grouping line ends into clusters,
 * cutting a candidate to five lines, finding runs and gaps in a profile, and tracing a line past
 * its known end. The candidate tests fill slots by hand, with slot 0 as a header that bounds the
 * line slots and also receives the results. The profile tests work on plain vectors. The tracing
 * tests paint a page and must build its run image first, since TraceEndSegment works on the
 * current analysis page.
 */
#include <gtest/gtest.h>

#include <vector>

#include "recognition/analysis/StaveEnds.h"
#include "tests/recognition/analysis/RunImageFixture.h"

namespace lyr::test {
namespace {

class StaveEndsTest : public RunImageTest {
protected:
    // Slots 1 … ends.size() hold lines of four points from left[i] to right[i].
    static StaveCandidate Candidate(const std::vector<int>& left, const std::vector<int>& right) {
        StaveCandidate c;
        for (std::size_t i = 0; i < left.size(); ++i) {
            std::int16_t* w = c.m_aSlots[i + 1].m_aWords;
            // Points are pairs of x and y words from word 18 on, so four of them fill words 18 to
            // 25 and the end word is 26, one past the last.
            w[kLineFirstPoint] = 18;
            w[kLineEndPoint] = 26;
            const int xs[4] = {left[i], left[i] + 10, right[i] - 10, right[i]};
            for (int p = 0; p < 4; ++p) {
                w[18 + 2 * p] = static_cast<std::int16_t>(xs[p]);
                w[19 + 2 * p] = static_cast<std::int16_t>(100 + 20 * static_cast<int>(i));
            }
        }
        c.m_aSlots[0].m_aWords[kCandFirstSlot] = 1;
        // The end slot is exclusive as well: three lines take slots 1 to 3 and the end is 4.
        c.m_aSlots[0].m_aWords[kCandEndSlot] = static_cast<std::int16_t>(left.size() + 1);
        return c;
    }
    static const std::int16_t* Header(const StaveCandidate& c) { return c.m_aSlots[0].m_aWords; }
};

TEST_F(StaveEndsTest, LeftEndsClusterAroundTheOutermost) {
    // At 384 dpi u = 6, so the tolerance is 4.
    EmfSetPageResolution(384);
    // A cluster takes three header words: its x, its number of lines and a slot. 101 lies within 4
    // of 100 and joins without moving the x; 160 is too far away and starts the second cluster.
    StaveCandidate c = Candidate({100, 101, 160}, {900, 900, 900});
    EXPECT_EQ(ClusterLineEnds(c, kSideLeft), 160);
    const std::int16_t* h = Header(c);
    EXPECT_EQ(h[kCandLeftOuter], 100);
    EXPECT_EQ(h[kCandLeftOuter + 1], 2);
    EXPECT_EQ(h[kCandLeftOuter + 2], 2);  // the last slot that joined
    EXPECT_EQ(h[kCandLeftSecond], 160);
    EXPECT_EQ(h[kCandLeftSecond + 1], 1);
    EXPECT_EQ(h[kCandLeftSecond + 2], 3);
}

TEST_F(StaveEndsTest, RightEndBetweenTheClustersReplacesTheSecond) {
    // Taken in slot order, 900 starts the outer cluster and 800 the second; 850 lies between them
    // and takes the second over with a count of 1; 902 joins the outer one, whose x stays 900
    // although 902 lies farther out.
    StaveCandidate c = Candidate({100, 100, 100, 100}, {900, 800, 850, 902});
    ClusterLineEnds(c, kSideRight);
    const std::int16_t* h = Header(c);
    EXPECT_EQ(h[kCandRightOuter], 900);
    EXPECT_EQ(h[kCandRightOuter + 1], 2);
    EXPECT_EQ(h[kCandRightOuter + 2], 1);  // stays the slot that started it
    EXPECT_EQ(h[kCandRightSecond], 850);
    EXPECT_EQ(h[kCandRightSecond + 1], 1);
    EXPECT_EQ(h[kCandRightSecond + 2], 3);
}

TEST_F(StaveEndsTest, TrimKeepsFiveSlots) {
    struct Case {
        std::vector<int> left, right;
        int first, end;
    };
    // The end is exclusive, so end − first is 5 in each case. In the third case slot 1 spans 600
    // against 800 for the rest and is dropped. Nine equal lines lose slots 1 and 9, then 8 and 7,
    // which leaves 2 to 6.
    const std::vector<Case> cases = {
        {{100, 100, 100, 100, 100, 100, 100}, {900, 900, 900, 900, 900, 900, 900}, 1, 6},  // the last twice
        {{100, 100, 100, 100, 100, 100, 100, 100, 100}, std::vector<int>(9, 900), 2, 7},  // both, then the last
        {{300, 100, 100, 100, 100, 100}, {900, 900, 900, 900, 900, 900}, 2, 7},           // narrower first
        {{100, 100, 100, 100, 100, 100}, {900, 900, 900, 900, 900, 700}, 1, 6},           // narrower last
        {{100, 100, 100, 100, 100}, {900, 900, 900, 900, 900}, 1, 6},
    };
    for (const Case& k : cases) {
        StaveCandidate c = Candidate(k.left, k.right);
        EXPECT_EQ(TrimAndPadLines(c, RowRunImage()), 5);
        EXPECT_EQ(Header(c)[kCandFirstSlot], k.first);
        EXPECT_EQ(Header(c)[kCandEndSlot], k.end);
    }
}

TEST_F(StaveEndsTest, DamagedSlotWordsAreNotFollowed) {
    StaveCandidate c = Candidate({100, 100}, {900, 900});
    // Neither −3 nor 300 may be used as a slot index. Slot 2 also starts at x 100, so a count of 2
    // below would show that its bad end word had been followed.
    c.m_aSlots[0].m_aWords[kCandFirstSlot] = -3;
    c.m_aSlots[0].m_aWords[kCandEndSlot] = 300;
    c.m_aSlots[2].m_aWords[kLineEndPoint] = 120;  // past the slot
    ClusterLineEnds(c, kSideLeft);
    EXPECT_EQ(Header(c)[kCandLeftOuter], 100);
    EXPECT_EQ(Header(c)[kCandLeftOuter + 1], 1);
    // The size is given in bytes and the scratch holds 16-bit words, hence the halving.
    std::vector<std::int16_t> scratch(kProjectionScratchBytes / 2);
    EXPECT_EQ(ReachStaveEnds(c, 1, kSideLeft, scratch, CurrentAnalysisPage()), 0);  // no spacing, no page
}

TEST_F(StaveEndsTest, ProfileRunLooksOutwardFromTheWindowMiddle) {
    // M = 10 from p = 0: entries 5, 6, 4, 7, 3, 8, 2, 9, 1 in that order.
    struct Case {
        // `dark` lists the entries set to 25. The expected position is where the search meets the
        // run, which need not be its lower end. Entries 0 and 10 are outside the nine looked at,
        // so a run there alone is not found.
        std::vector<int> dark;
        int position, length;
    };
    const std::vector<Case> cases = {
        {{9}, 9, 1},  {{1}, 1, 1},  {{0}, 0, 0},       {{10}, 0, 0},
        {{2, 3, 4}, 4, 3},  // met at 4, counted downward to 2
        {{9, 10, 11}, 9, 1},  // counted upward no farther than p + 9
        {{3, 7}, 7, 1},  // 7 is met before 3
    };
    for (const Case& k : cases) {
        std::vector<std::int16_t> profile(20, 0);
        for (int d : k.dark) profile[static_cast<std::size_t>(d)] = 25;
        std::int16_t position = 0;
        // Starting at −1 shows that the peak is written as 0 even when no run is found.
        std::int16_t peak = -1;
        EXPECT_EQ(FindProfileRun(position, peak, 10, 30, 0, profile), k.length);
        EXPECT_EQ(position, k.position);
        EXPECT_EQ(peak, k.length ? 25 : 0);
    }
}

TEST_F(StaveEndsTest, ProfileGapWalksOutwardFromItsSide) {
    // On the left the start counts from the far end: the walk begins at index 6 − 1 − start and
    // goes down, so start 0 begins at 5 and meets the gap at 4. The position comes back as a plain
    // index, and as one past the range when no gap is found, such as 6 on the right.
    const std::vector<std::int16_t> profile = {5, 5, 5, 0, 0, 5};
    struct Case {
        int side, start, position, length;
    };
    const Case cases[] = {
        {kSideRight, 0, 3, 2}, {kSideLeft, 0, 4, 2}, {kSideRight, 5, 6, 0},
    };
    for (const Case& k : cases) {
        std::int16_t position = static_cast<std::int16_t>(k.start);
        EXPECT_EQ(FindProfileGap(position, 6, k.side, profile), k.length);
        EXPECT_EQ(position, k.position);
    }
    // Left, from index 2 down: nothing low, the position one step beyond.
    std::int16_t position = 3;
    EXPECT_EQ(FindProfileGap(position, 6, kSideLeft, profile), 0);
    EXPECT_EQ(position, -1);
}

TEST_F(StaveEndsTest, ABendingTraceMustReachFartherThanTwoLargeUnits) {
    // The line ends at x 200 and goes on 70 pixels, three rows lower: a bend
    // of 43 / 1024, accepted only when the end moves more than 2s (kind 1)
    // or s (kind 2).
    PageSynth page(400, 200);
    // Each strip shares two to four columns with the one before it (196 … 199, 222 … 224, 248 …
    // 249), which keeps the staircase connected from row to row.
    page.FillRect(150, 100, 200, 101);
    page.FillRect(196, 101, 225, 102);
    page.FillRect(222, 102, 250, 103);
    page.FillRect(248, 103, 270, 104);
    ASSERT_TRUE(Build(page));
    EndSegment segment{200, 100, 150, 100};
    // The gain of 70 lies above s but not above 2s, so kind 1 refuses it and kind 2 accepts it. A
    // refusal leaves the segment unchanged, which lets the second call start from the same end.
    EXPECT_EQ(TraceEndSegment(segment, 2, 1, CurrentAnalysisPage()), 0);
    EXPECT_EQ(segment.m_nEndX, 200);
    EXPECT_EQ(TraceEndSegment(segment, 2, 2, CurrentAnalysisPage()), 1);
    EXPECT_EQ(segment.m_nEndX, 270);
    EXPECT_EQ(segment.m_nEndY, 103);
}

TEST_F(StaveEndsTest, OfTwoTracesReachingAsFarTheDownwardOneWins) {
    PageSynth page(500, 200);
    page.FillRect(150, 100, 200, 101);
    // Both strips touch the line's last four columns and stop at x 400, so reach cannot decide
    // between them; the end row, 101 and not 99, tells which one was taken.
    page.FillRect(196, 99, 400, 100);
    page.FillRect(196, 101, 400, 102);
    ASSERT_TRUE(Build(page));
    EndSegment segment{200, 100, 150, 100};
    EXPECT_EQ(TraceEndSegment(segment, 2, 1, CurrentAnalysisPage()), 1);
    EXPECT_EQ(segment.m_nEndX, 400);
    EXPECT_EQ(segment.m_nEndY, 101);

    // The left end the same way.
    PageSynth left(500, 200);
    left.FillRect(300, 100, 350, 101);
    left.FillRect(100, 101, 304, 102);
    ASSERT_TRUE(Build(left));
    // Only a lower strip is painted here, so this checks the mirrored direction and not the tie. A
    // left end is the first black column itself, whereas a right end is one past the last: the
    // strip above filled 150 … 199 and ended at 200.
    EndSegment leftEnd{300, 100, 350, 100};
    EXPECT_EQ(TraceEndSegment(leftEnd, 0, 1, CurrentAnalysisPage()), 1);
    EXPECT_EQ(leftEnd.m_nEndX, 100);
    EXPECT_EQ(leftEnd.m_nEndY, 101);
}

}  // namespace
}  // namespace lyr::test
