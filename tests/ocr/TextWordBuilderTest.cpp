// The word builder over hand-made character streams: confidences, baselines,
// word and line ends, and the reading order of lines read out of order.

#include <gtest/gtest.h>

#include <list>
#include <string>
#include <vector>

#include "ocr/TextWordBuilder.h"
#include "ocr/engine/OcrOutput.h"

namespace lyr {
namespace {

struct Letter {
    char character;
    int top;
    int height;
};

class WordBuilderTest : public ::testing::Test {
protected:
    WordBuilderTest() { m_builder.Reset(); }

    // Letters 10 px wide, 2 px apart, from x = left, each with the score.
    void Word(const std::string& text, int left, int top, int score = 90, int height = 20) {
        int x = left;
        for (char c : text) {
            m_builder.Shape(c, score, x, top, 10, height);
            x += 12;
        }
    }
    void Word(const std::vector<Letter>& letters, int left, int score = 90) {
        int x = left;
        for (const Letter& letter : letters) {
            m_builder.Shape(letter.character, score, x, letter.top, 10, letter.height);
            x += 12;
        }
    }
    void Space() { m_builder.Notify(kOcrCharacter, ' '); }
    void EndLine() { m_builder.FlushWord(true); }

    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const TextWord& word : m_words) texts.push_back(word.text);
        return texts;
    }
    std::vector<int> Marks() const {
        std::vector<int> marks;
        for (const TextWord& word : m_words) marks.push_back(word.lineMarks);
        return marks;
    }

    std::list<TextWord> m_words;
    TextWordBuilder m_builder{m_words};
};

TEST_F(WordBuilderTest, ConfidenceKeepsOrDropsAWord) {
    struct Case {
        const char* name;
        std::string text;
        int score;
        bool kept;
        int confidence;
    } const cases[] = {
        {"plausible letters read well", "ace", 70, true, 85},
        {"scores under 60 count nothing", "ace", 50, false, 0},
        {"one letter outside the plausible set", "a#c", 90, true, 78},
    };
    for (const Case& c : cases) {
        m_words.clear();
        m_builder.Reset();
        Word(c.text, 0, 100, c.score);
        EndLine();
        ASSERT_EQ(m_words.size(), c.kept ? 1U : 0U) << c.name;
        if (c.kept) {
            EXPECT_EQ(m_words.front().confidence, c.confidence) << c.name;
        }
    }
}

TEST_F(WordBuilderTest, BaselineFollowsTallLettersAndDescenders) {
    // x-height letters span 110..130; tall ones rise to 100; descenders reach 140.
    struct Case {
        const char* name;
        std::vector<Letter> letters;
        int baseline;
    } const cases[] = {
        {"bag: tall and descending", {{'b', 100, 30}, {'a', 110, 20}, {'g', 110, 30}}, 100 + 2 * 40 / 3},
        {"ace: neither", {{'a', 110, 20}, {'c', 110, 20}, {'e', 110, 20}}, 130},
        {"gap: descending only", {{'g', 110, 30}, {'a', 110, 20}, {'p', 110, 30}}, (110 + 140) / 2},
    };
    for (const Case& c : cases) {
        m_words.clear();
        m_builder.Reset();
        Word(c.letters, 0);
        EndLine();
        ASSERT_EQ(m_words.size(), 1U) << c.name;
        EXPECT_EQ(m_words.front().baseline, c.baseline) << c.name;
    }
}

TEST_F(WordBuilderTest, SpacesSplitWordsOrJoinInsideTheRightEdge) {
    Word("ab", 0, 100);
    Space();
    Word("cd", 40, 100);  // a gap after the space: a new word
    Space();
    m_builder.Shape('e', 90, 60, 100, 10, 20);  // overlaps the word's right edge (64)
    EndLine();
    EXPECT_EQ(Texts(), (std::vector<std::string>{"ab", "cd e"}));
    EXPECT_EQ(Marks(), (std::vector<int>{kFirstOfLine, kLastOfLine}));
    EXPECT_EQ(m_words.back().box.left, 40);
    EXPECT_EQ(m_words.back().box.right, 70);
}

