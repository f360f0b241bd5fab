// The compact-blob test and the augmentation dots of a chord on painted pages.

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "recognition/analysis/PageStaveTable.h"
#include "recognition/notes/DotSearch.h"
#include "recognition/notes/HoleSearch.h"
#include "tests/recognition/localizer/StemFixture.h"

namespace lyr::test {
namespace {

class DotSearchTest : public StemFixture {
protected:
    int Find(int left, int top, int right, int bottom, int n, int maxSize, int b, CShortRect& box,
             bool bandEnds = false) {
        CShortRect zone{};
        zone.Set(left, top, right, bottom);
        std::vector<std::int16_t> rows(4000), edges(4000);
        return FindCompactBlob(Runs(), zone, rows, edges, n, maxSize, b, box, bandEnds);
    }

    // A stem-down chord of filled heads left of the stem at x 400, steps
    // from the highest: painted, and as the stem store holds it.
    void PaintDownChord(std::initializer_list<int> steps) {
        m_page.Stem(400, StepRow(*steps.begin()) - 60, StepRow(*(steps.end() - 1)) + 2, 3);
        for (const int step : steps) m_page.Head(388, StepRow(step) + 1, 25, 22, 20, false);
    }
    CLocStem& DownChord(std::initializer_list<int> steps) {
        CLocStem& stem = NewStem(RECT{400, StepRow(*steps.begin()) - 60, 403, StepRow(*(steps.end() - 1)) + 2});
        stem.m_bDown = 1;
        for (const int step : steps) {
            CLocNote& head = stem.TakeNote();
            head.Init(step, RECT{376, StepRow(step) - 10, 401, StepRow(step) + 12});
            head.m_bLeft = 1;
        }
        stem.UpdateHeadBounds();
        return stem;
    }
};

TEST_F(DotSearchTest, CompactBlobsAreTellFromLinesAndStrokes) {
    struct Case {
        const char* what;
        int left, top, right, bottom;  // painted
        bool found;
    };
    const std::vector<Case> cases = {
        {"solid square", 120, 520, 131, 531, true},
        {"horizontal line", 110, 524, 150, 530, false},
        {"thick vertical stroke", 120, 500, 128, 560, false},
    };
    for (const Case& c : cases) {
        m_page.FillRect(100, 450, 200, 620, false);
        m_page.FillRect(c.left, c.top, c.right, c.bottom);
        Ready(false);
        CShortRect box{};
        const int end = Find(100, 480, 200, 580, 5, 14, 0, box);
        EXPECT_EQ(end > 0, c.found) << c.what;
        if (c.found && end > 0) {
            EXPECT_EQ(box, (CShortRect{static_cast<std::int16_t>(c.left), static_cast<std::int16_t>(c.top),
                                       static_cast<std::int16_t>(c.right - 1), static_cast<std::int16_t>(c.bottom)}))
                << c.what;
            EXPECT_EQ(end, c.right) << c.what;
        }
    }
}

TEST_F(DotSearchTest, AShapeThatIsNoDotAndItsPartThatIsOne) {
    struct Rect {
        int left, top, right, bottom;
    };
    struct Case {
        const char* what;
        std::vector<Rect> painted;
        Rect erased;  // what is left of the shape then is a dot
        int n, maxSize;
    };
    const std::vector<Case> cases = {
        // Eleven columns: six solid rows, then two legs five rows long with
        // a two-column notch between them under the middle. The band's
        // middle row is the last solid one; growing down from it the legs
        // belong to the blob, and the notch at the centre column leaves it
        // taller than its solid part, so it is no dot. Its solid top alone
        // is an 11 x 6 dot.
        {"notched from below", {{120, 520, 131, 526}, {120, 526, 125, 531}, {127, 526, 131, 531}},
         {120, 526, 131, 531}, 5, 14},
        // Three narrow rows on a block wider than a dot and taller than a
        // line (a neighbouring head's top): the block's rows are no part of
        // a dot, and the narrow rows left are that head's. Cut to a line's
        // rows, the block is a line the dot stands on.
        {"narrow top of a block", {{130, 500, 134, 503}, {124, 503, 140, 515}}, {124, 506, 140, 515}, 3, 11},
    };
    for (const Case& c : cases) {
        m_page.FillRect(100, 450, 200, 620, false);
        for (const Rect& r : c.painted) m_page.FillRect(r.left, r.top, r.right, r.bottom);
        Ready(false);
        CShortRect box{};
        EXPECT_EQ(Find(100, 480, 200, 580, c.n, c.maxSize, 0, box), 0) << c.what;
        m_page.FillRect(c.erased.left, c.erased.top, c.erased.right, c.erased.bottom, false);
        Ready(false);
        EXPECT_GT(Find(100, 480, 200, 580, c.n, c.maxSize, 0, box), 0) << c.what;
    }
}

TEST_F(DotSearchTest, ADotIsFoundBesideATallerNeighbourInItsRows) {
    // The dot near the zone's top, a neighbour's head below and beside it
    // (taller than a dot) in the same rows and below: the rows dark across
    // the zone reach down past the dot, and their middle row misses it; the
    // band's ends find it.
    m_page.FillRect(100, 450, 200, 620, false);
    m_page.Dot(130, 490, 9);
    m_page.FillRect(170, 487, 185, 520);
    Ready(false);
    CShortRect box{};
    EXPECT_EQ(Find(100, 484, 200, 580, 4, 14, 0, box), 0);  // the middle row alone
    ASSERT_GT(Find(100, 484, 200, 580, 4, 14, 0, box, true), 0);
    EXPECT_GE(box.left, 125);
    EXPECT_LE(box.right, 135);
    EXPECT_LE(box.bottom, 496);
}

// A dot of six rows as a page turned 1 degree and speckled leaves it (the
// first row two pixels, trimmed from the blob): a pixel off the left end of
// its middle row leaves that row's left half one pixel against three, and
// the row beside it, whose halves are even, makes it a dot.
TEST_F(DotSearchTest, ADotNotchedInItsMiddleRowByAPixel) {
    const std::vector<std::pair<int, int>> rows = {{152, 154}, {150, 155}, {150, 156},
                                                   {151, 156}, {150, 156}, {150, 155}};  // from row 530 down
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int y = 530 + static_cast<int>(i);
        m_page.FillRect(rows[i].first, y, rows[i].second, y + 1);
    }
    Ready(false);
    CShortRect box{};
    EXPECT_GT(Find(140, 527, 165, 539, 3, 10, 3, box), 0);
}

// The next head of a packed group of thirty-seconds, on a page turned 2
// degrees, seen through the band where a chord's dots are looked for: the
// band holds its narrow top and the first rows of its body. Trimmed of the
// wide rows as of a staff line, the top alone was a dot; the wide rows run
// on for more than its height. A dot on a line keeps the line's rows.
TEST_F(DotSearchTest, TheTopOfAHeadIsNoDot) {
    struct Case {
        const char* what;
        int wideRows;  // 14 columns wide under the 6 x 4 top
        bool found;
    };
    const std::vector<Case> cases = {{"a head's body under it", 12, false}, {"a staff line under it", 3, true}};
    for (const Case& c : cases) {
        m_page.FillRect(100, 450, 200, 620, false);
        m_page.FillRect(150, 530, 156, 534);
        m_page.FillRect(146, 534, 160, 534 + c.wideRows);
        Ready(false);
        CShortRect box{};
        EXPECT_EQ(Find(140, 527, 170, 538, 3, 10, 3, box) > 0, c.found) << c.what;
    }
}

TEST_F(DotSearchTest, RoundDotIsAcceptedAndTheRightMarginHidesIt) {
    m_page.Dot(150, 530, 11);
    Ready(false);
    CShortRect box{};
    EXPECT_GT(Find(100, 480, 200, 580, 4, 14, 0, box), 0);
    EXPECT_GE(box.left, 144);
    EXPECT_LE(box.right, 156);
    // The zone ends 3 columns right of the dot: within a margin of 5 it is not reported.
    EXPECT_GT(Find(100, 480, 159, 580, 4, 14, 0, box), 0);
    EXPECT_EQ(Find(100, 480, 159, 580, 4, 14, 5, box), 0);
}

TEST_F(DotSearchTest, DotTouchingAStaffLineIsFoundWithoutTheLine) {
    // The dot hangs below line 1 (rows 320, 321), touching it.
    m_page.Dot(600, LineRow(1) + 2 + 5, 11);
    Ready();
    CShortRect box{};
    ASSERT_GT(Find(560, LineRow(1) - 8, 660, LineRow(1) + 18, 4, 14, 0, box), 0);
    EXPECT_GE(box.top, LineRow(1) + 1);
    EXPECT_LE(box.bottom - box.top, 13);
}

TEST_F(DotSearchTest, ChordDotsSitInTheSpacesOfTheirHeads) {
    // A stem-down chord: one head on line 2 (step 132), one in the bottom space (step 129).
    PaintDownChord({132, 129});
    m_page.Dot(420, StepRow(133), 9);  // in the space above the line head
    m_page.Dot(420, StepRow(129), 9);  // in the lower head's own space
    m_page.Dot(440, StepRow(129), 9);  // and a second one
    Ready();
    CLocStem& stem = DownChord({132, 129});
    stem.FindDots(Params());
    stem.SortNotes();
    EXPECT_EQ(stem.m_pSorted[0]->m_nDotCount, 1);
    EXPECT_LT(stem.m_pSorted[0]->m_rcDots.bottom, StepRow(132));
    EXPECT_EQ(stem.m_pSorted[1]->m_nDotCount, 2);
    // Counts 1 and 2 are as frequent: the smaller wins.
    EXPECT_EQ(stem.m_nDots, 1);

    // Trimming over two of the lower head's two dots' right part shortens them to one.
    const RECT lowerDots = stem.m_pSorted[1]->m_rcDots;
    EXPECT_EQ(stem.TrimDots(RECT{lowerDots.left + 14, lowerDots.top - 2, lowerDots.right + 5, lowerDots.bottom + 2}), 1);
    EXPECT_EQ(stem.m_pSorted[1]->m_nDotCount, 1);
    EXPECT_EQ(stem.m_pSorted[1]->m_rcDots.right, lowerDots.left + 14);
    EXPECT_EQ(stem.m_nDots, 1);
    // A rectangle over the single dot of the upper head removes it.
    EXPECT_EQ(stem.TrimDots(stem.m_pSorted[0]->m_rcDots), 1);
    EXPECT_EQ(stem.m_pSorted[0]->m_nDotCount, 0);
}

TEST_F(DotSearchTest, EachFurtherDotIsSoughtFromTheColumnAfterTheDotBefore) {
    // Filled heads 23 wide: dots of 4 to 14 pixels in bands 34 wide, ending
    // 4 columns before a band's right edge. The first dot covers columns
    // 416 to 424; the next band runs from 425 to 459, so a second dot may
    // end at column 454 but not at 455.
    struct Case {
        int secondX;
        int dots;
        int right;  // of the dots box: the last dot's last column
    };
    for (const Case& c : {Case{450, 2, 454}, Case{451, 1, 424}}) {
        m_page.FillRect(370, StepRow(133), 480, StepRow(125), false);
        PaintDownChord({129});
        m_page.Dot(420, StepRow(129), 9);
        m_page.Dot(c.secondX, StepRow(129), 9);
        m_stems = std::make_unique<CLocStemArray>();
        Ready();
        CLocStem& stem = DownChord({129});
        stem.FindDots(Params());
        const CLocNote& head = *stem.m_pSorted[0];
        EXPECT_EQ(head.m_nDotCount, c.dots) << c.secondX;
        EXPECT_EQ(head.m_rcDots.left, 416) << c.secondX;
        EXPECT_EQ(head.m_rcDots.right, c.right) << c.secondX;
        EXPECT_EQ(stem.m_nDots, c.dots) << c.secondX;
    }
}

TEST(CountMonotoneStretchesTest, ShortStretchesDoNotTurn) {
    struct Case {
        std::vector<std::int16_t> values;
        int minLength;
        int count;
        int last;
    };
    const std::vector<Case> cases = {
        {{1, 2, 3, 2, 1}, 1, 2, 3},        // up, then down: one turn, and the first two differ
        {{1, 1, 1}, 1, 0, 3},              // flat: one stretch
        {{1, 2, 1, 2, 1, 2}, 2, 1, 2},     // zigzag of stretches too short to turn
        {{5, 5, 6, 7, 7, 3, 2}, 2, 1, 3},  // equal neighbours continue a stretch
    };
    for (const Case& c : cases) {
        const int result = CountMonotoneStretches(c.values, c.minLength);
        EXPECT_EQ(result & 0xFFFF, c.count) << c.values.size();
        EXPECT_EQ(result >> 16, c.last) << c.values.size();
    }
}

TEST_F(DotSearchTest, DotsBesideAHeadAndBesideAChord) {
    m_page.Head(388, StepRow(131) + 1, 25, 22, 20, false);
    m_page.Dot(420, StepRow(131), 9);
    m_page.Dot(440, StepRow(131), 9);
    Ready();
    // The y of staff position i: step 156 − 2i.
    std::vector<std::int16_t> yTable;
    for (int i = 0; i < 20; ++i) yTable.push_back(static_cast<std::int16_t>(StepRow(156 - 2 * i)));
    std::vector<std::int16_t> rows(4000), edges(4000);
    DotSearchContext context{&Runs(), rows, edges, nullptr, CShortRect{376, 0, 401, 0}};
    CShortRect head{};
    head.Set(376, StepRow(131) - 10, 401, StepRow(131) + 12);
    int count = 7;
    EXPECT_GT(FindDotsBesideHead(head, yTable, 131, count, context), 440);
    EXPECT_EQ(count, 7 + 2 * 256);

    // A dot that meets a known symbol's box is not counted.
    std::vector<std::int16_t> known = {8, 0, 0, 0, 414, static_cast<std::int16_t>(StepRow(131) - 6), 426,
                                       static_cast<std::int16_t>(StepRow(131) + 6)};
    DotSearchContext claimed{&Runs(), rows, edges, known.data(), context.reference};
    count = 0;
    EXPECT_EQ(FindDotsBesideHead(head, yTable, 131, count, claimed), 0);
    EXPECT_EQ(count, 0);

    // The chord: one head of two dots; the count goes to every entry.
    std::vector<std::uint8_t> first = {2, 131, 0};
    std::vector<std::uint8_t> second = {1};
    EXPECT_GT(FindDotsBesideChord(yTable, first, second, 25, context), 440);
    EXPECT_EQ(first[2], 2);
}

TEST_F(DotSearchTest, RegionRowsAreTracedAroundTheMiddle) {
    m_page.FillRect(600, 500, 612, 509);
    Ready(false);
    CShortRect box{};
    box.Set(596, 496, 616, 513);
    std::vector<std::int16_t> runs(64);
    int first = 0, last = 0;
    ASSERT_EQ(TraceRegionRows(Runs(), box, true, 20, 20, runs, first, last), 9);
    EXPECT_EQ(first, 500);
    EXPECT_EQ(last, 508);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(runs[static_cast<std::size_t>(2 * i)], 600);
        EXPECT_EQ(runs[static_cast<std::size_t>(2 * i + 1)], 612);
    }
    // A row limit of 2 stops the trace three rows from the seed.
    EXPECT_EQ(TraceRegionRows(Runs(), box, true, 2, 20, runs, first, last), 7);
    // Nothing black in an empty box.
    box.Set(700, 700, 720, 720);
    EXPECT_EQ(TraceRegionRows(Runs(), box, true, 20, 20, runs, first, last), 0);
}

