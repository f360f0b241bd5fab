// Words read on a page placed into a real score: tempo words and repeat
// words become their symbols, dynamics and expression words are consumed,
// other texts become text items of the nearest staff in a matching style.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "model/score/EMFScore.h"
#include "ocr/placement/ScoreTextPlacement.h"
#include "ocr/placement/TextStyleChoice.h"
#include "store/edits/RecordsAtPoint.h"
#include "store/records/RecordLayouts.h"
#include "tests/ocr/placement/PlacementFixture.h"

namespace lyr::test {
namespace {

class ScoreTextPlacementTest : public PlacementFixture {
protected:
    // Staff 0 without records of the type.
    void RemoveAll(int type) {
        for (std::vector<int> left = Records(0, type); !left.empty(); left = Records(0, type)) {
            const std::int32_t named = static_cast<std::int32_t>(0xFFFFu | (static_cast<unsigned>(left[0]) << 16));
            ASSERT_NE(EmfDeleteRecordOfTypeAtPoint(data, type, named) & 0xFFFF, 0xFFFF);
        }
    }
};

// Staff 0 lies at page y 100..140, staff 1 at 180..220: between them the
// upper half is 140..160, the lower half 160..180.
constexpr RECT kAboveFirst{300, 50, 420, 80};

TEST_F(ScoreTextPlacementTest, NothingWithoutAPageOrWithoutWords) {
    EXPECT_EQ(Place(), 1) << "no words";
    TextRecEnd();
    EXPECT_EQ(Place(), 0) << "no text context";
}

TEST_F(ScoreTextPlacementTest, TempoWordsBecomeTempoMarksOnlyWhenReadWellEnough) {
    struct Case {
        const char* text;
        int confidence;
        int index;  // 0: no tempo mark
    };
    const Case cases[] = {
        {"Allegro", 85, 5},
        {"Alegro", 85, 5},   // one letter lost, read with little confidence
        {"Alegro", 95, 0},   // confident of a word that is not it
        {"Allegro", 95, 5},  // confident and exact
        {"Largo", 35, 0},    // too doubtful
        {"Presto", 60, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text << " at " << c.confidence);
        RemoveAll(kTypeTemp);
        TextRecContext()->ClearWords();
        AddLine({{c.text, kAboveFirst, 0, c.confidence}});
        EXPECT_EQ(Place(), 1);
        const std::vector<int> tempos = Records(0, kTypeTemp);
        if (c.index == 0) {
            EXPECT_TRUE(tempos.empty());
            continue;
        }
        ASSERT_EQ(tempos.size(), 1u);
        EXPECT_EQ(Field(tempos[0], rec::temp::kIndex), c.index);
        EXPECT_EQ(Box(tempos[0]).left, kAboveFirst.left - kLeft) << "at the word's left";
        EXPECT_GT(Box(tempos[0]).right, Box(tempos[0]).left) << "laid out";
        EXPECT_TRUE(WordsLeft().empty());
    }
}

TEST_F(ScoreTextPlacementTest, RepeatWordsOfOneLineMakeOneSign) {
    AddLine({{"d.c.", {300, 50, 340, 70}}, {"al", {350, 50, 370, 70}}, {"fine", {380, 50, 420, 70}}});
    Place();
    const std::vector<int> signs = Records(0, kTypeRepe);
    ASSERT_EQ(signs.size(), 1u);
    EXPECT_EQ(Field(signs[0], rec::repe::kKind), 3) << "D.C. al Fine";
    EXPECT_TRUE(TextsOn(0).empty());
    EXPECT_TRUE(WordsLeft().empty());
}

TEST_F(ScoreTextPlacementTest, APhraseStopsAtALineStart) {
    AddLine({{"d.c.", {300, 50, 340, 70}}});
    AddLine({{"al", {300, 75, 320, 90}}, {"fine", {330, 75, 370, 90}}});
    Place();
    for (const int sign : Records(0, kTypeRepe)) EXPECT_NE(Field(sign, rec::repe::kKind), 3);
    std::vector<std::string> texts;
    for (const Text& text : TextsOn(0)) texts.push_back(text.text);
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, (std::vector<std::string>{"al fine", "d.c."}));
}

TEST_F(ScoreTextPlacementTest, DynamicsAndExpressionWordsAreConsumedWithoutAText) {
    for (const char* text : {"p", "P", "mt", "ff", "crescendo", "Rit."}) {
        SCOPED_TRACE(text);
        TextRecContext()->ClearWords();
        AddLine({{text, kAboveFirst}});
        Place();
        EXPECT_TRUE(WordsLeft().empty());
        EXPECT_TRUE(TextsOn(0).empty());
    }
}

TEST_F(ScoreTextPlacementTest, AOneLetterWordNotInTheTableIsNeverAText) {
    AddLine({{"o", kAboveFirst}});
    AddLine({{"x", {300, 150, 312, 158}}});
    Place();
    EXPECT_TRUE(TextsOn(0).empty());
    EXPECT_TRUE(TextsOn(1).empty());
    EXPECT_EQ(WordsLeft(), (std::vector<std::string>{"o", "x"}));
}

TEST_F(ScoreTextPlacementTest, WordsBetweenStavesGoToTheNearerStaffAndToCodaBelow) {
    AddLine({{"upper", {300, 142, 380, 156}}});
    AddLine({{"lower", {600, 163, 680, 177}}});
    // Its top in the upper half, but nearer the staff below (a chord name
    // printed high over an ending's bracket).
    AddLine({{"Gmin", {1200, 156, 1260, 172}}});
    AddLine({{"To", {900, 142, 920, 156}}, {"Coda", {930, 142, 990, 156}}});
    Place();
    ASSERT_EQ(TextsOn(0).size(), 1u);
    EXPECT_EQ(TextsOn(0)[0].text, "upper");
    ASSERT_EQ(TextsOn(1).size(), 2u);
    EXPECT_EQ(TextsOn(1)[0].text, "lower");
    EXPECT_EQ(TextsOn(1)[1].text, "Gmin");
    EXPECT_TRUE(Records(0, kTypeRepe).empty());
    const std::vector<int> signs = Records(1, kTypeRepe);
    ASSERT_EQ(signs.size(), 1u);
    EXPECT_EQ(Field(signs[0], rec::repe::kKind), 9) << "To Coda";
    EXPECT_TRUE(WordsLeft().empty());
}

TEST_F(ScoreTextPlacementTest, ATextHasItsBaselineOnItsStaffAndItsWordsJoined) {
    AddLine({{"Evening", {800, 20, 960, 60}, 0, 90, 24}, {"Song", {980, 20, 1080, 60}, 0, 80, 24}});
    Place();
    const std::vector<int> texts = Records(0, kTypeText);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(TextsOn(0)[0].text, "Evening Song");
    EXPECT_EQ(Box(texts[0]).top, 60 - kStaff0Top) << "the baseline, staff-relative";
    EXPECT_EQ(Box(texts[0]).bottom, 60 - kStaff0Top);
    EXPECT_EQ(Field(texts[0], rec::text::kReserved18), 1);
    EXPECT_EQ(Field(texts[0], rec::text::kLayoutFlags) & rec::text::kTopIsBaseline, rec::text::kTopIsBaseline)
        << "the layout must lift the text above its baseline";
}

TEST_F(ScoreTextPlacementTest, TextsRefusedAreLeftInTheList) {
    struct Case {
        const char* name;
        Word word;
    };
    const Case cases[] = {
        {"doubtful", {"Sonata", kAboveFirst, 0, 59}},
        {"mostly not letters", {"a\x01\x02\x03\x04", kAboveFirst}},
        {"on the staff", {"Sonata", {300, 120, 400, 150}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextRecContext()->ClearWords();
        AddLine({c.word});
        Place();
        EXPECT_TRUE(TextsOn(0).empty());
        EXPECT_EQ(WordsLeft().size(), 1u);
    }
}

TEST_F(ScoreTextPlacementTest, TitlesInOneFontShareAStyleButALongTextHasItsOwn) {
    const int before = score->TextStyles().GetSize();
    AddLine({{"Sonatina", {300, 10, 500, 40}, 0, 85, 20, kWordSerif}});
    AddLine({{"Moderato", {300, 45, 500, 75}, 0, 85, 20, kWordSerif}});
    Place();
    std::vector<Text> texts = TextsOn(0);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].style, texts[1].style);
    EXPECT_EQ(score->TextStyles().GetSize(), before + 1);

    // A 30-character title and a 10-character subtitle in one font.
    for (std::vector<int> left = Records(0, kTypeText); !left.empty(); left = Records(0, kTypeText)) {
        ASSERT_NE(CTextElement(score.get(), 0, left[0]).DeleteText(), 0);
    }
    AddLine({{"Twelve", {300, 5, 400, 30}, 0, 85, 14}, {"Little", {410, 5, 500, 30}, 0, 85, 14},
             {"Pieces", {510, 5, 600, 30}, 0, 85, 14}, {"for", {610, 5, 650, 30}, 0, 85, 14},
             {"Piano", {660, 5, 740, 30}, 0, 85, 14}});
    AddLine({{"Second", {300, 50, 400, 75}, 0, 85, 14}, {"Set", {410, 50, 450, 75}, 0, 85, 14}});
    Place();
    texts = TextsOn(0);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text.size() + texts[1].text.size(), 40u) << texts[0].text << " / " << texts[1].text;
    EXPECT_NE(texts[0].style, texts[1].style);
}

