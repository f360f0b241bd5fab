// The candidate dispatcher on painted pages: which zones it scans, how the
// column profile starts candidates, how boxes merge, which candidates reach
// the recognisers, the pair pass and a flagged rest cut into two pieces.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

#include "recognition/analysis/AnalysisPage.h"
#include "recognition/localizer/CandidateDispatcher.h"
#include "recognition/localizer/LocExc.h"
#include "recognition/localizer/Localizer.h"
#include "recognition/localizer/RecPageContext.h"
#include "tests/recognition/localizer/ZoneFixture.h"

namespace lyr::test {
namespace {

// A dispatcher whose rest recogniser is a test's function; it records every
// box offered to it.
class ScriptedDispatcher : public CCandidateDispatcher {
public:
    using CCandidateDispatcher::CCandidateDispatcher;

    std::function<bool(RECT&, int&)> rest = [](RECT&, int&) { return false; };
    std::vector<RECT> offered;
    bool storeFails = false;

protected:
    bool ClassifyRest(RECT& box, int /*stave*/, int& restClass) override {
        offered.push_back(box);
        return rest(box, restClass);
    }
    void StoreRest(int stave, const RECT& box, int restClass) override {
        if (storeFails) throw CLocExc_NoMemory();
        CCandidateDispatcher::StoreRest(stave, box, restClass);
    }
};

DispatchCandidate CandidateBox(int left, int top, int right, int bottom) {
    DispatchCandidate c;
    c.left = static_cast<std::int16_t>(left);
    c.top = static_cast<std::int16_t>(top);
    c.right = static_cast<std::int16_t>(right);
    c.bottom = static_cast<std::int16_t>(bottom);
    return c;
}

int Offers(const std::vector<RECT>& offered, const RECT& box) {
    return static_cast<int>(std::count(offered.begin(), offered.end(), box));
}

class CandidateDispatcherTest : public ZoneFixture {
protected:
    // One stave (spacing 20, lines at 400 … 480) over x 100 … 1100.
    void OneStave() {
        m_staves.m_nStaves = 1;
        m_staves.m_aEntries[0] = Stave(100, 1100, 400);
    }
    // The painted page published and its staff zones scanned: the first
    // candidate lying within rows [top, bottom), if any.
    std::optional<DispatchCandidate> StaffZoneCandidateWithin(int top, int bottom) {
        Publish();
        CCandidateDispatcher dispatcher(TheLocalizer(), CurrentAnalysisPage(), m_context, m_staves);
        dispatcher.SetOptions(kDispatchStaffZones);
        dispatcher.ScanZones();
        for (const DispatchCandidate& c : dispatcher.Candidates())
            if (c.top >= top && c.bottom <= bottom) return c;
        return std::nullopt;
    }

