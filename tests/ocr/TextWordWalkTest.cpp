// The walks placement makes over the page's words: stepping, the cursor
// slots, and removals that keep every line's first and last marks.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ocr/TextRecognitionContext.h"

namespace lyr {
namespace {

class WordWalkTest : public ::testing::Test {
protected:
    // Two lines: "a b c" and "d e".
    void SetUp() override {
        for (const auto& [text, marks] : {std::pair{"a", kFirstOfLine}, {"b", 0}, {"c", kLastOfLine},
                                          {"d", kFirstOfLine}, {"e", kLastOfLine}}) {
            TextWord word;
            word.text = text;
            word.lineMarks = static_cast<std::int16_t>(marks);
            context.Words().push_back(word);
        }
    }
    // Each word with its marks: "a1" first, "c4" last, "x5" both, "b" neither.
    std::string Listing() const {
        std::string out;
        for (const TextWord& word : context.Words()) {
            if (!out.empty()) out += ' ';
            out += word.text;
            if (word.lineMarks != 0) out += std::to_string(word.lineMarks);
        }
        return out;
    }
    std::string Current() { return context.CurrentWord() ? context.CurrentWord()->text : "-"; }

    TextRecognitionContext context;
};

TEST_F(WordWalkTest, StepsRunBothWaysAndStartOnlyWhenAsked) {
    EXPECT_FALSE(context.HasCurrent());
    EXPECT_EQ(context.Step(true, false), nullptr) << "no current word and no start";
    EXPECT_EQ(context.Step(false, true)->text, "e");
    EXPECT_EQ(context.Step(false, false)->text, "d");
    EXPECT_EQ(context.FirstWord()->text, "a");
    EXPECT_EQ(context.Step(false, false), nullptr) << "back off the list's head";
    EXPECT_EQ(context.Step(true, true)->text, "a");
    EXPECT_EQ(context.NextWord(true)->text, "a");
    EXPECT_EQ(Current(), "b") << "the word given, the cursor one on";
    EXPECT_EQ(context.WordBeforeCursor()->text, "a");
    EXPECT_EQ(context.WordAfterCursor()->text, "c");
}

TEST_F(WordWalkTest, CursorSlotsZeroToThreeAndNoMore) {
    context.FirstWord();
    context.Step(true, false);
    for (int slot = 0; slot < 4; ++slot) EXPECT_TRUE(context.SaveCursor(slot));
    EXPECT_FALSE(context.SaveCursor(4));
    EXPECT_FALSE(context.RestoreCursor(-1));
    context.FirstWord();
    ASSERT_TRUE(context.RestoreCursor(3));
    EXPECT_EQ(Current(), "b");
    // A slot on a removed word goes on to the word after it.
    context.RemoveCurrent();
    context.FirstWord();
    ASSERT_TRUE(context.RestoreCursor(2));
    EXPECT_EQ(Current(), "c");
}

TEST_F(WordWalkTest, RemovedWordsPassTheirLineMarksOn) {
    struct Case {
        const char* name;
        int at;         // the cursor's word
        bool before;    // remove the word before it instead
        const char* left;
    };
    const Case cases[] = {
        {"a line's first word", 0, false, "b1 c4 d1 e4"},
        {"a line's last word", 2, false, "a1 b4 d1 e4"},
        {"a middle word", 1, false, "a1 c4 d1 e4"},
        {"the word before the cursor", 4, true, "a1 b c4 e5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextRecognitionContext& words = context;
        words.ClearWords();
        SetUp();
        words.FirstWord();
        for (int i = 0; i < c.at; ++i) words.Step(true, false);
        EXPECT_TRUE(c.before ? words.RemoveBeforeCursor() : words.RemoveCurrent());
        EXPECT_EQ(Listing(), c.left);
    }
}

TEST_F(WordWalkTest, RemovingCountedWordsAndALine) {
    context.FirstWord();
    context.Step(true, false);
    EXPECT_EQ(context.RemoveWords(2), 2);
    EXPECT_EQ(Listing(), "a5 d1 e4") << "b and c gone; a now ends its line";
    EXPECT_EQ(Current(), "d");

    context.ClearWords();
    SetUp();
    // The cursor after the last word: the line of "d" goes.
    context.FirstWord();
    for (int i = 0; i < 4; ++i) context.Step(true, false);
    context.Step(true, false);
    context.RemoveLineBeforeCursor();
    EXPECT_EQ(Listing(), "a1 b c4");
    EXPECT_FALSE(context.HasCurrent());

    // The cursor inside a line: the whole line, the words after the cursor too.
    context.FirstWord();
    context.Step(true, false);
    context.RemoveLineBeforeCursor();
    EXPECT_EQ(Listing(), "");
    EXPECT_EQ(context.RemoveWords(3), 0);
}

}  // namespace
}  // namespace lyr