// The style of a long text is told by the space after its number, also once
// the number has three digits: two long texts in one font make one style.
TEST_F(ScoreTextPlacementTest, TwoLongTextsMakeOneStyleInAScoreOf102Styles) {
    CTextStyleLib& styles = score->TextStyles();
    while (styles.GetSize() < 102) {
        TextStyle extra = styles.GetAt(0);
        extra.SetName("Extra");
        styles.Add(extra);
    }
    AddLine({{"Words", {300, 5, 380, 30}}, {"of", {390, 5, 420, 30}}, {"the", {430, 5, 470, 30}},
             {"first", {480, 5, 540, 30}}});
    AddLine({{"Words", {300, 40, 380, 65}}, {"of", {390, 40, 420, 65}}, {"the", {430, 40, 470, 65}},
             {"other", {480, 40, 550, 65}}});
    Place();
    const std::vector<Text> texts = TextsOn(0);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].style, texts[1].style);
    EXPECT_EQ(styles.GetSize(), 103);
    EXPECT_EQ(styles.GetAt(102).Name(), "Style100 ");
}

TEST_F(ScoreTextPlacementTest, NothingIsWrittenWithoutAnOpenScore) {
    AddLine({{"Allegro", kAboveFirst}});
    AddLine({{"Sonatina", {300, 10, 500, 40}}});
    score.reset();
    EXPECT_EQ(Place(), 1);
    EXPECT_EQ(WordsLeft().size(), 2u);
    EXPECT_TRUE(OffsetsOf(kTypeTemp).empty());
    EXPECT_TRUE(OffsetsOf(kTypeText).empty());
}

}  // namespace
}  // namespace lyr::test

