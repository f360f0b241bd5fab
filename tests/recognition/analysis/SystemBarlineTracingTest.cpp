// System barline tracing on painted systems: a merged candidate is followed
// through every stave and committed only when the bars line up and end
// where they should.

#include <algorithm>
#include <vector>

#include "recognition/analysis/SystemBarlineTracing.h"
#include "tests/recognition/analysis/BarlineFixture.h"

namespace lyr {
namespace {

using test::BarlineTest;
using test::PageSynth;
using test::StaffLayout;

constexpr int kTop = 100;
constexpr int kStaveStep = 200;  // rows from one stave to the next

class SystemBarlineTracingTest : public BarlineTest {
protected:
    // A system of `count` staves from x 200 (`lefts` where given) to 1200,
    // joined (link words 0x04 and 0x08, and the bracket marks of word 1 so that
    // the stem test stays out of the way).
    void System(PageSynth& page, int count, std::vector<int> lefts = {}) {
        lefts.resize(static_cast<std::size_t>(count), 200);
        for (int i = 0; i < count; ++i) {
            m_staves.push_back(StaffLayout{lefts[static_cast<std::size_t>(i)], 1200, kTop + kStaveStep * i, 20, 2});
            AddStave(page, m_staves.back(), i > 0);
            PageStaveEntry& e = AnalysisStaveTable().m_aEntries[i];
            e.m_nGroupA = (i > 0 ? 0x08 : 0) | (i + 1 < count ? 0x04 : 0);
        }
    }
    // A bar over stave i's own height at x, `above` rows further up.
    void Bar(PageSynth& page, int i, int x, int above = 0) {
        const StaffLayout& s = m_staves[static_cast<std::size_t>(i)];
        page.Barline(x, s.top - above, s.top + 4 * s.spacing + s.thickness, 3);
    }
    // The merged candidate on the first stave's SpaceBarLines slot.
    static void Candidate(int x, int width) {
        AppendBarlineRecord(AnalysisSpaceBarLines().m_aSlots[0],
                            BarlineRecord{static_cast<std::int16_t>(x), 0, static_cast<std::int16_t>(x + width), 20,
                                          kBarThick});
    }
    // Traces candidate 1 and answers whether it was committed in every stave.
    bool Trace(PageSynth& page, int mode = 0) {
        Use(page);
        const int count = static_cast<int>(m_staves.size());
        for (int i = 0; i < count; ++i) AnalysisPageBarLines().m_aSlots[i].m_aHeader[kSlotCount] = 1;
        TraceSystemBarline(AnalysisStaveTable(), AnalysisPageBarLines(), AnalysisSpaceBarLines(), 1, 0, count, kTop, mode,
                           m_profile, CurrentAnalysisPage());
        int committed = 0;
        for (int i = 0; i < count; ++i) committed += AnalysisPageBarLines().m_aSlots[i].Count() == 2 ? 1 : 0;
        EXPECT_TRUE(committed == 0 || committed == count) << "all staves or none";
        return committed == count;
    }
    static const BarlineRecord& Traced(int stave) { return AnalysisPageBarLines().m_aSlots[stave].Record(1); }