    PageStaveTable m_staves;
    RecPageContext m_context;
};

TEST_F(CandidateDispatcherTest, OneStaffScansTheZonesAboveAndBelowOnly) {
    OneStave();
    Publish();
    CCandidateDispatcher dispatcher(TheLocalizer(), CurrentAnalysisPage(), m_context, m_staves);
    dispatcher.SetOptions(kDynamicsPassOptions);
    dispatcher.ScanZones();
    const std::vector<RECT> expected = {RECT{100, 0, 1100, 400}, RECT{100, 480, 1100, kHeight}};
    EXPECT_EQ(dispatcher.ScannedZones(), expected);
}

// A block rising 3 black pixels over the zone's column profile starts no
// candidate; one rising 4 does.
TEST_F(CandidateDispatcherTest, AProfileRiseOfFourStartsACandidate) {
    OneStave();
    m_page.FillRect(300, 600, 312, 603);  // 3 rows
    m_page.FillRect(600, 600, 612, 604);  // 4 rows
    Publish();
    CCandidateDispatcher dispatcher(TheLocalizer(), CurrentAnalysisPage(), m_context, m_staves);
    dispatcher.SetOptions(kDispatchBetweenZones);
    dispatcher.ScanZones();
    ASSERT_EQ(dispatcher.Candidates().size(), 1u);
    const DispatchCandidate& c = dispatcher.Candidates()[0];
    EXPECT_GE(c.left, 598);
    EXPECT_LE(c.right, 614);
    EXPECT_EQ(c.top, 600);
}

// A page read unlevelled: at x 306 every staff line steps a row down and
// loses a row, so the staff zone's profile falls by 5 there; the stave's
// samples place the step there too. A stroke in the second space rises 6 at
// x 300 and narrows by 2 at x 302 before it ends at the step. Its fall with
// the lines' overshoots the rise by 5, less than a row per line, and the
// whole stroke is one candidate, not cut at the narrowing.
TEST_F(CandidateDispatcherTest, AFallWithTheLinesSteppingEndsTheSign) {
    m_staves.m_nStaves = 1;
    PageStaveEntry& stave = m_staves.m_aEntries[0];
    stave = Stave(100, 1100, 400);
    stave.m_aSamples[1].m_nX = 306;
    for (int sample : {1, 2})
        for (int line = 0; line < 5; ++line) stave.m_aSamples[sample].m_aY[line] += 1;
    for (int line = 0; line < 5; ++line) {
        const int y = 400 + 20 * line;
        m_page.FillRect(100, y, 306, y + 4);
        m_page.FillRect(306, y + 1, 1100, y + 4);
    }
    m_page.FillRect(300, 426, 302, 432);
    m_page.FillRect(302, 426, 306, 430);
    const std::optional<DispatchCandidate> stroke = StaffZoneCandidateWithin(424, 434);
    ASSERT_TRUE(stroke.has_value());
    EXPECT_LE(stroke->left, 300);
    EXPECT_GE(stroke->right, 305);
}

// A levelled page: over x 250 … 340 the staff lines stand a row thicker, up
// to the first column of a block hanging from the second line (a whole
// rest, 5 rows under the line's 2). There the other four lines lose a row
// each as the block adds five, so the zone's profile stays level; without
// the lines' own change of thickness the block rises 4 and is cut out.
TEST_F(CandidateDispatcherTest, ASignWhereTheLinesThinRises) {
    OneStave();
    for (int line = 0; line < 5; ++line) {
        const int y = 400 + 20 * line;
        m_page.FillRect(100, y, 1100, y + 2);
        m_page.FillRect(250, y, 340, y + 3);
    }
    m_page.FillRect(340, 420, 360, 427);
    const std::optional<DispatchCandidate> block = StaffZoneCandidateWithin(418, 430);
    ASSERT_TRUE(block.has_value());
    EXPECT_EQ(block->left, 340);
    EXPECT_EQ(block->right, 359);
}

TEST_F(CandidateDispatcherTest, OverlapNeedsACornerInsideEdgesIncluded) {
    struct Case {
        DispatchCandidate a, b;
        bool overlap;
    };
    const Case cases[] = {
        {CandidateBox(0, 10, 30, 20), CandidateBox(10, 0, 20, 30), false},  // a cross
        {CandidateBox(0, 0, 10, 10), CandidateBox(10, 10, 20, 20), true},   // corners touching
        {CandidateBox(0, 0, 10, 10), CandidateBox(5, 5, 20, 20), true},
        {CandidateBox(0, 0, 10, 10), CandidateBox(11, 0, 20, 10), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CandidatesOverlap(c.a, c.b), c.overlap);
        EXPECT_EQ(CandidatesOverlap(c.b, c.a), c.overlap);
    }
    OneStave();
    Publish();
    CCandidateDispatcher dispatcher(TheLocalizer(), CurrentAnalysisPage(), m_context, m_staves);
    dispatcher.Add(CandidateBox(0, 10, 30, 20), true);
    dispatcher.Add(CandidateBox(10, 0, 20, 30), true);
    EXPECT_EQ(dispatcher.Candidates().size(), 2u);
    // A third box meeting both merges them all, cascading.
    dispatcher.Add(CandidateBox(25, 15, 40, 40), true);
    dispatcher.Add(CandidateBox(15, 25, 26, 35), true);
    ASSERT_EQ(dispatcher.Candidates().size(), 1u);
    EXPECT_EQ(dispatcher.Candidates()[0].left, 0);
    EXPECT_EQ(dispatcher.Candidates()[0].bottom, 40);
}

TEST_F(CandidateDispatcherTest, DegenerateCandidatesAreNeverClassified) {
    OneStave();
    Publish();
    ScriptedDispatcher dispatcher(TheLocalizer(), CurrentAnalysisPage(), m_context, m_staves);
    dispatcher.SetOptions(kDispatchRests);
    dispatcher.Add(CandidateBox(200, 600, 200, 620), false);
    dispatcher.Add(CandidateBox(300, 600, 320, 600), false);
    dispatcher.Add(CandidateBox(400, 600, 420, 620), false);
    dispatcher.ClassifyAll();
    ASSERT_EQ(dispatcher.offered.size(), 1u);
    EXPECT_EQ(dispatcher.offered[0].left, 400);
}

// With spacing 20 the pair limit is 80: a union exactly 80 wide and high is
// offered, one a pixel wider is not.
TEST_F(CandidateDispatcherTest, PairUnionsUpToFourSpacingsAreOffered) {
    for (int extra : {0, 1}) {
        SCOPED_TRACE(extra);
        OneStave();
        Publish();
        ScriptedDispatcher dispatcher(TheLocalizer(), CurrentAnalysisPage(), m_context, m_staves);
        dispatcher.SetOptions(kDispatchRests | kDispatchPairs);
        dispatcher.Add(CandidateBox(200, 600, 220, 620), false);
        dispatcher.Add(CandidateBox(260 + extra, 660, 280 + extra, 680), false);
        dispatcher.ClassifyAll();
        EXPECT_EQ(Offers(dispatcher.offered, RECT{200, 600, 280 + extra, 680}), extra == 0 ? 1 : 0);
    }
}

// A candidate at the page's left edge claimed in the first pass is not
// offered again in the pair pass.
TEST_F(CandidateDispatcherTest, ACandidateAtXZeroIsTakenOnce) {
    OneStave();
    Publish();
    ScriptedDispatcher dispatcher(TheLocalizer(), CurrentAnalysisPage(), m_context, m_staves);
    dispatcher.SetOptions(kDispatchRests | kDispatchPairs);
    dispatcher.rest = [](RECT& box, int& restClass) {
        restClass = 4;
        return box.left == 0 && box.right == 20;
    };
    dispatcher.Add(CandidateBox(0, 600, 20, 620), false);
    dispatcher.Add(CandidateBox(30, 600, 50, 620), false);
    dispatcher.ClassifyAll();
    EXPECT_EQ(Offers(dispatcher.offered, RECT{0, 600, 20, 620}), 1);
    EXPECT_EQ(Offers(dispatcher.offered, RECT{0, 600, 50, 620}), 0);
    ASSERT_EQ(TheLocalizer().Rests().GetCount(), 1);
    EXPECT_EQ(TheLocalizer().Rests().GetEntry(0).m_rcBox.left, 0);
}

// An eighth rest cut into its flag and the stem piece just above: the union
// is classified again; when it passes it is the rest, when it fails the flag
// stays the rest and the piece stays free.
TEST_F(CandidateDispatcherTest, AFlaggedRestIsJoinedWithItsStemPiece) {
    const RECT flag{300, 620, 320, 640};
    const RECT whole{300, 612, 320, 640};
    for (bool unionPasses : {true, false}) {
        SCOPED_TRACE(unionPasses);
        ResetLocalizer();
        OneStave();
        Publish();
        ScriptedDispatcher dispatcher(TheLocalizer(), CurrentAnalysisPage(), m_context, m_staves);
        dispatcher.SetOptions(kDispatchRests);
        dispatcher.rest = [&](RECT& box, int& restClass) {
            restClass = 5;
            return box == flag || (unionPasses && box == whole);
        };
        dispatcher.Add(CandidateBox(300, 620, 320, 640), false);  // the flag
        dispatcher.Add(CandidateBox(305, 612, 312, 618), false);  // the stem piece above it
        dispatcher.ClassifyAll();
        ASSERT_EQ(TheLocalizer().Rests().GetCount(), 1);
        EXPECT_EQ(TheLocalizer().Rests().GetEntry(0).m_rcBox, unionPasses ? whole : flag);
        EXPECT_EQ(dispatcher.Candidates()[1].taken, unionPasses);
    }
}

// A recogniser that throws on one candidate costs that candidate only; a
// rest whose storing fails still claims its box.
TEST_F(CandidateDispatcherTest, AThrowingCandidateDoesNotEndTheRun) {
    OneStave();
    Publish();
    ScriptedDispatcher dispatcher(TheLocalizer(), CurrentAnalysisPage(), m_context, m_staves);
    dispatcher.SetOptions(kDispatchRests);
    dispatcher.rest = [](RECT& box, int& restClass) {
        if (box.left == 200) throw CLocExc_BadNum(7);
        restClass = 4;
        return true;
    };
    dispatcher.storeFails = true;
    dispatcher.Add(CandidateBox(200, 600, 220, 620), false);
    dispatcher.Add(CandidateBox(400, 600, 420, 620), false);
    dispatcher.ClassifyAll();
    ASSERT_EQ(dispatcher.offered.size(), 2u);
    EXPECT_FALSE(dispatcher.Candidates()[0].taken);
    EXPECT_TRUE(dispatcher.Candidates()[1].taken);
    EXPECT_EQ(TheLocalizer().Rests().GetCount(), 0);
}

TEST_F(CandidateDispatcherTest, ProfileRunsStartAboveTheThreshold) {
    const std::int16_t values[] = {0, 1, 2, 1, 0, 2, 2};
    int start = 0, end = 0;
    int next = FindProfileRun(0, 7, 0, 1, values, start, end);
    EXPECT_EQ(start, 2);
    EXPECT_EQ(end, 4);
    next = FindProfileRun(next, 7, 0, 1, values, start, end);
    EXPECT_EQ(start, 5);
    EXPECT_EQ(end, 7);
    EXPECT_EQ(next, 7);
    FindProfileRun(next, 7, 0, 1, values, start, end);
    EXPECT_EQ(start, -1);
}

}  // namespace
}  // namespace lyr::test