TEST_F(WordBuilderTest, ADroppedLastWordPassesItsEndMarkBack) {
    Word("one", 0, 100);
    Space();
    Word("two", 50, 100, 40);  // read too poorly to keep
    EndLine();
    Word("new", 0, 200);
    EndLine();
    EXPECT_EQ(Texts(), (std::vector<std::string>{"one", "new"}));
    EXPECT_EQ(Marks(), (std::vector<int>{kFirstOfLine | kLastOfLine, kFirstOfLine | kLastOfLine}));
}

TEST_F(WordBuilderTest, ACharacterBelowTheWordStartsANewLine) {
    Word("top", 0, 100);
    m_builder.Shape('x', 90, 0, 200, 10, 20);  // far down and back to the left
    EndLine();
    EXPECT_EQ(Texts(), (std::vector<std::string>{"top", "x"}));
    EXPECT_EQ(Marks(), (std::vector<int>{kFirstOfLine | kLastOfLine, kFirstOfLine | kLastOfLine}));
}

TEST_F(WordBuilderTest, ALineReadLateMovesInFrontOfTheLinesBelowIt) {
    Word("first", 0, 100);
    EndLine();
    Word("third", 0, 300);
    EndLine();
    Word("fourth", 0, 400);
    EndLine();
    Word("second", 0, 200);  // a second column's line read last
    EndLine();
    EXPECT_EQ(Texts(), (std::vector<std::string>{"first", "second", "third", "fourth"}));
    for (int marks : Marks()) EXPECT_EQ(marks, kFirstOfLine | kLastOfLine);
}

TEST_F(WordBuilderTest, TwoHalvesOfALineReadApartBecomeOneLine) {
    Word("left", 0, 100);
    EndLine();
    Word("below", 0, 300);
    EndLine();
    Word("right", 400, 100);  // the other half of the first line, read in another zone
    EndLine();
    EXPECT_EQ(Texts(), (std::vector<std::string>{"left", "right", "below"}));
    EXPECT_EQ(Marks(), (std::vector<int>{kFirstOfLine, kLastOfLine, kFirstOfLine | kLastOfLine}));
}

TEST_F(WordBuilderTest, ALineEndedByADroppedWordStillSortsTheLinesAfterIt) {
    // The first line's centre is its mean, not the sum of its words'.
    Word("aa", 0, 300);
    Space();
    Word("bb", 50, 300);
    Space();
    Word("cc", 100, 300, 40);  // dropped, ends the line
    EndLine();
    Word("dd", 0, 400);
    EndLine();
    EXPECT_EQ(Texts(), (std::vector<std::string>{"aa", "bb", "dd"}));
}

TEST_F(WordBuilderTest, EachWordKeepsTheFaceItBeganIn) {
    // The engine's order: a face ends before the space, the next begins after it.
    m_builder.Notify(kOcrTextSize, 12);
    Word("one", 0, 100);
    Space();
    m_builder.Notify(kOcrItalic, 1);
    Word("two", 50, 100);
    m_builder.Notify(kOcrItalic, 0);
    Space();
    Word("three", 100, 100);
    EndLine();
    ASSERT_EQ(m_words.size(), 3U);
    auto it = m_words.begin();
    EXPECT_EQ(it->style, 0);
    EXPECT_EQ(it->size, 12);
    EXPECT_EQ((++it)->style, kWordItalic);
    EXPECT_EQ((++it)->style, 0);
}

TEST_F(WordBuilderTest, AHardLineEndLeavesNoSpaceInTheWord) {
    Word("end", 200, 100);
    m_builder.Notify(kOcrLineEnd, 1);
    Word("next", 0, 130);  // the next line, started at the margin
    EndLine();
    EXPECT_EQ(Texts(), (std::vector<std::string>{"end", "next"}));
    EXPECT_EQ(Marks(), (std::vector<int>{kFirstOfLine | kLastOfLine, kFirstOfLine | kLastOfLine}));
}

}  // namespace
}  // namespace lyr
