/*
 * Checks how a recognised word is classed and then corrected as a whole. VoteWordCase picks a kind
 * from the characters and their table scores, and ApplyWordCase decides each character again under
 * a given kind, with rules that depend on the active dictionary's language. Further tests cover
 * the height of a word's initial, the detection of slanted strokes and the word part kept from
 * before a line break. The language is shared state, so Speak has to run before a word is judged.
 */
#include "ocr/engine/WordCase.h"

#include "tests/ocr/engine/WordTestSupport.h"

namespace lyr {
namespace {

using test::OwnedList;
using test::ScoreList;
using test::WordReading;

class WordCaseTest : public test::WordTest {
protected:
    // The dictionary's language matters here, not its words.
    void Speak(int language) { test::UseDictionary(m_folder, language, {"mot"}); }
};

// A word whose characters read as the text, with extra table scores per character.
ShapeList* Word(std::string_view text, const std::vector<ScoreList>& tables = {}) {
    ShapeList* word = WordReading(text, {0.9});
    // Entry k belongs to character k. A shorter table leaves the remaining characters as they
    // were, and it must not be longer than the word.
    for (std::size_t k = 0; k < tables.size(); ++k) {
        CharResult* result = ShapeResult(ShapeListGet(word, static_cast<int>(k)));
        for (const auto& [symbol, value] : tables[k]) test::TableOf(*result, symbol) = value;
    }
    return word;
}

// A few odd characters do not decide the kind: "1O" still counts as digits and "Tout" keeps its
// kind despite the capital. A single letter or a word of hyphens gives no kind, so the answer is
// kCaseOther.
TEST_F(WordCaseTest, TheVoteFindsTheWordsKind) {
    const struct {
        int language;
        // Accented letters are written as byte escapes. An escape ends at the first character that
        // is not a hex digit, which the 'l' and 'v' after them provide.
        const char* text;  // Windows-1252
        // In "Il" the letters score 0.9 each against 0.2 for '1', so the letters win. In "11" the
        // ones lead with 0.9 against 0.3.
        std::vector<ScoreList> tables;
        WordCase expected;
    } cases[] = {
        {kLanguageEnglish, "1st", {}, kCaseDigit},
        {kLanguageEnglish, "2nd", {}, kCaseDigit},
        {kLanguageEnglish, "3rd", {}, kCaseDigit},
        {kLanguageEnglish, "4th", {}, kCaseDigit},
        {kLanguageEnglish, "21st.", {}, kCaseDigit},
        // Ordinals are English only.
        {kLanguageFrench, "1st", {}, kCaseMinus},
        {kLanguageEnglish, "U.S.A.", {}, kCaseAbbrev},
        {kLanguageEnglish, "HOUSE", {}, kCaseMajus},
        {kLanguageEnglish, "Tout", {}, kCaseMinus},
        {kLanguageFrench, "\xE9l\xE8ve", {}, kCaseMinus},
        {kLanguageEnglish, "1O", {}, kCaseDigit},
        {kLanguageEnglish, "x", {}, kCaseOther},
        // A French pair of strokes: the letters' scores against the ones'.
        {kLanguageFrench, "Il", {{{'I', 0.9}, {'1', 0.2}}, {{'l', 0.9}, {'1', 0.2}}}, kCaseMinus},
        {kLanguageFrench, "11", {{{'1', 0.9}, {'I', 0.3}}, {{'1', 0.9}, {'l', 0.3}}}, kCaseDigit},
        {kLanguageEnglish, "--", {}, kCaseOther},
    };
    for (const auto& c : cases) {
        Speak(c.language);
        OwnedList word(Word(c.text, c.tables));
        EXPECT_EQ(VoteWordCase(word.get()), c.expected) << c.text << " in language " << c.language;
    }
}

// Look-alikes are swapped towards the kind: under digits 'O' becomes '0' and 'B' becomes '8',
// under capitals '0' becomes 'O'. The letters of the ordinal "2nd" are spared. An 'I' before an
// apostrophe turns into 'l' in French only.
TEST_F(WordCaseTest, CharactersAreDecidedAgainUnderTheWordsKind) {
    const struct {
        int language;
        const char* text;
        WordCase wordCase;
        const char* expected;
    } cases[] = {
        {kLanguageEnglish, "Tout", kCaseMinus, "Tout"},   // a capital initial stays
        {kLanguageEnglish, "tOut", kCaseMinus, "tout"},   // a capital inside does not
        {kLanguageEnglish, "1O", kCaseDigit, "10"},
        {kLanguageEnglish, "2nd", kCaseDigit, "2nd"},
        {kLanguageEnglish, "B5", kCaseDigit, "85"},
        {kLanguageFrench, "\xE9l\xE8ve", kCaseMinus, "\xE9l\xE8ve"},
        {kLanguageFrench, "I'arbre", kCaseMinus, "l'arbre"},
        {kLanguageEnglish, "I'arbre", kCaseMinus, "I'arbre"},
        {kLanguageEnglish, "H0USE", kCaseMajus, "HOUSE"},
        {kLanguageEnglish, "5ee", kCaseMinus, "see"},
        {kLanguageEnglish, "wait.", kCaseMinus, "wait."},  // a final period stays
        {kLanguageEnglish, "x", kCaseOther, "x"},
    };
    for (const auto& c : cases) {
        Speak(c.language);
        OwnedList word(Word(c.text));
        ApplyWordCase(word.get(), c.wordCase);
        EXPECT_EQ(ShapeListText(word.get()), c.expected) << c.text;
        // A swap changes the symbol and leaves the raw score at the 0.9 it was read with.
        for (const Shapestruct* shape : word->items) EXPECT_DOUBLE_EQ(ShapeRawScore(shape), 0.9) << c.text;
    }
}

TEST_F(WordCaseTest, AMiddlePeriodOfAWordInCapitalsLosesToALetter) {
    Speak(kLanguageEnglish);
    // The empty first entry skips 'A', so the 0.5 for 'I' goes to the period. The letter wins
    // although the period was read with 0.9.
    OwnedList word(Word("A.B", {{}, {{'I', 0.5}}}));
    ApplyWordCase(word.get(), kCaseMajus);
    EXPECT_EQ(ShapeListText(word.get()), "AIB");
    EXPECT_DOUBLE_EQ(ShapeScore(ShapeListGet(word.get(), 1)), 0.5);
}

TEST_F(WordCaseTest, ALowerCaseWordsInitialTakesTheCaseItsHeightGives) {
    Speak(kLanguageEnglish);
    const struct {
        const char* text;
        int initialHeight;  // the other letters are 20 high
        const char* expected;
    } cases[] = {
        {"sonata", 26, "Sonata"}, {"Crescendo", 21, "crescendo"}, {"sonata", 22, "sonata"},
        {"Sonata", 26, "Sonata"}, {"bonata", 26, "bonata"},       {"sl", 26, "sl"},
    };
    for (const auto& c : cases) {
        OwnedList word(Word(c.text));
        // The top moves with the height, so the bottom row stays 19 whatever the height is.
        Shapestruct* initial = test::BoxShape(-10, 20 - c.initialHeight, 8, c.initialHeight);
        test::SetReading(initial, c.text[0], 0.9);
        // The list takes over the new initial and lets go of the one that Word made.
        ShapeListReplace(word.get(), 0, initial);
        ApplyWordCase(word.get(), kCaseMinus);
        EXPECT_EQ(ShapeListText(word.get()), c.expected) << c.text << ", " << c.initialHeight;
    }
}

// Strokes 3 pixels wide, 40 rows high, leaning one column right every
// `rowsPerColumn` rows going up (0: upright).
ImageObject Strokes(int rowsPerColumn) {
    std::vector<std::string> rows(40, std::string(60, '.'));
    for (int y = 0; y < 40; ++y) {
        // The bottom row has no lean. With 4 rows per column the top row leans 39 / 4 = 9 columns,
        // so the last stroke ends at column 47, inside the 60. Testing for 0 first avoids a
        // division by zero.
        const int lean = rowsPerColumn ? (39 - y) / rowsPerColumn : 0;
        for (const int start : {4, 20, 36}) {
            for (int x = start; x < start + 3; ++x) rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x + lean)] = '#';
        }
    }
    return test::MakeBilevel(rows);
}

