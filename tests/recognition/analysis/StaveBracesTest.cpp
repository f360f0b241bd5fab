/*
 * Checks how braces and brackets at the left of the staves are recognised, first on whole
 * synthetic pages and then step by step. The page tests paint marks beside two staves, run
 * FindStaveBraces on the shared analysis tables and read the join flags back from the stave
 * entries, so the tables are reset before a page is set up. The later tests need no page: they
 * hand FindProfilePeaks a made-up column profile and TestBraceShape made-up level counts, which
 * pins run edges, list capacity and slope limits to exact numbers.
 */
#include <functional>
#include <vector>

#include "recognition/analysis/StaveBraces.h"
#include "tests/recognition/analysis/BarlineFixture.h"
#include "tests/recognition/support/ShortRectBox.h"

namespace lyr {
namespace {

using test::BarlineTest;
using test::PageSynth;
using test::StaffLayout;

using test::Box;

// Two staves of a system at 300 dpi (S = 20, H = 80): rows 100 … 181 and
// 280 … 361, both starting at x 200 with the system's opening line there.
const StaffLayout kUpper{200, 680, 100, 20, 2};
const StaffLayout kLower{200, 680, 280, 20, 2};

class StaveBracesTest : public BarlineTest {
protected:
    // Index 0 is the upper stave and index 1 the lower. A mark that joins them reads kJoinsNext in
    // 0 and kJoinsPrevious in 1; without a mark both are 0.
    struct Marks {
        int bracket[2];
        int brace[2];
    };
    // Puts both staves into one system and lets `paint` draw before Use hands the page over, so
    // the marks are part of what is analysed.
    Marks Find(const std::function<void(PageSynth&)>& paint, bool opening = true) {
        ResetTables();
        PageSynth page(700, 420);
        AddStave(page, kUpper);
        AddStave(page, kLower, true);
        if (opening) page.Barline(200, 100, 362, 3);
        paint(page);
        Use(page);
        PageStaveTable& table = AnalysisStaveTable();
        for (int i = 0; i < 2; ++i) {
            // The non-zero filler gives the checks below their force: the fields can read 0
            // afterwards only if FindStaveBraces cleared them itself.
            table.m_aEntries[i].m_nLeftEndMarks = 0x55;
            table.m_aEntries[i].m_nBraceScratch = 0x66;
        }
        FindStaveBraces(AnalysisStaveTable(), m_profile, CurrentAnalysisPage());
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(table.m_aEntries[i].m_nLeftEndMarks, 0) << "words 3 to 6 start from 0";
            EXPECT_EQ(table.m_aEntries[i].m_nBraceScratch, 0);
        }
        // Brackets are reported in m_nGroupB and braces in m_nGroupC, so a test can also check
        // that one mark is not taken for the other.
        return {{table.m_aEntries[0].m_nGroupB, table.m_aEntries[1].m_nGroupB},
                {table.m_aEntries[0].m_nGroupC, table.m_aEntries[1].m_nGroupC}};
    }
};

TEST_F(StaveBracesTest, BracesJoinTheirStaves) {
    // The brace's curve is seen in the upper stave's area, the lower
    // stave's area and the gap: three positive shape tests.
    const struct {
        int width;
        int stroke;
    } cases[] = {{20, 5}, {24, 7}, {28, 9}};
    for (const auto& c : cases) {
        const Marks m = Find([&](PageSynth& p) { p.Brace(194, 100, 362, c.width, c.stroke); });
        EXPECT_EQ(m.brace[0], kJoinsNext) << c.width;
        EXPECT_EQ(m.brace[1], kJoinsPrevious) << c.width;
        EXPECT_EQ(m.bracket[0], 0) << c.width;
        EXPECT_EQ(m.bracket[1], 0) << c.width;
    }
}

TEST_F(StaveBracesTest, TwoOfThreeShapesAreNoBrace) {
    const struct {
        const char* name;
        std::function<void(PageSynth&)> paint;
    } cases[] = {
        {"nothing but the opening line", [](PageSynth&) {}},
        {"a brace over the upper stave and the gap", [](PageSynth& p) { p.Brace(194, 100, 276, 24, 7); }},
        {"a brace beside each stave, none in the gap",
         [](PageSynth& p) {
             // The two pieces leave the rows between 181 and 280 without a curve, so the gap is
             // the one area of the three that must fail.
             p.Brace(194, 100, 181, 24, 7);
             p.Brace(194, 280, 362, 24, 7);
         }},
    };
    for (const auto& c : cases) {
        const Marks m = Find(c.paint);
        EXPECT_EQ(m.brace[0], 0) << c.name;
        EXPECT_EQ(m.brace[1], 0) << c.name;
        EXPECT_EQ(m.bracket[0], 0) << c.name;
        EXPECT_EQ(m.bracket[1], 0) << c.name;
    }
}

TEST_F(StaveBracesTest, BracketsAreStraightLinesAtMostAQuarterOfTheStaveHighWide) {
    // q = (80 + 2) / 4 = 20; a bar w wide gives a run of w + 1 between its edges.
    const struct {
        int thickness;
        bool opening;
        bool bracketed;
    } cases[] = {
        {4, true, true}, {10, true, true}, {16, true, true}, {20, true, false}, {30, true, false},
        {10, false, true},  // no opening line: the rightmost run itself
        {20, false, false},
    };
    for (const auto& c : cases) {
        // The x depends on the thickness so that the bar always stops 4 pixels short of the
        // opening line: a thickness of 10 runs from 186 to 196. By the rule above, 16 gives a run
        // of 17, within 20, and 20 gives 21, one too many.
        const Marks m = Find([&](PageSynth& p) { p.Bracket(200 - 4 - c.thickness, 100, 362, c.thickness); }, c.opening);
        EXPECT_EQ(m.bracket[0], c.bracketed ? kJoinsNext : 0) << c.thickness << (c.opening ? " beside" : " alone");
        EXPECT_EQ(m.bracket[1], c.bracketed ? kJoinsPrevious : 0) << c.thickness;
        EXPECT_EQ(m.brace[0], 0) << c.thickness;
        EXPECT_EQ(m.brace[1], 0) << c.thickness;
    }
}

TEST_F(StaveBracesTest, StavesOfDifferentSystemsAreNotJoined) {
    // Find cannot serve here, because it always adds the lower stave to the upper one's system.
    // The bracket and the brace have sizes that join staves in the tests above, so the zeros are
    // owed to the system boundary.
    ResetTables();
    PageSynth page(700, 420);
    AddStave(page, kUpper);
    AddStave(page, kLower);  // a system of its own
    page.Bracket(186, 100, 362, 10);
    page.Brace(170, 100, 362, 24, 7);
    Use(page);
    FindStaveBraces(AnalysisStaveTable(), m_profile, CurrentAnalysisPage());
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(AnalysisStaveTable().m_aEntries[i].m_nGroupB, 0);
        EXPECT_EQ(AnalysisStaveTable().m_aEntries[i].m_nGroupC, 0);
    }
}

