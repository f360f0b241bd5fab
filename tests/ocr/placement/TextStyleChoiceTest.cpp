// Texts read on a page find the score's style of their font, or add one.

#include <gtest/gtest.h>

#include <string>

#include "model/score/TextStyleLib.h"
#include "ocr/TextWord.h"
#include "ocr/placement/TextStyleChoice.h"

namespace lyr {
namespace {

// Takes the style flags last so that plain serif can be the default, while ReadTextFont wants them
// second. The width is that of the whole text, so 600 over 30 characters averages 20.
ReadTextFont Font(int size, int length, int words, int width, std::int16_t style = kWordSerif) {
    return ReadTextFont{size, style, length, words, width};
}

TEST(TextStyleChoiceTest, TextsInOneFontShareTheStyleMadeForTheFirst) {
    CTextStyleLib styles;
    const int title = ChooseTextStyle(styles, Font(24, 12, 2, 300, kWordSerif | kWordBold));
    EXPECT_EQ(title, CTextStyleLib::kStandardStyles);
    EXPECT_EQ(styles.GetAt(title).Name(), "Style03");
    // 24 points at 96 dpi are 24 * 96 / 72 = 32 pixels, stored negative.
    EXPECT_EQ(styles.GetAt(title).Height(), -32);
    EXPECT_EQ(styles.GetAt(title).Weight(), 700);
    EXPECT_EQ(styles.GetAt(title).FaceName(), "Times New Roman");
    EXPECT_EQ(ChooseTextStyle(styles, Font(24, 8, 1, 200, kWordSerif | kWordBold)), title);
    // The size proves that the second text reused the first one's style: one was added in all.
    EXPECT_EQ(styles.GetSize(), CTextStyleLib::kStandardStyles + 1);

    // Another face, slant or size is another style.
    EXPECT_NE(ChooseTextStyle(styles, Font(24, 8, 1, 200, kWordBold)), title);
    EXPECT_NE(ChooseTextStyle(styles, Font(24, 8, 1, 200, kWordSerif | kWordBold | kWordItalic)), title);
    EXPECT_NE(ChooseTextStyle(styles, Font(18, 8, 1, 200, kWordSerif | kWordBold)), title);
}

TEST(TextStyleChoiceTest, ALongTextGetsAStyleOfItsOwnWithItsCharacterWidth) {
    CTextStyleLib styles;
    const int subtitle = ChooseTextStyle(styles, Font(14, 10, 2, 200));
    const int title = ChooseTextStyle(styles, Font(14, 30, 5, 600));
    EXPECT_NE(title, subtitle);
    EXPECT_EQ(styles.GetAt(title).Name(), "Style04 ");
    EXPECT_EQ(styles.GetAt(title).Width(), 20);
    // The subtitle also averages 20 (200 / 10), but a short text's style keeps width 0.
    EXPECT_EQ(styles.GetAt(subtitle).Width(), 0);
    EXPECT_EQ(ChooseTextStyle(styles, Font(14, 25, 4, 25 * 21)), title) << "a width within 2 matches";
    // The bound is strict: an average of 21 differs from 20 by 1 and matches, 22 differs by 2 and
    // does not.
    EXPECT_NE(ChooseTextStyle(styles, Font(14, 25, 4, 25 * 22)), title);
    // This text averages 20 as well (60 / 3), yet being short it goes to the style without a
    // width.
    EXPECT_EQ(ChooseTextStyle(styles, Font(14, 3, 1, 60)), subtitle);
}

TEST(TextStyleChoiceTest, TheLyricStyleIsNeverMatched) {
    CTextStyleLib styles;
    const TextStyle& lyric = styles.GetAt(1);  // Times New Roman, -13: 10 points
    ASSERT_EQ(lyric.Height(), -13);
    // Size and face agree with the lyric style, so a match on the font alone could return 1.
    EXPECT_NE(ChooseTextStyle(styles, Font(10, 5, 1, 50)), 1);
}

// Once a score holds 102 styles a long text's style is "Style100 ": its name's
// eighth character is a digit, yet it is still a long text's style.
TEST(TextStyleChoiceTest, LongTextsStillShareAStyleOnceTheNumbersHaveThreeDigits) {
    CTextStyleLib styles;
    styles.SetSize(102);
    // These names carry no number, so the 100 expected below follows from the count of styles, not
    // from names in use.
    for (int i = CTextStyleLib::kStandardStyles; i < 102; ++i) styles.ElementAt(i).SetName("Extra");
    const int first = ChooseTextStyle(styles, Font(12, 40, 8, 800));
    EXPECT_EQ(styles.GetAt(first).Name(), "Style100 ");
    // Both long texts average 20 (800 / 40 and 600 / 30), and so does the short one below (100 /
    // 5), which must still be kept apart.
    EXPECT_EQ(ChooseTextStyle(styles, Font(12, 30, 6, 600)), first);
    EXPECT_EQ(styles.GetSize(), 103);
    EXPECT_NE(ChooseTextStyle(styles, Font(12, 5, 1, 100)), first) << "a short text never takes it";
}

TEST(TextStyleChoiceTest, ALongTextsStyleIsNamedStyleItsNumberAndASpace) {
    EXPECT_TRUE(IsLongTextStyleName("Style07 "));
    EXPECT_TRUE(IsLongTextStyleName("Style100 "));
    EXPECT_FALSE(IsLongTextStyleName("Style07"));
    EXPECT_FALSE(IsLongTextStyleName("Style100"));
    // The prefix and the closing space are not enough without a digit between them.
    EXPECT_FALSE(IsLongTextStyleName("Style "));
    EXPECT_FALSE(IsLongTextStyleName(" Title (header)"));
}

}  // namespace
}  // namespace lyr