TEST_F(DotSearchTest, OpenHeadsAreToldFromFilledHeadsAndFrames) {
    m_page.Head(300, 400, 25, 22, 20, true);
    m_page.Head(500, 400, 25, 22, 20, false);
    m_page.FillRect(688, 389, 713, 411);  // a frame: straight sides round its hole
    m_page.FillRect(690, 394, 711, 406, false);
    // A hollow head cut by a staff line through its middle.
    m_page.Head(900, 400, 25, 22, 20, true);
    m_page.FillRect(880, 400, 920, 402);
    Ready(false);
    std::vector<std::int16_t> buffer(4000);
    const auto box = [](int cx) {
        CShortRect b{};
        b.Set(cx - 12, 389, cx + 13, 411);
        return b;
    };
    const int open = TestOpenHead(Runs(), box(300), 20, buffer);
    EXPECT_TRUE(open == 25 || open == 25 << 8) << open;
    EXPECT_EQ(TestOpenHead(Runs(), box(500), 20, buffer), 0);
    EXPECT_EQ(TestOpenHead(Runs(), box(700), 20, buffer), 0);
    EXPECT_EQ(TestOpenHead(Runs(), box(900), 20, buffer), 0);
    EXPECT_EQ(TestSplitOpenHead(Runs(), box(900), 20, buffer), open);
    EXPECT_EQ(TestSplitOpenHead(Runs(), box(500), 20, buffer), 0);

    // In a box, against a stave of line distance 20.
    PageStaveTable table;
    table.m_nStaves = 1;
    table.m_aEntries[0] = Stave(100, 1100, 360, 20);
    PageStaveTable* previous = UseAnalysisStaveTable(&table);
    CShortRect loose{};
    loose.Set(284, 390, 316, 410);
    EXPECT_GT(TestOpenHeadInBox(Runs(), loose, 20, buffer, false), 0);  // the width of the walls found
    loose.Set(484, 390, 516, 410);
    EXPECT_EQ(TestOpenHeadInBox(Runs(), loose, 20, buffer, false), 0);
    loose.Set(284, 395, 316, 400);  // too low for a head
    EXPECT_EQ(TestOpenHeadInBox(Runs(), loose, 20, buffer, false), 0);
    UseAnalysisStaveTable(previous);
}