    std::vector<StaffLayout> m_staves;
};

TEST_F(SystemBarlineTracingTest, BarsThatAllDriftAlikePass) {
    for (const int x : {600, 606}) {
        ResetTables();
        m_staves.clear();
        PageSynth page(1400, 900);
        System(page, 3);
        for (int i = 0; i < 3; ++i) Bar(page, i, x);
        Candidate(600, 25);
        EXPECT_TRUE(Trace(page)) << x;
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(Traced(i).m_nLeft, x);
            EXPECT_EQ(AnalysisStaveTable().m_aEntries[i].m_nGapLink & 0x02, 0x02) << "traced at system level";
        }
    }
}

TEST_F(SystemBarlineTracingTest, AFirstStaveOffByThreeQuartersOfASpacingDropsTheCandidate) {
    PageSynth page(1400, 900);
    System(page, 3);
    Bar(page, 0, 615);  // 3S/4 right of the others
    Bar(page, 1, 600);
    Bar(page, 2, 600);
    Candidate(600, 25);
    EXPECT_FALSE(Trace(page));

    ResetTables();
    m_staves.clear();
    PageSynth closer(1400, 900);
    System(closer, 3);
    Bar(closer, 0, 614);
    Bar(closer, 1, 600);
    Bar(closer, 2, 600);
    Candidate(600, 25);
    EXPECT_TRUE(Trace(closer));
}

// Four staves: the up budget is 1. A bar that runs on above a stave into
// nothing (no link there, no bar below it either) fails its end test; two
// such staves drop the candidate.
TEST_F(SystemBarlineTracingTest, FourStavesWithTwoFailingEndsDropTheCandidate) {
    const struct {
        std::vector<int> failing;
        bool committed;
    } cases[] = {{{}, true}, {{1}, true}, {{1, 3}, false}};
    for (const auto& c : cases) {
        ResetTables();
        m_staves.clear();
        PageSynth page(1400, 1000);
        System(page, 4);
        for (int i = 0; i < 4; ++i) {
            const bool fails = std::find(c.failing.begin(), c.failing.end(), i) != c.failing.end();
            Bar(page, i, 600, fails ? 60 : 0);
        }
        Candidate(600, 3);
        EXPECT_EQ(Trace(page), c.committed) << c.failing.size();
    }
}

// A candidate that projects more than u left of a stave's start is recorded
// there as a line of max(u, 3) columns at the stave's left x.
TEST_F(SystemBarlineTracingTest, AProjectionLeftOfTheStaveStartBecomesALineAtItsLeftX) {
    PageSynth page(1400, 900);
    System(page, 2, {200, 230});
    Bar(page, 0, 200);
    Bar(page, 1, 200);
    Candidate(200, 3);
    Trace(page);
    EXPECT_EQ(Traced(1).m_nLeft, 230);
    EXPECT_EQ(Traced(1).m_nRight, 234);
    EXPECT_EQ(Traced(1).m_nKind, kBarOpening);
}

// A system whose gaps hold no gap barline is not traced and loses its links;
// only a system that runs to the page's last stave is traced, in mode 1.
TEST_F(SystemBarlineTracingTest, ASystemWithoutGapBarlinesIsNotTraced) {
    PageSynth page(1400, 1000);
    System(page, 2);
    m_staves.push_back(StaffLayout{200, 1200, kTop + 2 * kStaveStep, 20, 2});  // a system of its own
    AddStave(page, m_staves.back());
    for (int i = 0; i < 3; ++i) Bar(page, i, 600);
    Candidate(600, 3);
    PageStaveTable& table = AnalysisStaveTable();
    table.m_aEntries[0].m_nGroupA |= 0x10;
    table.m_aEntries[1].m_nGroupA |= 0x10;
    Use(page);
    ResolveSystemBarlines(AnalysisStaveTable(), AnalysisPageBarLines(), AnalysisSpaceBarLines(), m_profile, CurrentAnalysisPage());
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(table.m_aEntries[i].m_nGroupA & 0x1C, 0) << i;
        EXPECT_EQ(table.m_aEntries[i].m_nGapLink, 0) << i;
        EXPECT_EQ(AnalysisPageBarLines().m_aSlots[i].Count(), 1) << "emptied, nothing traced";
    }

    // The same two staves as the page's last system are traced in mode 1,
    // which marks no stave as traced at system level.
    ResetTables();
    m_staves.clear();
    PageSynth last(1400, 900);
    System(last, 2);
    for (int i = 0; i < 2; ++i) Bar(last, i, 600);
    Candidate(600, 3);
    Use(last);
    ResolveSystemBarlines(AnalysisStaveTable(), AnalysisPageBarLines(), AnalysisSpaceBarLines(), m_profile, CurrentAnalysisPage());
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(AnalysisPageBarLines().m_aSlots[i].Count(), 2);
        EXPECT_EQ(Traced(i).m_nLeft, 600);
        EXPECT_EQ(AnalysisStaveTable().m_aEntries[i].m_nGapLink & 0x02, 0);
    }
}

// The end tests on the table's current stave: a bar that stops at the stave
// ends cleanly; one that runs on far above it into nothing does not.
TEST_F(SystemBarlineTracingTest, EndTests) {
    PageSynth page(1400, 700);
    System(page, 1);
    Bar(page, 0, 600);
    Bar(page, 0, 900, 110);
    Use(page);
    AnalysisStaveTable().m_nCurrent = 0;
    const auto box = [](int x) {
        CShortRect r{};
        r.Set(x, kTop - 4, x + 3, kTop + 82 + 4);
        return r;
    };
    EXPECT_EQ(TestBarlineEndAbove(AnalysisStaveTable(), box(600), m_profile, CurrentAnalysisPage()), 1);
    EXPECT_EQ(TestBarlineEndBelow(AnalysisStaveTable(), box(600), m_profile, CurrentAnalysisPage()), 1);
    EXPECT_EQ(TestBarlineEndAbove(AnalysisStaveTable(), box(900), m_profile, CurrentAnalysisPage()), 0);
    EXPECT_EQ(TestBarlineEndBelow(AnalysisStaveTable(), box(900), m_profile, CurrentAnalysisPage()), 1);
}

// A barline with free ends against a stem with a head on one side.
TEST_F(SystemBarlineTracingTest, BarlineAgainstStem) {
    PageSynth page(1400, 700);
    System(page, 1);
    Bar(page, 0, 600);
    page.Stem(900, kTop - 40, kTop + 60, 3);  // a stem with a head at its foot, on its left
    page.FilledHead(892, kTop + 60, 20);
    Use(page);
    const PageStaveEntry& e = AnalysisStaveTable().m_aEntries[0];
    const auto bar = [](int x) {
        CShortRect r{};
        r.Set(x, kTop, x + 3, kTop + 80);
        return r;
    };
    EXPECT_EQ(TestBarlineAgainstStem(e, bar(600), m_profile, CurrentAnalysisPage()), 1);
    EXPECT_LE(TestBarlineAgainstStem(e, bar(900), m_profile, CurrentAnalysisPage()), 0);
}

}  // namespace
}  // namespace lyr