// The list fills from its end downwards: n starts at kBraceListWords and drops by two for each
// pair, so the rightmost run sits last and the closing pair, twice the box's left edge, lowest.
// Stored edges are the columns just outside a run: 112 … 115 becomes 111, 116. Three pairs take n
// from 10 to 4.
TEST(ProfilePeaksTest, RunsFromTheRightWithEdgesAtTheirFeet) {
    // Box columns 100 … 119. Two sharp runs (105 … 107 and 112 … 115), and
    // a run with sloping sides (feet of 10 and 20 beside columns of 50).
    const struct {
        const char* name;
        std::vector<std::int16_t> profile;
        int n;
        std::vector<int> words;  // from word n up
    } cases[] = {
        {"two sharp runs and the closing empty pair",
         {0, 0, 0, 0, 0, 50, 50, 50, 0, 0, 0, 0, 50, 50, 50, 50, 0, 0, 0, 0},
         4,
         {100, 100, 104, 108, 111, 116}},
        {"sloping sides: the edges move out to the feet",
         {0, 0, 0, 0, 0, 0, 0, 10, 20, 50, 50, 20, 10, 0, 0, 0, 0, 0, 0, 0},
         6,
         {100, 100, 106, 113}},
        {"a run reaching the box's left edge", {50, 50, 50, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 6,
         {100, 100, 100, 103}},
    };
    for (const auto& c : cases) {
        BraceRunList list{};
        // Words 0 and 1 hold the marks, below the space for runs; recognisable values show that
        // the search does not write over them.
        list[0] = 7;
        list[1] = 9;
        int n = kBraceListWords;
        FindProfilePeaks(list, c.profile, n, Box(100, 0, 120, 80), 119, 30);
        EXPECT_EQ(n, c.n) << c.name;
        EXPECT_EQ(std::vector<int>(list.begin() + n, list.end()), c.words) << c.name;
        EXPECT_EQ(list[0], 7) << "the marks stay";
        EXPECT_EQ(list[1], 9);
    }
}

TEST(ProfilePeaksTest, AtMostFourRunsFitBelowTheMarks) {
    std::vector<std::int16_t> profile(40, 0);
    // Ten one-column runs, at 1, 5, … 37, are more than the list can take. Four pairs bring n from
    // 10 to 2, and a fifth would land on the two mark words.
    for (int i = 1; i < 40; i += 4) profile[static_cast<std::size_t>(i)] = 50;
    BraceRunList list{};
    int n = kBraceListWords;
    FindProfilePeaks(list, profile, n, Box(0, 0, 40, 80), 39, 30);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(list[0], 0);
    EXPECT_EQ(list[1], 0);
}

TEST(BraceShapeTest, LevelCountsOfABraceFallAlongALine) {
    const CShortRect box = Box(0, 0, 100, 80);
    const auto line = [](double start, double slope) {
        std::vector<std::int16_t> counts(80);
        // Adding 0.5 before the cast rounds to the nearest count, and the maximum keeps counts
        // from going negative. That floor also bends the line: 40 − 0.58k reaches 0 at level 69,
        // and the eleven zeros up to level 79 flatten the fit, which is why its slope is −0.53.
        for (int k = 0; k < 80; ++k) counts[static_cast<std::size_t>(k)] = static_cast<std::int16_t>(std::max(0.0, start + slope * k + 0.5));
        return counts;
    };
    const struct {
        const char* name;
        std::vector<std::int16_t> counts;
        int stave;
        int gap;
    } cases[] = {
        {"falling by a quarter", line(20, -0.25), 1, 1},
        {"flat: a straight line", line(4, 0), 0, 0},
        // A fitted slope of −0.53: within the stave form's limit (−0.55),
        // beyond the gap form's (−0.5); too high a start for either parabola.
        {"falling by 0.58: only the stave's form", line(40, -0.58), 1, 0},
        {"falling too steeply", line(60, -0.8), 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TestBraceShape(box, c.counts, false), c.stave) << c.name;
        EXPECT_EQ(TestBraceShape(box, c.counts, true), c.gap) << c.name << " (gap)";
    }
}

}  // namespace
}  // namespace lyr