namespace lyr::test {
namespace {

// Bad input: random letters between the staves and lines of text under a
// staff without notes finish, write only text items and add no style twice.
TEST_F(ScoreTextPlacementTest, RandomLettersAndTextUnderAStaffWithoutNotesMakeOnlyTexts) {
    std::mt19937 random(108);
    std::uniform_int_distribution<int> byte(1, 255), length(1, 9), size(8, 30), style(0, 15);
    for (int line = 0; line < 6; ++line) {
        std::vector<Word> words;
        for (int x = 60; x < 2300; x += 160) {
            std::string text;
            for (int n = length(random); n > 0; --n) text += static_cast<char>(byte(random));
            const int top = line < 3 ? 141 + 12 * line : 222 + 40 * line;  // between the staves, then below
            words.push_back(Word{text, {x, top, x + 120, top + 10}, 0, 60 + line * 7, size(random), style(random)});
        }
        AddLine(words);
    }
    const int stylesBefore = score->TextStyles().GetSize();
    EXPECT_EQ(Place(), 1);
    for (const int staff : {0, 1}) {
        EXPECT_TRUE(Records(staff, kTypeTemp).empty());
        EXPECT_TRUE(Records(staff, kTypeRepe).empty());
        EXPECT_TRUE(Records(staff, kTypeVrte).empty());
    }
    EXPECT_FALSE(TextsOn(0).empty() && TextsOn(1).empty());
    // The same font and kind of text never makes a second style: the styles
    // added differ in more than their names.
    const CTextStyleLib& styles = score->TextStyles();
    auto font = [&](int i) {
        TextStyle style = styles.GetAt(i);
        style.SetName(IsLongTextStyleName(style.Name()) ? "long" : "short");
        return style;
    };
    EXPECT_GT(styles.GetSize(), stylesBefore);
    for (int i = stylesBefore; i < styles.GetSize(); ++i) {
        for (int j = stylesBefore; j < i; ++j) EXPECT_FALSE(font(i) == font(j)) << i << " and " << j;
    }
}

}  // namespace
}  // namespace lyr::test
