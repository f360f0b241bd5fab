/*
 * Builds words from hand-made shapes with preset readings, runs them through WordOcr, and checks
 * the score, the text and the italic and unknown answers that come back. The text is taken from
 * the shape list after the call, so merges, splits and corrections made in the list show up in it.
 * Where a test needs unions, pieces or italic readings to classify in a known way, it installs its
 * own scorer first. The dictionary, the classifier set and a carried hyphenated part outlive one
 * call, so the order of reads within a test matters.
 */
#include "ocr/engine/WordRecognition.h"

#include "ocr/engine/CharSplitting.h"
#include "ocr/engine/MergeHypotheses.h"
#include "platform/core/MemBlock.h"
#include "tests/ocr/engine/WordTestSupport.h"

namespace lyr {
namespace {

using test::OwnedList;
using test::WordReading;

class WordRecognitionTest : public test::WordTest {
protected:
    // The base must be set up before the dictionary is written into m_folder. The dictionary is
    // loaded for each test because WordTest::TearDown unloads it.
    void SetUp() override {
        test::WordTest::SetUp();
        test::UseDictionary(m_folder, kLanguageEnglish,
                            {"example", "music", "came", "arne", "coats", "accomplished", "abcdefghijklmnopqrstuvwxyz"});
    }

    struct Read {
        double score = 0;
        // The -1 defaults are neither of the answers the tests expect, 0 or 1, so an output
        // WordOcr fails to write makes the comparison fail.
        int italic = -1;
        int unknown = -1;
        std::string text;
    };
    // Reads the word on a proportional line of 8-pixel characters, 20 rows high.
    static Read ReadWord(ShapeList* word, int position = kWordInLine) {
        Read read;
        WordOcrRecord record;
        record.word = word;
        record.pitch = 8;
        record.height = 20;
        record.position = position;
        record.italicOut = &read.italic;
        record.unknownOut = &read.unknown;
        read.score = WordOcr(record);
        read.text = ShapeListText(word);
        return read;
    }
    // Holds after a finished word: pieces and unions cached during its search must not survive
    // into the next one, whose shapes may lie at the same positions.
    static void ExpectNoMemoryLeft() {
        EXPECT_EQ(SplitCacheSize(), 0);
        EXPECT_EQ(Fusion2CacheSize(), 0);
        EXPECT_EQ(Fusion3CacheSize(), 0);
    }
};

// Unknown lower-case words lose more when read poorly: 0.8 becomes 0.56, but 0.45 becomes 0.225.
// Capitals soften the loss, and digits take none. Length matters for dictionary words: at 0.6 the
// seven letters of "example" reach 1.0, while the five of "music" stay at 0.6.
TEST_F(WordRecognitionTest, WordsAreScoredByTheDictionaryAndTheirCase) {
    const struct {
        const char* name;
        const char* text;
        double score;
        double expected;
        int unknown;
    } cases[] = {
        {"one shape: half its score, not searched", "a", 0.8, 0.4, 0},
        {"a dictionary word of 7 at 0.6 at worst", "example", 0.6, 1.0, 0},
        {"a dictionary word of 5 at 0.6", "music", 0.6, 0.6, 0},
        {"unknown, lower case, well read", "zqxv", 0.8, 0.8 * 0.7, 1},
        {"unknown, lower case, poorly read", "zqxv", 0.45, 0.45 * 0.5, 1},
        {"unknown with a capital", "Bqxv", 0.8, 0.8 * 0.9, 1},
        {"unknown in capitals", "ZQXV", 0.8, 0.8 * 0.95, 1},
        {"digits", "1234", 0.8, 0.8, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OwnedList word(WordReading(c.text, {c.score}));
        const Read read = ReadWord(word.get());
        EXPECT_NEAR(read.score, c.expected, 1e-9);
        EXPECT_EQ(read.text, c.text);
        EXPECT_EQ(read.unknown, c.unknown);
        EXPECT_EQ(read.italic, 0);
        ExpectNoMemoryLeft();
    }
}

TEST_F(WordRecognitionTest, AHyphenatedLineEndJoinsTheNextLinesFirstWord) {
    OwnedList end(WordReading("mu-", {0.9}));
    // This read is needed only for what it leaves behind: "mu" waits for a word read as first of
    // its line. The "sic" below uses it up, so a second "sic" is unknown again.
    ReadWord(end.get(), kWordLastOfLine);
    OwnedList start(WordReading("sic", {0.9}));
    const Read read = ReadWord(start.get(), kWordFirstOfLine);
    EXPECT_EQ(read.unknown, 0) << "found as music";
    EXPECT_DOUBLE_EQ(read.score, 1.0);
    // Only the next line's first word.
    OwnedList later(WordReading("sic", {0.9}));
    EXPECT_EQ(ReadWord(later.get(), kWordFirstOfLine).unknown, 1);
}

TEST_F(WordRecognitionTest, TheSearchMergesAndSplitsWhereTheDictionarySays) {
    {
        SCOPED_TRACE("r n read as m");
        test::ScriptedScorer scorer;
        // The scorer matches exact x ranges. The r covers columns 20 to 26 and the n 28 to 36, so
        // their union is 20 to 36; changing either box means changing this range too.
        scorer.Reads(20, 36, {{'m', 0.95}});
        OwnedList word(NewShapeList());
        for (const auto& [left, width, symbol] : {std::tuple{0, 8, 'c'}, {10, 8, 'a'}, {20, 7, 'r'}, {28, 9, 'n'}, {39, 8, 'e'}}) {
            AddShape(word.get(), test::ReadShape(left, width, symbol, 0.9));
        }
        const Read read = ReadWord(word.get());
        EXPECT_EQ(read.text, "came");
        EXPECT_DOUBLE_EQ(read.score, 1.0);
        EXPECT_EQ(read.unknown, 0);
        ExpectNoMemoryLeft();
    }
    {
        SCOPED_TRACE("touching r n cut apart");
        test::ScriptedScorer scorer;
        // The touching shape spans columns 100 to 111, and these ranges expect the cut after
        // column 103. A cut elsewhere gives pieces that read nothing, and "arne" is not found.
        scorer.Reads(100, 103, {{'r', 0.9}});
        scorer.Reads(104, 111, {{'n', 0.9}});
        std::vector<std::string> rows(20, "###......###");
        // One full row bridges the two strokes, making them a single connected shape.
        rows[10] = "############";
        OwnedList word(NewShapeList());
        AddShape(word.get(), test::ReadShape(80, 8, 'a', 0.9));
        Shapestruct* touching = test::ShapeFromRows(100, 0, rows);
        test::SetReading(touching, 'x', 0.3);
        AddShape(word.get(), touching);
        AddShape(word.get(), test::ReadShape(120, 8, 'e', 0.9));
        const Read read = ReadWord(word.get());
        EXPECT_EQ(read.text, "arne");
        EXPECT_DOUBLE_EQ(read.score, 1.0);
        ExpectNoMemoryLeft();
    }
}

TEST_F(WordRecognitionTest, ACorrectionsCapitalKeepsToTheLettersSize) {
    test::ScriptedScorer scorer;  // unions and pieces read nothing
    // The first shape, as small as the others, reads e; its table favours C over c.
    OwnedList word(WordReading("eoats", {0.9}));
    // The capital scores higher in the table, 0.3 against 0.25, so choosing by score alone would
    // give "Coats". The box is as high as its neighbours, which is what decides for the small
    // letter.
    test::SetReading(ShapeListGet(word.get(), 0), 'e', 0.3, {{'c', 0.25}, {'C', 0.3}});
    const Read read = ReadWord(word.get());
    EXPECT_EQ(read.text, "coats");
    EXPECT_EQ(read.unknown, 0);
}

TEST_F(WordRecognitionTest, ImagesThatCannotBeMadeOnlyTakeAlternativesAway) {
    std::vector<std::string> rows(20, "###......###");
    rows[10] = "############";
    constexpr int kPasses = 8;
    for (int pass = 0; pass < kPasses; ++pass) {
        SCOPED_TRACE(pass);
        test::ScriptedScorer scorer;
        scorer.Reads(100, 103, {{'r', 0.9}});
        scorer.Reads(104, 111, {{'n', 0.9}});
        OwnedList word(NewShapeList());
        AddShape(word.get(), test::ReadShape(80, 8, 'a', 0.9));
        Shapestruct* touching = test::ShapeFromRows(100, 0, rows);
        test::SetReading(touching, 'x', 0.3);
        AddShape(word.get(), touching);
        AddShape(word.get(), test::ReadShape(120, 8, 'e', 0.9));
        // Armed only after the word is built, so that just the allocations inside the reading
        // count. The first `pass` of them succeed and the following ones fail: pass 0 has none to
        // use, pass 7 has seven, enough for the cut.
        MemFailNextAllocations(1000, pass);
        const Read read = ReadWord(word.get());
        // Failures must be off before the next pass builds its shapes.
        MemFailNextAllocations(0);
        EXPECT_GT(read.score, 0.0);
        EXPECT_LE(read.score, 1.0);
        // Without the images a cut needs, the word keeps its shapes; once they can be made, it is cut.
        EXPECT_EQ(read.text, pass == 0 ? "axe" : pass == kPasses - 1 ? "arne" : read.text);
        // For the passes between the first and the last, the check above compares the text with
        // itself; this one limits them to the two valid outcomes.
        EXPECT_TRUE(read.text == "arne" || read.text == "axe") << read.text;
        ExpectNoMemoryLeft();
    }
}

TEST_F(WordRecognitionTest, LongWordsAreReadWholeAndLeaveNoMemory) {
    for (const char* text : {"accomplished", "abcdefghijklmnopqrstuvwxyz"}) {
        SCOPED_TRACE(text);
        // One weak character: the search tries to split and merge it.
        OwnedList word(WordReading(text, {0.9}));
        test::SetReading(ShapeListGet(word.get(), 3), text[3], 0.1);
        const Read read = ReadWord(word.get());
        EXPECT_EQ(read.text, text);
        const double n = static_cast<double>(std::string_view(text).size());
        // For the 12 letters of "accomplished" this is (11 * 0.9 + 0.1) / 12, about 0.833; for the
        // 26 of the alphabet, 22.6 / 26, about 0.869.
        EXPECT_NEAR(read.score, ((n - 1) * 0.9 + 0.1) / n, 1e-9) << "a dictionary word at its mean";
        EXPECT_EQ(read.unknown, 0);
        ExpectNoMemoryLeft();
    }
}

TEST_F(WordRecognitionTest, AWordNothingReadsEndsTheLineAndLeavesNoMemory) {
    OwnedList word(WordReading("xxx", {0.0}));
    const Read read = ReadWord(word.get());
    EXPECT_EQ(read.score, 0.0);
    ExpectNoMemoryLeft();
    // The next word does not meet stale pieces of this one.
    OwnedList next(WordReading("music", {0.9}));
    EXPECT_DOUBLE_EQ(ReadWord(next.get()).score, 1.0);
}

// Reads every shape as 'x': poorly with the upright networks, well with the italic ones.
int ReadsBetterItalic(Shapestruct*, double, double, CharScores& scores) {
    scores.fill(0.0);
    // The set is looked up at each call, so 0.9 can only come from a classification made while the
    // italic networks are selected.
    scores[static_cast<std::size_t>(OcrSymbolIndex('x'))] = GetClassifierSet() == kItalicSet ? 0.9 : 0.3;
    return 0;
}

// A word of three strokes 6 wide and 20 high, leaning one column in four or upright, read 'x' at 0.3.
ShapeList* Strokes(bool leaning) {
    ShapeList* word = NewShapeList();
    for (int k = 0; k < 3; ++k) {
        std::vector<std::string> rows;
        for (int y = 0; y < 20; ++y) {
            std::string row(12, '.');
            // Row 0 is shifted by 19 / 4 = 4 columns and rows 16 to 19 by none, so the top leans
            // right. The stroke ends by column 10 of 12, and with strokes 16 apart they never
            // touch.
            row.replace(static_cast<std::size_t>(leaning ? (19 - y) / 4 : 0), 6, "######");
            rows.push_back(row);
        }
        Shapestruct* stroke = test::ShapeFromRows(k * 16, 0, rows);
        test::SetReading(stroke, 'x', 0.3);
        AddShape(word, stroke);
    }
    return word;
}

TEST_F(WordRecognitionTest, ALeaningWordIsReadAgainWithTheItalicNetworks) {
    CharScorer* before = SetCharScorer(&ReadsBetterItalic);
    for (const bool leaning : {true, false}) {
        SCOPED_TRACE(leaning ? "leaning" : "upright");
        OwnedList word(Strokes(leaning));
        const Read read = ReadWord(word.get());
        EXPECT_EQ(read.italic, leaning ? 1 : 0);
        // The strokes start at 0.3, so 0.9 shows that the second reading replaced the shape's
        // result, not just the word's score.
        EXPECT_NEAR(ShapeScore(ShapeListGet(word.get(), 0)), leaning ? 0.9 : 0.3, 1e-9);
        EXPECT_EQ(GetClassifierSet(), kUprightSet) << "the upright networks are back for the next word";
        ResetWordOcr();
    }
    // The scorer is a plain function installed by hand, with no guard object to put the earlier
    // one back.
    SetCharScorer(before);
}

TEST_F(WordRecognitionTest, ScoreMeasures) {
    OwnedList word(WordReading("abc", {0.2, 0.6, 1.0}));
    EXPECT_DOUBLE_EQ(MinCharScore(word.get()), 0.2);
    EXPECT_DOUBLE_EQ(MeanCharScore(word.get()), 0.6);
    // The 0.2 is left out of the sum but still counted in the divisor: (0.6 + 1.0) / 3, about
    // 0.533.
    EXPECT_DOUBLE_EQ(MeanConfidentScore(word.get()), 1.6 / 3);
    OwnedList empty(NewShapeList());
    // With no characters the minimum is the best score, 1.0, while the confident mean is 0.0, so
    // an empty word looks good by one measure and bad by the other.
    EXPECT_DOUBLE_EQ(MinCharScore(empty.get()), 1.0);
    EXPECT_DOUBLE_EQ(MeanConfidentScore(empty.get()), 0.0);
}

}  // namespace
}  // namespace lyr
