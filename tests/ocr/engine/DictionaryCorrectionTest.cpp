/*
 * Gives misread words to MatchShortWord and BestApprox and checks which dictionary word, if any,
 * they take. Reading builds the word with one doubtful character whose score table says what else
 * its shape might be. The score to beat is not an argument but shared state,
 * CurrentWordSearch().best, which has to be set before each call. AreConfusable and
 * IsPlainLowercase are then checked on their own.
 */
#include "ocr/engine/DictionaryCorrection.h"

#include "ocr/engine/WordSearchState.h"
#include "tests/ocr/engine/WordTestSupport.h"

namespace lyr {
namespace {

using test::OwnedList;
using test::ScoreList;

class DictionaryCorrectionTest : public test::WordTest {};

// Characters read at 0.9, one of them at `weakScore` with other table scores.
ShapeList* Reading(std::string_view text, int weak, double weakScore, const ScoreList& weakTable) {
    // All characters start at 0.9 and then the one at index weak is overwritten, so a correction
    // has a single likely place to act. The caller owns the list.
    ShapeList* word = test::WordReading(text, {0.9});
    test::SetReading(ShapeListGet(word, weak), text[static_cast<std::size_t>(weak)], weakScore, weakTable);
    return word;
}

TEST_F(DictionaryCorrectionTest, UnknownReadingsBecomeDictionaryWordsTheShapesSupport) {
    // Some rows differ in one value only. "0f" becomes "of" against a best of 0.3 but not against
    // 0.7, and "Bvening" becomes "Evening" or "evening" depending on whether the table supports
    // 'E' or 'e'.
    const struct {
        const char* name;
        int language;
        std::vector<std::string> dictionary;  // UTF-8
        const char* read;                     // Windows-1252
        int weak;
        double weakScore;
        ScoreList weakTable;
        WordCase wordCase;
        double best;                          // the best reading so far
        const char* expected;                 // "" when nothing is taken
    } cases[] = {
        {"two letters", kLanguageEnglish, {"of"}, "0f", 0, 0.6, {{'o', 0.5}}, kCaseMinus, 0.3, "of"},
        {"two letters not better than the best", kLanguageEnglish, {"of"}, "0f", 0, 0.6, {{'o', 0.5}}, kCaseMinus, 0.7, ""},
        {"a French elision set aside", kLanguageFrench, {"arbre"}, "l'arbne", 5, 0.6, {{'r', 0.5}}, kCaseMinus, 0.3,
         "l'arbre"},
        {"a possessive set aside", kLanguageEnglish, {"dog"}, "dxg's", 1, 0.6, {{'o', 0.5}}, kCaseMinus, 0.3, "dog's"},
        {"a capital kept", kLanguageEnglish, {"house"}, "Hovse", 2, 0.6, {{'u', 0.5}}, kCaseMinus, 0.3, "House"},
        // A misread first letter: the case the shape supports better.
        {"a misread capital stays a capital", kLanguageEnglish, {"evening"}, "Bvening", 0, 0.25, {{'E', 0.2}}, kCaseMinus,
         0.3, "Evening"},
        {"a small letter read as a capital", kLanguageEnglish, {"evening"}, "Bvening", 0, 0.25, {{'e', 0.2}}, kCaseMinus,
         0.3, "evening"},
        {"above the best only", kLanguageFrench, {"arbre"}, "l'arbne", 5, 0.6, {{'r', 0.5}}, kCaseMinus, 0.99, ""},
        {"a final ! read as l", kLanguageEnglish, {"small"}, "smal!", 4, 0.6, {{'l', 0.5}}, kCaseMinus, 0.3, "small"},
        {"four letters: one change", kLanguageEnglish, {"well"}, "wel!", 3, 0.6, {{'l', 0.5}}, kCaseMinus, 0.3, "well"},
        {"capitals change to capitals", kLanguageEnglish, {"STOP"}, "ST0P", 2, 0.6, {{'O', 0.5}}, kCaseMajus, 0.3, "STOP"},
        {"an opening bracket only first", kLanguageEnglish, {"the"}, "xthe", 0, 0.01, {{'(', 0.3}, {')', 0.3}}, kCaseMinus, 0.3,
         "(the"},
        {"a closing bracket only last", kLanguageEnglish, {"the"}, "thex", 3, 0.01, {{'(', 0.3}, {')', 0.3}}, kCaseMinus, 0.3,
         "the)"},
        // Looked up as at a line's end, a syllable inside a line is a word already.
        {"a syllable is not changed into another", kLanguageEnglish, {"twin", "twice"}, "twin-", 3, 0.6, {{'c', 0.5}},
         kCaseMinus, 0.3, ""},
        {"no evidence, no change", kLanguageEnglish, {"well"}, "welx", 3, 0.6, {}, kCaseMinus, 0.3, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::UseDictionary(m_folder, c.language, c.dictionary);
        OwnedList word(Reading(c.read, c.weak, c.weakScore, c.weakTable));
        // Set afresh for each case, because the value is shared and the previous row's would
        // otherwise decide this one.
        CurrentWordSearch().best = c.best;
        // The spelling goes in as the text read and comes back replaced when a word is taken.
        std::string spelling = c.read;
        double score = 0.0;
        const int n = ShapeListCount(word.get());
        // Words of two shapes have their own matcher, which takes no word case; longer ones go to
        // BestApprox.
        const int taken = n == 2 ? MatchShortWord(word.get(), &spelling, &score) : BestApprox(c.wordCase, &spelling, word.get(), &score);
        EXPECT_EQ(taken != 0, *c.expected != '\0');
        if (taken) {
            EXPECT_EQ(spelling, c.expected);
            EXPECT_DOUBLE_EQ(score, StringScore(spelling, word.get()));
            // The comparison is strict: a correction that only equals the best reading so far is
            // not taken.
            EXPECT_GT(score, c.best);
        }
    }
}

TEST_F(DictionaryCorrectionTest, LookAlikesMayReplaceEachOther) {
    EXPECT_TRUE(AreConfusable('!', 'l'));
    EXPECT_TRUE(AreConfusable(0xEF, 'i'));  // ï
    EXPECT_TRUE(AreConfusable('D', 'o'));
    EXPECT_FALSE(AreConfusable('c', 'a'));
    // The order of the arguments matters: 'z' with 'Z' is refused, while 'Z' with 'z' is accepted.
    EXPECT_FALSE(AreConfusable('z', 'Z'));
    EXPECT_TRUE(AreConfusable('Z', 'z'));
    // Accented letters in Windows-1252 count as lower case, an apostrophe does not. The escapes
    // end properly only because 'l' and 'v' are not hex digits; a letter from a to f there would
    // be drawn into the number.
    EXPECT_TRUE(IsPlainLowercase("\xE9l\xE8ve"));
    EXPECT_FALSE(IsPlainLowercase("don't"));
}

}  // namespace
}  // namespace lyr
