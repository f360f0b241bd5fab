// The measure words read on a page are matched to the score words with.

#include <gtest/gtest.h>

#include <string>

#include "ocr/placement/ScoreWordTable.h"

namespace lyr {
namespace {

TEST(ScoreWordTableTest, HoldsTheThirtyFiveWordsInSearchOrder) {
    const auto table = ScoreWordTable();
    ASSERT_EQ(table.size(), 35u);
    EXPECT_STREQ(table[4].text, "Allegro");
    EXPECT_EQ(table[4].code, 0x408A);
    EXPECT_STREQ(table[12].text, "mf");
    EXPECT_STREQ(table[13].text, "mp");
    EXPECT_EQ(table[27].kind, ScoreWordKind::Repeat);
    EXPECT_STREQ(table[34].text, "decrescendo");
    EXPECT_EQ(PhrasePrefixes().size(), 3u);
}

TEST(ScoreWordTableTest, SimilarityCountsTheLettersTheWordsDoNotShare) {
    struct Case {
        const char* a;
        const char* b;
        int limit;
        int expected;
    };
    const Case cases[] = {
        {"Allegro", "Allegro", 1, 0},
        {"ALLEGRO", "allegro", 1, 0},     // case is ignored
        {"Alegro", "Allegro", 1, 1},      // one letter missing
        {"mt", "mf", 1, 1},
        {"mt", "mp", 1, 1},
        {"p", "P", 0, 0},
        {"o", "p", 0, 1},
        {"Allegro", "Lento", 1, 2},       // lengths too far apart: their difference
        {"Prestissimo", "Prestissimo", 3, 0},
        {"0123456789abcdef", "0123456789abcdef", 3, 4},  // 16 bytes: beyond the limit
        {"\xE9t\xE9", "\xC9T\xC9", 0, 0},  // the accented letters of the code page
        {"", "p", 1, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WordSimilarity(c.a, c.b, c.limit), c.expected) << c.a << " / " << c.b;
    }
}

TEST(ScoreWordTableTest, UpperCaseCoversTheCodePagesLetters) {
    EXPECT_EQ(UpperCase1252('a'), 'A');
    EXPECT_EQ(UpperCase1252(0xE0), 0xC0);
    EXPECT_EQ(UpperCase1252(0xF7), 0xF7) << "the division sign has no case";
    EXPECT_EQ(UpperCase1252(0x9A), 0x8A);
    EXPECT_EQ(UpperCase1252(0x9C), 0x8C);
    EXPECT_EQ(UpperCase1252(0xFF), 0x9F);
    EXPECT_EQ(UpperCase1252('.'), '.');
}

TEST(ScoreWordTableTest, TheLimitGrowsOneForEveryFiveLetters) {
    EXPECT_EQ(SimilarityLimit("p"), 0);
    EXPECT_EQ(SimilarityLimit("mt"), 1);
    EXPECT_EQ(SimilarityLimit("Allegro"), 2);
    EXPECT_EQ(SimilarityLimit("d.c. al fine"), 3);
}

}  // namespace
}  // namespace lyr
