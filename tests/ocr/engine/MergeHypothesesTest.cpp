/*
 * Neighbouring shapes of a word are offered as one joined shape, in pairs by TestFusion2 and in
 * triples by TestFusion3, and the tests pin down when the offer is made and at what score. Each
 * test lays out shapes with known readings, scripts what the classifier will say of the columns
 * the union covers, and asks for the merge at one index; the answer is a new list, or null for a
 * refusal. Both functions remember their unions in global caches, so these are emptied after each
 * test.
 */
#include "ocr/engine/MergeHypotheses.h"

#include <string>
#include <vector>

#include "ocr/engine/CharClassifier.h"
#include "tests/ocr/engine/WordTestSupport.h"

namespace lyr {
namespace {

using test::OwnedList;
using test::ReadShape;

class MergeHypothesesTest : public test::WordTest {
protected:
    // Unions left in the caches would upset the classifier calls and cache sizes counted by the
    // next test.
    void TearDown() override {
        ClearFusion2Cache();
        ClearFusion3Cache();
        test::WordTest::TearDown();
    }
};

// A shape as already read: it covers the columns left to left + width - 1, so {0, 7} and {8, 9}
// leave column 7 free and are one pixel apart.
struct Piece {
    int left;
    int width;
    char symbol;
    double score;
};

// The pieces must be given from left to right, as a merge index counts them in this order. The
// caller owns the list and hands it to an OwnedList.
ShapeList* WordOf(std::initializer_list<Piece> pieces) {
    ShapeList* word = NewShapeList();
    for (const Piece& p : pieces) AddShape(word, ReadShape(p.left, p.width, p.symbol, p.score));
    return word;
}

TEST_F(MergeHypothesesTest, PairsAreOfferedTheirUnionWhenItReadsBetter) {
    // The letters matter as well as the scores: r and n at 0.9 are tried, a and e at the same
    // scores and spacing are not. Free columns cost the union a factor, 1.1 for one and 1.2 for
    // two, so 0.55 a pixel apart counts as 0.5 and loses to parts at 0.6. With fixed pitch the
    // union may be 1.5 pitches wide, 30 for a pitch of 20, its score is not divided, and it must
    // be above 0.25.
    const struct {
        const char* name;
        int fixedPitch;
        int pitch;
        Piece p, q;
        double unionScore;         // the union reads 'm' at this
        // Tells the two kinds of refusal apart: false means that the pair was turned down before
        // the classifier was called.
        bool classified;
        double expected;           // the union's score in the new word; 0 refused
    } cases[] = {
        {"r n read well, a pixel apart", 0, 10, {0, 7, 'r', 0.9}, {8, 9, 'n', 0.9}, 0.95, true, 0.95 / 1.1},
        {"r n touching", 0, 10, {0, 7, 'r', 0.9}, {7, 9, 'n', 0.9}, 0.95, true, 0.95},
        {"well-read others are left alone", 0, 10, {0, 7, 'a', 0.9}, {8, 9, 'e', 0.9}, 0.95, false, 0},
        {"3 pixels apart never", 0, 10, {0, 7, 'r', 0.3}, {10, 9, 'n', 0.3}, 0.95, false, 0},
        {"2 pixels apart: scores / 1.2", 0, 10, {0, 7, 'r', 0.3}, {9, 9, 'n', 0.3}, 0.9, true, 0.9 / 1.2},
        {"a union reading worse than its parts", 0, 10, {0, 7, 'r', 0.6}, {8, 9, 'n', 0.6}, 0.5, true, 0},
        {"touching and half read", 0, 10, {0, 7, 'r', 0.6}, {7, 9, 'n', 0.6}, 0.55, true, 0.55},
        {"a pixel apart and half read", 0, 10, {0, 7, 'r', 0.6}, {8, 9, 'n', 0.6}, 0.55, true, 0},
        // A stem read surely beside a piece read as nothing (an h broken in two):
        // the union is weighed against a keepable shape, not the pair's mean.
        {"beside a piece read as nothing, a union above 0.25", 0, 10, {0, 7, 'r', 0.9}, {8, 9, 'n', 0.05}, 0.3, true, 0.3 / 1.1},
        {"beside a piece read as nothing, a union below 0.25", 0, 10, {0, 7, 'r', 0.9}, {8, 9, 'n', 0.05}, 0.2, true, 0},
        {"a piece read at 0.1 is a character", 0, 10, {0, 7, 'r', 0.9}, {8, 9, 'n', 0.1}, 0.3, true, 0},
        {"too wide for the line", 0, 6, {0, 7, 'r', 0.3}, {8, 9, 'n', 0.3}, 0.9, false, 0},
        {"fixed pitch: union 31 wider than 30", 1, 20, {0, 15, 'r', 0.3}, {16, 15, 'n', 0.3}, 0.9, false, 0},
        // (the classifier itself damps a union this much wider than the pitch)
        {"fixed pitch: union 30 is tried", 1, 20, {0, 15, 'r', 0.3}, {16, 14, 'n', 0.3}, 0.9, true, 0},
        {"fixed pitch: a union above 0.25", 1, 20, {0, 11, 'r', 0.3}, {12, 12, 'n', 0.3}, 0.26, true, 0.26},
        {"fixed pitch: a weak union", 1, 20, {0, 11, 'r', 0.3}, {12, 12, 'n', 0.3}, 0.25, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::ScriptedScorer scorer;
        // The scripted reading is tied to the union's first and last columns: a second piece {8,
        // 9} ends at 8 + 9 - 1 = 16.
        const int right = c.q.left + c.q.width - 1;
        scorer.Reads(c.p.left, right, {{'m', c.unionScore}});
        // The pair stands at index 1 between two well-read letters, which shows that the merge
        // replaces just these two shapes and keeps the others.
        OwnedList word(WordOf({{-20, 8, 'a', 0.9}, c.p, c.q, {right + 3, 8, 'e', 0.9}}));
        OwnedList merged(TestFusion2(word.get(), 1, c.pitch, 20, c.fixedPitch, kCaseMinus));
        EXPECT_EQ(scorer.Calls(), c.classified ? 1 : 0);
        if (c.expected == 0) {
            EXPECT_FALSE(merged);
        } else {
            ASSERT_TRUE(merged);
            EXPECT_EQ(ShapeListText(merged.get()), "ame");
            EXPECT_NEAR(ShapeScore(ShapeListGet(merged.get(), 1)), c.expected, 1e-9);
            EXPECT_EQ(ShapeListText(word.get()), std::string("a") + c.p.symbol + c.q.symbol + "e") << "the word itself stays";
        }
        // The next case asks for the same index, often over the same columns; a union remembered
        // from this case could answer it without a call to its own scorer.
        ClearFusion2Cache();
    }
}

// The h of "The" in URW Bookman on a copy turned 2 degrees and read at
// 200 dpi: its arch came apart from its stem by a pixel. The stem read 'l'
// at 0.88, the arch 'a' at 0.06 and their union 'h' at 0.34, below the
// pair's mean, and is to be offered all the same. The scores are the ones
// the classifier gave when the fault was found, scripted so that the test
// keeps the shapes' geometry whatever the tables read today.
TEST_F(MergeHypothesesTest, AnHWhoseArchCameApartFromItsStemIsOfferedWhole) {
    // The stem covers columns 257 to 265 and the arch 267 to 277, leaving column 266 free.
    // Changing a row's length would move the union away from the columns scripted below.
    const std::vector<std::string> stem = {
        "...###...", "######...", "..####...", "...###...", "...###...", "...###...", "...###...",
        "...###...", "....###..", "....###..", "....###.#", "....#####", "....###..", "....###..",
        "....###..", "....###..", "....###..", "....###..", "....###..", "....###..", "....###..",
        "....###..", "...####..", "..#####..", ".......##",
    };
    const std::vector<std::string> arch = {
        "######.....", "#...#####..", "......###..", "......###..", "......###..", "......###..",
        "......###..", "......###..", "......###..", "......###..", "......###..", "......###..",
        "......###..", "......###..", "......###..", "....#######",
    };
    test::ScriptedScorer scorer;
    scorer.Reads(257, 265, {{'l', 0.88}});
    scorer.Reads(267, 277, {{'a', 0.06}});
    scorer.Reads(257, 277, {{'h', 0.34}});
    OwnedList word(NewShapeList());
    AddShape(word.get(), test::ShapeFromRows(257, 194, stem));
    AddShape(word.get(), test::ShapeFromRows(267, 202, arch));
    for (Shapestruct* shape : word->items) {
        // Set anew for each shape because they are passed by address: what one call might write
        // there must not reach the next.
        double top = 194.25;
        double bottom = 218.0;
        ClassifyCharacter(shape, &top, &bottom, 0, 15);
    }
    ASSERT_EQ(ShapeListText(word.get()), "la");
    // The premise of the test: below 0.1 the arch counts as read as nothing. The union's 0.34 /
    // 1.1 = 0.31 is then held against 0.25; against the pair's mean of 0.47 it would be refused.
    ASSERT_LT(ShapeRawScore(ShapeListGet(word.get(), 1)), 0.1);
    OwnedList merged(TestFusion2(word.get(), 0, 15, 19, 0, kCaseMinus));
    ASSERT_TRUE(merged);
    EXPECT_EQ(ShapeListText(merged.get()), "h");
}

TEST_F(MergeHypothesesTest, AUnionIsClassifiedOncePerWord) {
    test::ScriptedScorer scorer;
    scorer.Reads(0, 16, {{'m', 0.95}});
    // This union counts as about 0.09 against parts at 0.4, so the pair at index 2 is refused.
    scorer.Reads(20, 36, {{'m', 0.1}});
    OwnedList word(WordOf({{0, 7, 'r', 0.4}, {8, 9, 'n', 0.4}, {20, 7, 'r', 0.4}, {28, 9, 'n', 0.4}}));
    OwnedList first(TestFusion2(word.get(), 0, 10, 20, 0, kCaseMinus));
    OwnedList again(TestFusion2(word.get(), 0, 10, 20, 0, kCaseMinus));
    ASSERT_TRUE(first && again);
    // The same pointer in both lists: the second answer shares the remembered shape and does not
    // build another.
    EXPECT_EQ(ShapeListGet(first.get(), 0), ShapeListGet(again.get(), 0)) << "the remembered union";
    EXPECT_FALSE(TestFusion2(word.get(), 2, 10, 20, 0, kCaseMinus));
    EXPECT_FALSE(TestFusion2(word.get(), 2, 10, 20, 0, kCaseMinus));
    // Four requests, two calls: a refusal is remembered just as an accepted union is.
    EXPECT_EQ(scorer.Calls(), 2);
    EXPECT_EQ(Fusion2CacheSize(), 2);
    ClearFusion2Cache();
    EXPECT_EQ(Fusion2CacheSize(), 0);
    // The lists still hold the union after the memory let it go.
    EXPECT_EQ(ShapeChar(ShapeListGet(first.get(), 0)), 'm');
    OwnedList later(TestFusion2(word.get(), 0, 10, 20, 0, kCaseMinus));
    EXPECT_TRUE(later);
    // The emptied cache has to classify the union anew, which makes the third call.
    EXPECT_EQ(scorer.Calls(), 3);
}

TEST_F(MergeHypothesesTest, AFullMemoryStillAnswersAndSaysSo) {
    test::ScriptedScorer scorer;
    ShapeList* word = NewShapeList();
    OwnedList owner(word);
    // The word gets kMostMergeRecords + 2 shapes and so kMostMergeRecords + 1 pairs, one more than
    // the cache can hold.
    for (int k = 0; k <= kMostMergeRecords + 1; ++k) {
        AddShape(word, ReadShape(k * 10, 8, 'r', 0.3));
        scorer.Reads(k * 10, k * 10 + 18, {{'m', 0.9}});
    }
    // Each answer is freed at once by the temporary OwnedList; only the cache's records pile up.
    for (int k = 0; k <= kMostMergeRecords; ++k) OwnedList(TestFusion2(word, k, 10, 20, 0, kCaseMinus));
    EXPECT_EQ(Fusion2CacheSize(), kMostMergeRecords);
    EXPECT_TRUE(m_reports.Has("TestFusion2", "Trop d'hypothese pour la fusion (2)"));
}

// The middle cases would win on score alone: 0.95 / 1.1 = 0.86 beats parts at 0.85, and 0.95 is
// far above 0.5. They are refused for the well-read parts and for the wide gap. Two gaps of one
// pixel cost the factor 1.1 once, not twice.
TEST_F(MergeHypothesesTest, TriplesMergeOnlyWhenTheirPartsReadPoorly) {
    const struct {
        const char* name;
        double partScore;
        int secondGap;
        double unionScore;
        double expected;
    } cases[] = {
        {"poor parts, a good union", 0.5, 1, 0.9, 0.9 / 1.1},
        {"parts read well", 0.85, 1, 0.95, 0},
        {"a gap of 3", 0.5, 3, 0.95, 0},
        {"a union no better", 0.5, 1, 0.45, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::ScriptedScorer scorer;
        // The second piece ends at column 11, so a gap of 1 puts the third at 13 and the union's
        // last column at 17.
        const int third = 12 + c.secondGap;
        scorer.Reads(0, third + 4, {{'w', c.unionScore}});
        OwnedList word(WordOf({{0, 5, 'v', c.partScore}, {6, 6, 'i', c.partScore}, {third, 5, 'i', c.partScore}}));
        OwnedList merged(TestFusion3(word.get(), 0, 10, 20, 0, kCaseMinus));
        if (c.expected == 0) {
            EXPECT_FALSE(merged);
            continue;
        }
        ASSERT_TRUE(merged);
        EXPECT_EQ(ShapeListText(merged.get()), "w");
        EXPECT_NEAR(ShapeScore(ShapeListGet(merged.get(), 0)), c.expected, 1e-9);
        ClearFusion3Cache();
    }
}

}  // namespace
}  // namespace lyr
