/*
 * Tests how a shape holding several touching characters is divided. FindSplit and
 * FindSplitLastChance propose cuts as pairs of pieces, MergeOverlappingShapes and
 * PruneSplitProposals reduce them, and TestSplit decides whether a shape of a word is better
 * divided. TestSplit hands back a memory index, from which GenereSplit builds the new word. The
 * remembered answers and the count of tries belong to the current word and outlive a call, so
 * ClearSplitCache must run between words, between the cases here and after each test.
 */
#include "ocr/engine/CharSplitting.h"

#include <algorithm>

#include "tests/ocr/engine/WordTestSupport.h"

namespace lyr {
namespace {

using test::OwnedList;
using test::ShapeFromRows;

class CharSplittingTest : public test::WordTest {
protected:
    void TearDown() override {
        ClearSplitCache();
        test::WordTest::TearDown();
    }
};

// Two bars 3 wide and 20 high at x 0 and 9, joined between them (x 3 to 8)
// by bridges over the given rows.
std::vector<std::string> Bars(std::initializer_list<std::pair<int, int>> bridges) {
    // Without bridges the two bars would be separate; a bridge {10, 10} fills row 10 and so puts
    // one pixel into each of the columns 3 to 8.
    std::vector<std::string> rows(20, "###......###");
    for (const auto& [from, to] : bridges) {
        for (int y = from; y <= to; ++y) rows[static_cast<std::size_t>(y)] = "############";
    }
    return rows;
}

// A letter with an accent held to it by a two-pixel link: any cut leaves
// pieces that overlap, which belong together.
std::vector<std::string> Accented() {
    std::vector<std::string> rows(20, std::string(14, '.'));
    // The accent spans x 3 to 7 above a body 14 wide, so wherever the link is cut, the accent lies
    // wholly within the columns of the body.
    for (int y = 0; y <= 2; ++y) rows[static_cast<std::size_t>(y)].replace(3, 5, "#####");
    rows[3][8] = '#';
    rows[4][9] = '#';
    for (int y = 5; y < 20; ++y) rows[static_cast<std::size_t>(y)] = std::string(14, '#');
    return rows;
}

TEST_F(CharSplittingTest, ShortJoiningRunsAreCut) {
    // The limit of 4 holds for each run of black in a column, not for their sum: two runs of 4 are
    // cut together as a cut of 8, while a single run of 6 is refused. Six hypotheses means one for
    // each joining column, 3 to 8.
    const struct {
        const char* name;
        std::vector<std::string> rows;
        int maxCut;
        int hypotheses;
        int firstColumn;
        int firstCut;
        int leftWidth;  // of the first proposal's first piece
    } cases[] = {
        // Clearing the bridge's pixel empties its column: the pixel goes left.
        {"a one-pixel bridge", Bars({{10, 10}}), 4, 6, 3, 1, 4},
        {"a 2-pixel join", Bars({{10, 11}}), 4, 6, 3, 2, 4},
        {"a 6-pixel join is too thick", Bars({{8, 13}}), 4, 0, 0, 0, 0},
        // Two bridges in a column are cut together.
        {"two joins of 4", Bars({{2, 5}, {12, 15}}), 4, 6, 3, 8, 3},
        {"an accent is merged back", Accented(), 4, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::OwnedShape shape(ShapeFromRows(100, 50, c.rows));
        std::vector<SplitProposal> proposals;
        EXPECT_EQ(FindSplit(8, shape.get(), c.maxCut, 0, proposals), c.hypotheses);
        ASSERT_EQ(static_cast<int>(proposals.size()), c.hypotheses);
        // With no proposals there is no first one to look at.
        if (c.hypotheses == 0) continue;
        const SplitProposal& first = proposals[0];
        EXPECT_EQ(first.column, c.firstColumn);
        EXPECT_EQ(first.cut, c.firstCut);
        ASSERT_EQ(ShapeListCount(first.pieces.get()), 2);
        const Shapestruct* left = ShapeListGet(first.pieces.get(), 0);
        const Shapestruct* right = ShapeListGet(first.pieces.get(), 1);
        EXPECT_EQ(left->xmin, 100) << "page coordinates";
        EXPECT_EQ(ShapeWidth(left), c.leftWidth);
        EXPECT_EQ(right->xmax, 111);
        // A thin cut gives its pixels to the left piece, so nothing is lost. In the case of two
        // joins column 3 is cleared: of 120 + 6 × 8 = 168 pixels the pieces keep 60 and 100, which
        // is 8 short.
        EXPECT_EQ(ShapePointCount(left) + ShapePointCount(right) + (c.firstCut == 8 ? 8 : 0), ShapePointCount(shape.get()));
    }
}

// Each column of the bridged bars is one cut tried, which parts them: the
// cuts proposed over a word's searches count its tries.
TEST_F(CharSplittingTest, AWordStopsTryingCutsPastItsShareAndTheNextWordStartsAfresh) {
    test::OwnedShape shape(ShapeFromRows(100, 50, Bars({{10, 10}})));
    int proposed = 0;
    int searches = 0;
    for (;; ++searches) {
        std::vector<SplitProposal> proposals;
        const int found = FindSplit(8, shape.get(), 4, 0, proposals);
        // The second condition only ends the loop should the limit never take hold; the check on
        // proposed then fails instead of the test hanging.
        if (found == 0 || searches > kMostSplitTries) break;
        proposed += found;
    }
    // The sum must hit the limit exactly, so the last search may propose fewer than six but the
    // limit is never overrun.
    EXPECT_EQ(proposed, kMostSplitTries);
    ClearSplitCache();
    std::vector<SplitProposal> proposals;
    EXPECT_EQ(FindSplit(8, shape.get(), 4, 0, proposals), 6);
}

TEST_F(CharSplittingTest, AFixedPitchLastChanceKeepsTheTwentyLightestColumns) {
    // Columns 80 to 119 are tried (pitch 100): 30 of them hold 1 to 4 pixels.
    std::vector<std::string> rows(20, std::string(200, '#'));
    std::vector<int> ink(200, 20);
    for (int k = 0; k < 40; ++k) {
        const int x = 80 + k;
        // Thirty columns get 1, 2, 3, 4, 1, 2 … pixels, counted from the top row down; the last
        // ten stay solid at 20 and are the heaviest choices.
        ink[static_cast<std::size_t>(x)] = k < 30 ? 1 + k % 4 : 20;
        for (int y = ink[static_cast<std::size_t>(x)]; y < 20; ++y) rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = '.';
    }
    test::OwnedShape shape(ShapeFromRows(0, 0, rows));
    std::vector<SplitProposal> proposals;
    EXPECT_EQ(FindSplitLastChance(100, shape.get(), 1, proposals, {}), kMostSplitHypotheses);
    std::vector<int> columns;
    for (const SplitProposal& p : proposals) {
        columns.push_back(p.column);
        EXPECT_EQ(p.cut, ink[static_cast<std::size_t>(p.column)]);
    }
    std::vector<int> expected;
    for (int k = 0; k < 30; ++k) {
        // Ink 1 and ink 2 occur in 8 columns each, which makes 16. The four places left go to the
        // leftmost columns of ink 3, k = 2, 6, 10 and 14. The list is built in column order, which
        // the proposals must follow too.
        if (1 + k % 4 <= 2 || (k % 4 == 2 && k < 16)) expected.push_back(80 + k);
    }
    EXPECT_EQ(columns, expected) << "every column of ink 1 and 2, the first four of ink 3";
    // Columns a cut already tried are passed over.
    std::vector<SplitProposal> again;
    FindSplitLastChance(100, shape.get(), 1, again, {80, 81});
    for (const SplitProposal& p : again) EXPECT_GT(p.column, 81);
    // Without columns 80 and 81 there are 14 of ink 1 and 2; six of the seven columns of ink 3
    // fill the list up to twenty again.
    EXPECT_EQ(again.size(), 20u);
}

TEST_F(CharSplittingTest, OverlappingPiecesAreUnited) {
    OwnedList list(NewShapeList());
    AddShape(list.get(), test::BoxShape(0, 0, 10, 5));
    AddShape(list.get(), test::BoxShape(6, 6, 4, 5));   // overlaps 4 of 4
    AddShape(list.get(), test::BoxShape(12, 0, 6, 5));  // overlaps nothing
    AddShape(list.get(), test::BoxShape(16, 6, 6, 5));  // overlaps 2 of 6
    MergeOverlappingShapes(list.get());
    // Only the first two are united, spanning rows 0 to 10. An overlap of 2 columns in a width of
    // 6 is too little, so the last two stay apart.
    ASSERT_EQ(ShapeListCount(list.get()), 3);
    EXPECT_EQ(ShapeWidth(ShapeListGet(list.get(), 0)), 10);
    EXPECT_EQ(ShapeHeight(ShapeListGet(list.get(), 0)), 11);
}

TEST_F(CharSplittingTest, OfSevenProposalsTheFiveReadingBestAreKept) {
    std::vector<OwnedShapeList> kept;
    for (const double score : {0.25, 0.9, 0.35, 0.2, 0.8, 0.5, 0.4}) {
        OwnedShapeList pieces(NewShapeList());
        AddShape(pieces.get(), test::ReadShape(0, 5, 'n', score));
        kept.push_back(std::move(pieces));
    }
    // The scores come in unsorted, so the pruning has to order them as well as drop the two
    // lowest, 0.25 and 0.2.
    PruneSplitProposals(kept);
    std::vector<double> scores;
    for (const OwnedShapeList& pieces : kept) scores.push_back(ShapeScore(ShapeListGet(pieces.get(), 0)));
    EXPECT_EQ(scores, (std::vector<double>{0.9, 0.8, 0.5, 0.4, 0.35}));
}

// A word "a" + the shape + "e", the shape at x 100 reading `symbol` at `score`.
ShapeList* WordAround(const std::vector<std::string>& rows, char symbol, double score) {
    // The caller owns the returned list. The shape under test is at index 1, the position the
    // tests pass to TestSplit.
    ShapeList* word = NewShapeList();
    AddShape(word, test::ReadShape(80, 8, 'a', 0.9));
    Shapestruct* shape = ShapeFromRows(100, 0, rows);
    test::SetReading(shape, symbol, score);
    AddShape(word, shape);
    AddShape(word, test::ReadShape(120, 8, 'e', 0.9));
    return word;
}

TEST_F(CharSplittingTest, KeptSplitsPayForTheInkTheyCut) {
    // The expected scores are the pieces' 0.9 times the factor: 0.63 for three pixels, 0.4725 if
    // the shape was read as an 'm', and 0.225 for eight. All three still beat the 0.1 of the
    // undivided shape, so the split is kept.
    const struct {
        const char* name;
        std::vector<std::string> rows;
        char readAs;
        int rightFrom;  // the scripted pieces: x 100 … rightFrom − 1 and rightFrom … 111
        double factor;
    } cases[] = {
        {"3 pixels cut", Bars({{9, 11}}), 'x', 104, 0.7},
        {"3 pixels cut of an m", Bars({{9, 11}}), 'm', 104, 0.7 * 0.75},
        {"8 pixels cut", Bars({{2, 5}, {12, 15}}), 'x', 104, 0.25},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::ScriptedScorer scorer;
        // The scripted readings go by a piece's exact columns. A thin cut at x 103 leaves that
        // column with the left piece, 100 to 103; cutting two joins clears it, so the left piece
        // ends at 102.
        const bool pairCut = c.factor == 0.25;
        scorer.Reads(100, pairCut ? 102 : c.rightFrom - 1, {{'r', 0.9}});
        scorer.Reads(c.rightFrom, 111, {{'n', 0.9}});
        OwnedList word(WordAround(c.rows, c.readAs, 0.1));
        int memory = -1;
        ASSERT_EQ(TestSplit(word.get(), 1, 8, 20, 0, kCaseMinus, &memory), 1);
        // The new word has the two pieces in place of the one shape, so "a", "x", "e" becomes the
        // four letters "arne".
        OwnedList split(GenereSplit(memory, word.get(), 1, 0));
        ASSERT_TRUE(split);
        EXPECT_EQ(ShapeListText(split.get()), "arne");
        EXPECT_NEAR(ShapeScore(ShapeListGet(split.get(), 1)), 0.9 * c.factor, 1e-9);
        EXPECT_NEAR(ShapeScore(ShapeListGet(split.get(), 2)), 0.9 * c.factor, 1e-9);
        // Asked again within the word, the memory answers.
        const int calls = scorer.Calls();
        // An unchanged count of scorer calls proves that no piece was classified a second time.
        EXPECT_EQ(TestSplit(word.get(), 1, 8, 20, 0, kCaseMinus, &memory), 1);
        EXPECT_EQ(scorer.Calls(), calls);
        ClearSplitCache();
        EXPECT_EQ(SplitCacheSize(), 0);
    }
}

TEST_F(CharSplittingTest, AFairlyReadShapeGetsNoLastChanceOnAProportionalLine) {
    // Two blocks joined by a bridge too thick to cut: only a last chance divides it.
    std::vector<std::string> rows(20, "########......########");
    for (int y = 7; y <= 12; ++y) rows[static_cast<std::size_t>(y)] = std::string(22, '#');
    for (const double score : {0.6, 0.4}) {
        SCOPED_TRACE(score);
        test::ScriptedScorer scorer;
        scorer.Reads(100, 109, {{'o', 0.9}});
        scorer.Reads(110, 121, {{'o', 0.9}});
        OwnedList word(WordAround(rows, 'x', score));
        int memory = -1;
        EXPECT_EQ(TestSplit(word.get(), 1, 10, 20, 0, kCaseMinus, &memory), score < 0.5 ? 1 : 0);
        // At 0.6 the scorer is not even called: the shape is turned away before any piece is
        // classified, not after a poor result.
        EXPECT_EQ(scorer.Calls() > 0, score < 0.5);
        ClearSplitCache();
    }
}

TEST_F(CharSplittingTest, OnlyShapesWideOrPoorlyReadAreTried) {
    const struct {
        int width;
        double score;
        int fixedPitch;
        bool tried;
    } cases[] = {
        {31, 0.99, 0, true},  {21, 0.94, 0, true},  {21, 0.96, 0, false}, {11, 0.79, 0, true},
        {11, 0.81, 0, false}, {9, 0.19, 0, true},   {9, 0.21, 0, false},  {13, 0.1, 1, true},
        {12, 0.1, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " wide at " << c.score << (c.fixedPitch ? ", fixed pitch" : ""));
        // A solid block: a tried one ends in a last chance whose pieces read nothing.
        OwnedList word(NewShapeList());
        AddShape(word.get(), test::ReadShape(100, c.width, 'x', c.score));
        int memory = -1;
        TestSplit(word.get(), 0, 10, 20, c.fixedPitch, kCaseOther, &memory);
        // The return value cannot tell a shape that was not tried from one tried in vain; the
        // cache can, since a failed attempt is remembered too.
        EXPECT_EQ(SplitCacheSize(), c.tried ? 1 : 0);
        ClearSplitCache();
    }
}

}  // namespace
}  // namespace lyr