// A second of open heads on both sides of one stem: from the head on one
// side the search finds the other beyond the stem, whichever side it starts
// from; a filled head or nothing there is no open head.
TEST_F(DotSearchTest, AnOpenHeadIsFoundOnTheFarSideOfAStem) {
    // Stems at x 300, 500 and 700, each with an open head left of it; right
    // of them an open head, a filled head and nothing.
    for (const int stem : {300, 500, 700}) {
        m_page.FillRect(stem, 330, stem + 3, 411);
        m_page.Head(stem - 13, 400, 25, 22, 20, true);
    }
    m_page.Head(316, 400, 25, 22, 20, true);
    m_page.Head(516, 400, 25, 22, 20, false);
    Ready(false);
    PageStaveTable table;
    table.m_nStaves = 1;
    table.m_aEntries[0] = Stave(100, 1100, 360, 20);
    PageStaveTable* previous = UseAnalysisStaveTable(&table);
    std::vector<std::int16_t> buffer(4000);
    const auto headBox = [](int cx) {
        CShortRect b{};
        b.Set(cx - 12, 389, cx + 13, 411);
        return b;
    };
    const auto stemBox = [](int x) {
        CShortRect b{};
        b.Set(x, 330, x + 3, 411);
        return b;
    };
    EXPECT_GT(TestOpenHeadAt(Runs(), headBox(287), 20, 25, buffer, stemBox(300), false), 0) << "right of the stem";
    EXPECT_GT(TestOpenHeadAt(Runs(), headBox(316), 20, 25, buffer, stemBox(300), false), 0) << "left of it";
    EXPECT_EQ(TestOpenHeadAt(Runs(), headBox(487), 20, 25, buffer, stemBox(500), false), 0) << "a filled head";
    EXPECT_EQ(TestOpenHeadAt(Runs(), headBox(687), 20, 25, buffer, stemBox(700), false), 0) << "nothing";
    EXPECT_EQ(TestOpenHeadAt(Runs(), headBox(287), 20, 0, buffer, stemBox(300), false), 0) << "no width";
    UseAnalysisStaveTable(previous);
}

}  // namespace
}  // namespace lyr::test
