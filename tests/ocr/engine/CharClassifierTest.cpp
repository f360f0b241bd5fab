/*
 * Runs ClassifyCharacter on box shapes and checks what it leaves in the shape's result and in the
 * two band lines passed by pointer. Script fills one static score table and installs
 * ScriptedScorer, so those tests see only what ClassifyCharacter itself does to known raw scores.
 * The tests of failing allocations and odd shapes set no scorer and go through the real features
 * and networks. Scorer, classifier set and dictionary are global settings, which the fixture puts
 * back after each test.
 */
#include "ocr/engine/CharClassifier.h"

#include "ocr/engine/Dictionary.h"
#include "ocr/engine/OcrAlphabet.h"
#include "tests/ocr/engine/OcrTestSupport.h"

namespace lyr {
namespace {

using test::BoxShape;
using test::OwnedShape;

// The cast matters for letters such as '\xE9': where char is signed they are negative, and
// widening them directly would not give the code 0xE9.
int Index(char symbol) { return OcrSymbolIndex(static_cast<std::uint8_t>(symbol)); }

// The scores the scripted scorer hands out.
CharScores& Scripted() {
    // The scorer is installed as a plain function pointer and can capture nothing, so Script and
    // ScriptedScorer meet in this static table.
    static CharScores scores{};
    return scores;
}

int ScriptedScorer(Shapestruct*, double, double, CharScores& scores) {
    scores = Scripted();
    return 0;
}

class CharClassifierTest : public test::ImagingTest {
protected:
    // Without these resets a scripted scorer, the italic set or the English rules would carry over
    // into whichever test runs next.
    void TearDown() override {
        SetCharScorer(nullptr);
        SetClassifierSet(kUprightSet);
        OcrLoadDictionary(kLanguageNone, ".");
        test::ImagingTest::TearDown();
    }
    // Every symbol scores `all`, then the given ones their own.
    static void Script(double all, std::initializer_list<std::pair<char, double>> scores = {}) {
        // Filling first wipes the scores of an earlier Script call, which would otherwise stay in
        // the shared table.
        Scripted().fill(all);
        for (const auto& [symbol, score] : scores) Scripted()[static_cast<std::size_t>(Index(symbol))] = score;
        SetCharScorer(&ScriptedScorer);
    }
    static double Score(const Shapestruct* shape, char symbol) {
        return ShapeResult(shape)->scores[static_cast<std::size_t>(Index(symbol))];
    }
};

TEST_F(CharClassifierTest, ADotOnTheBaseLineFavoursThePeriod) {
    Script(0.5);
    OwnedShape dot(BoxShape(100, 28, 3, 3));
    double top = 0.0, bottom = 30.0;
    ClassifyCharacter(dot.get(), &top, &bottom, 0, 20.0);
    EXPECT_DOUBLE_EQ(Score(dot.get(), '.'), (0.5 + 4) / 5);
    EXPECT_DOUBLE_EQ(Score(dot.get(), ','), (0.5 + 2) / 3);
    EXPECT_DOUBLE_EQ(Score(dot.get(), '\''), 0.5);
    EXPECT_DOUBLE_EQ(Score(dot.get(), 'a'), 0.05);
    EXPECT_EQ(ShapeResult(dot.get())->symbol, '.');
    EXPECT_DOUBLE_EQ(ShapeResult(dot.get())->rawScore, 0.9);
    EXPECT_DOUBLE_EQ(ShapeResult(dot.get())->score, 0.9);
    // A small mark near the top line is an apostrophe.
    OwnedShape high(BoxShape(100, 1, 3, 3));
    // The same top and bottom serve again: the period was read at 0.9, not above 0.95, so the
    // first call left the lines at 0 and 30.
    ClassifyCharacter(high.get(), &top, &bottom, 0, 20.0);
    EXPECT_DOUBLE_EQ(Score(high.get(), '\''), (0.5 + 2) / 3);
    EXPECT_DOUBLE_EQ(Score(high.get(), '.'), 0.5);
    EXPECT_EQ(ShapeResult(high.get())->symbol, '\'');
}

TEST_F(CharClassifierTest, AWideFlatShapeInTheMiddleOfTheBandIsAHyphen) {
    Script(0.5);
    OwnedShape dash(BoxShape(10, 14, 40, 3));
    double top = 0.0, bottom = 30.0;
    ClassifyCharacter(dash.get(), &top, &bottom, 0, 20.0);
    // A tall shape's scores are divided by w / h − 2, here 40 / 3 − 2 ≈ 11.3; the hyphen instead
    // keeps its full 2.5 / 3.
    EXPECT_DOUBLE_EQ(Score(dash.get(), '-'), (0.5 + 2) / 3);  // not damped as a tall shape's would be
    EXPECT_DOUBLE_EQ(Score(dash.get(), 'a'), 0.05);
    EXPECT_DOUBLE_EQ(Score(dash.get(), 'A'), 0.5 * 0.8 * 0.1);  // its top is low in the band too
    EXPECT_DOUBLE_EQ(Score(dash.get(), '.'), 0.5);
    EXPECT_EQ(ShapeResult(dash.get())->symbol, '-');
}

TEST_F(CharClassifierTest, EnglishThinsOutTheAccentedLetters) {
    const struct {
        int language;
        char read;
    } cases[] = {{kLanguageEnglish, 'e'}, {kLanguageFrench, '\xE9'}, {kLanguageNone, '\xE9'}};
    for (const auto& c : cases) {
        // The folder is not meant to exist, so the language alone decides the outcome, not a word
        // list.
        OcrLoadDictionary(c.language, "/nonexistent");
        // The accented letter starts well ahead, so reading 'e' in English means its 0.9 was
        // brought below the score of the plain letter.
        Script(0.0, {{'\xE9', 0.9}, {'e', 0.4}});
        OwnedShape letter(BoxShape(0, 0, 12, 20));
        double top = 0.0, bottom = 20.0;
        ClassifyCharacter(letter.get(), &top, &bottom, 0, 12.0);
        EXPECT_EQ(ShapeResult(letter.get())->symbol, static_cast<std::uint8_t>(c.read)) << c.language;
    }
}

// Each line moves a quarter of the way to the shape's edge. For the 'H' at 0.96 the top goes from
// 0 towards 2, giving 0.5, and the bottom from 20 towards 21, giving 20.25. The 'a' tells only
// where the base line is, so its bottom step of 0.25 is applied to the top as well.
TEST_F(CharClassifierTest, OnlyAReadAboveNinetyFivePerCentMovesTheLines) {
    // A 12 × 20 shape from row 2 to 21 in the band 0 … 20.
    const struct {
        char symbol;
        double score;
        double top, bottom;
    } cases[] = {
        {'H', 0.95, 0.0, 20.0},           // exactly 0.95: no change
        {'H', 0.96, 0.5, 20.25},          // full height: both lines
        {'a', 0.99, 0.25, 20.25},         // on the base line: the band moves down whole
        {'p', 0.99, 0.0, 20.0},           // a descender says nothing
        {'#', 0.99, 0.0, 20.0},           // nor does a sign
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.symbol);
        // With the other symbols at zero the scripted one must win, so each row tests the line
        // movement of exactly that symbol.
        Script(0.0, {{c.symbol, c.score}});
        OwnedShape letter(BoxShape(0, 2, 12, 20));
        double top = 0.0, bottom = 20.0;
        ClassifyCharacter(letter.get(), &top, &bottom, 0, 12.0);
        EXPECT_EQ(ShapeResult(letter.get())->symbol, static_cast<std::uint8_t>(c.symbol));
        EXPECT_DOUBLE_EQ(top, c.top);
        EXPECT_DOUBLE_EQ(bottom, c.bottom);
        // The result records the band the shape was read in, not the moved lines handed back for
        // the next character.
        EXPECT_DOUBLE_EQ(ShapeResult(letter.get())->top, 0.0);
        EXPECT_DOUBLE_EQ(ShapeResult(letter.get())->bottom, 20.0);
    }
}

TEST_F(CharClassifierTest, TallShapesLoseTheMarksAndWideOnesAreDampedByTheirWidth) {
    // Worked through: 40 / 10 = 4 gives 1 / 4² = 1 / 16; (30 − 20) × 20 = 200 gives 1 / 200² = 1 /
    // 40000. The 80-wide shape stays under three pitches (120), so only its ratio of 4 counts.
    const struct {
        int width, height, fixedPitch;
        double pitch;
        double factor;
    } cases[] = {
        {12, 20, 0, 12.0, 1.0},
        {40, 20, 0, 10.0, 1.0 / 16},       // proportional, w > 3 pitch: 1 / (w / pitch)²
        {30, 20, 1, 20.0, 1.0 / 40000},    // fixed, w > 1.25 pitch: 1 / ((w − pitch) × 20)²
        {80, 20, 0, 40.0, 1.0 / 2},        // w / h = 4: 1 / (w / h − 2)
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        Script(0.5);
        OwnedShape wide(BoxShape(0, 0, c.width, c.height));
        double top = 0.0, bottom = 20.0;
        ClassifyCharacter(wide.get(), &top, &bottom, c.fixedPitch, c.pitch);
        EXPECT_DOUBLE_EQ(Score(wide.get(), 'a'), 0.5 * c.factor);
        // The two reductions multiply: a mark on a tall shape first drops to a tenth, 0.05, and
        // then takes the same width factor as the letters.
        EXPECT_DOUBLE_EQ(Score(wide.get(), '.'), 0.05 * c.factor);
        // All equal: the lowest alphabet index wins.
        EXPECT_EQ(ShapeResult(wide.get())->symbol, '!');
    }
}

TEST_F(CharClassifierTest, AShapeWhoseImageOrBufferCannotBeMadeGetsAResultOfZeros) {
    const struct {
        int width, height;
        bool imageMade;  // the image exists, so the work buffer is what fails
    } cases[] = {{12, 20, false}, {14, 18, true}, {21, 27, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        OwnedShape shape(BoxShape(0, 0, c.width, c.height));
        if (c.imageMade) {
            // Making the image beforehand uses up its allocation, so the one failure armed below
            // hits the work buffer of the halving (14 × 18) or shrink (21 × 27) path.
            ASSERT_NE(GetShapeImg(shape.get()), nullptr);
        }
        double top = 0.0, bottom = 20.0;
        MemFailNextAllocations(1);
        ClassifyCharacter(shape.get(), &top, &bottom, 0, 12.0);
        // Disarms the failure in case it was not used up, so that it cannot strike a later
        // allocation.
        MemFailNextAllocations(0);
        const CharResult* result = ShapeResult(shape.get());
        ASSERT_NE(result, nullptr);
        for (const double score : result->scores) EXPECT_EQ(score, 0.0);
        EXPECT_EQ(result->score, 0.0);
        EXPECT_EQ(result->rawScore, 0.0);
        EXPECT_DOUBLE_EQ(top, 0.0);
        EXPECT_DOUBLE_EQ(bottom, 20.0);
    }
    // A shape without pixels has no image either.
    OwnedShape empty(NewShape());
    double top = 0.0, bottom = 20.0;
    ClassifyCharacter(empty.get(), &top, &bottom, 0, 12.0);
    ASSERT_NE(ShapeResult(empty.get()), nullptr);
    EXPECT_EQ(ShapeResult(empty.get())->score, 0.0);
}

// Odd shapes go through the real networks of both sets without a fault.
TEST_F(CharClassifierTest, OddShapesClassifyWithTheRealTables) {
    const struct {
        int left, top, width, height;
    } cases[] = {
        {0, 0, 1, 1}, {0, 0, 1, 4000}, {0, 0, 4000, 1}, {0, 0, 300, 300}, {0, -1000, 8, 12}, {0, 1000, 8, 12},
    };
    for (const int set : {kUprightSet, kItalicSet}) {
        SetClassifierSet(set);
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << set << ": " << c.width << " x " << c.height << " at " << c.top);
            OwnedShape shape(BoxShape(c.left, c.top, c.width, c.height));
            // With a band only 10 high, a shape at row −1000 lies a hundred band heights away,
            // which gives the networks very large place inputs.
            double top = 0.0, bottom = 10.0;
            ClassifyCharacter(shape.get(), &top, &bottom, 0, 8.0);
            const CharResult* result = ShapeResult(shape.get());
            ASSERT_NE(result, nullptr);
            // 255 is the index of a character outside the alphabet, so the result must name a real
            // symbol even for a single pixel.
            EXPECT_NE(OcrSymbolIndex(result->symbol), 255);
            for (const double score : result->scores) {
                EXPECT_GE(score, 0.0);
                EXPECT_LE(score, 1.0);
            }
        }
    }
    // Classifying leaves the chosen set alone: the last one of the loop is still active, and the
    // reads below use it.
    EXPECT_EQ(GetClassifierSet(), kItalicSet);
    // A band of no height, or upside down, places the shape nowhere but reads it.
    for (const double bottom : {10.0, 4.0}) {
        OwnedShape shape(BoxShape(0, 0, 8, 12));
        // The band height is 10 − 10 = 0 in the first round and 4 − 10 = −6 in the second, so the
        // height cannot be used as a divisor unchecked.
        double top = 10.0, end = bottom;
        ClassifyCharacter(shape.get(), &top, &end, 0, 8.0);
        ASSERT_NE(ShapeResult(shape.get()), nullptr);
        EXPECT_NE(OcrSymbolIndex(ShapeResult(shape.get())->symbol), 255);
    }
}

}  // namespace
}  // namespace lyr