TEST_F(WordCaseTest, StrokesLeaningOneInFourAreItalicUprightOnesNot) {
    test::ImageGuard leaning{Strokes(4)};
    test::ImageGuard upright{Strokes(0)};
    EXPECT_NE(IsItalic(leaning.get()), 0);
    // A lean of one column in four rows is a shear of 0.25, which sets these strokes upright, so
    // it must score higher than no shear. For upright strokes the order is reversed.
    EXPECT_GT(ShearScore(leaning.get(), 0.25), ShearScore(leaning.get(), 0.0));
    EXPECT_EQ(IsItalic(upright.get()), 0);
    EXPECT_GT(ShearScore(upright.get(), 0.0), ShearScore(upright.get(), 0.25));
    // A word whose image cannot be looked at counts as italic, so the italic networks get their try.
    EXPECT_NE(IsItalic(nullptr), 0);
}

TEST_F(WordCaseTest, AHyphenPrefixWaitsForTheNextLine) {
    OwnedList word(WordReading("mu-", {0.9}));
    SaveHyphenPrefix(word.get());
    EXPECT_TRUE(HyphenPrefixPending());
    // The saved prefix keeps its hyphen.
    EXPECT_EQ(HyphenPrefix(), "mu-");
    // 28 characters with the hyphen are too many to save. The call also drops the "mu-" still
    // pending from above, so an old prefix cannot be joined to the wrong line.
    OwnedList longWord(WordReading(std::string(27, 'a') + "-", {0.9}));
    SaveHyphenPrefix(longWord.get());
    EXPECT_FALSE(HyphenPrefixPending());
}

}  // namespace
}  // namespace lyr
