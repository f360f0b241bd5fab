/*
 * Checks the small coloured label that shows a number: its text, the choice of black or white on a
 * given colour, and the finished label in a window. The two rules are tested first as static
 * functions, then through a label that is created, recoloured and clicked.
 */
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QImage>

#include "app/console/ColorLabel.h"
#include "tests/app/console/ConsoleTestKit.h"

namespace lyr::test {
namespace {

using ColorLabelTest = ConsoleFixture;

// Numbers count from 0 and are shown from 1, padded to two places with a space. The cut keeps the
// front: 999 becomes 1000 and is shown as 100.
TEST_F(ColorLabelTest, NumberIsShownPlusOneInTwoPlaces) {
    const struct {
        int number;
        const char* text;
    } cases[] = {{0, " 1"}, {8, " 9"}, {9, "10"}, {998, "999"}, {-1, ""}, {-20, ""},
                 // At most three characters.
                 {999, "100"}, {123455, "123"}};
    for (const auto& c : cases) EXPECT_EQ(CMCColorLabel::NumberText(c.number), c.text) << c.number;
}

// Green counts twice in the sum. The pair 384 and 385 pins the limit: exactly 384 is still white.
TEST_F(ColorLabelTest, TextIsWhiteUpToLightness384AndBlackAbove) {
    const struct {
        COLORREF colour;
        COLORREF text;
    } cases[] = {
        {Rgb(128, 64, 128), Rgb(255, 255, 255)},  // 128 + 2 x 64 + 128 = 384
        {Rgb(129, 64, 128), Rgb(0, 0, 0)},        // 385
        {Rgb(0, 0, 0), Rgb(255, 255, 255)},
        {Rgb(0, 255, 0), Rgb(0, 0, 0)},           // 510
        {Rgb(255, 0, 129), Rgb(255, 255, 255)},   // 384
    };
    for (const auto& c : cases) EXPECT_EQ(CMCColorLabel::TextColorOn(c.colour), c.text) << std::hex << c.colour;
}

TEST_F(ColorLabelTest, LabelShowsTheNumberOnItsColourInLightArial) {
    CMCColorLabel label;
    ASSERT_TRUE(label.Create(0, Rgb(200, 30, 30), RECT{5, 5, 35, 23}, &m_parent, 300));
    EXPECT_EQ(label.text(), QStringLiteral(" 1"));
    EXPECT_TRUE(label.isVisible());
    EXPECT_EQ(label.GetDlgCtrlID(), 300U);
    EXPECT_EQ(label.GetTextColor(), Rgb(255, 255, 255));
    // QFontInfo names the font really in use, not the one asked for, so this needs Liberation Sans
    // to be the one that stands in for Arial.
    EXPECT_EQ(QFontInfo(label.font()).family(), QStringLiteral("Liberation Sans"));
    EXPECT_LT(label.font().weight(), QFont::Normal);

    const QImage shown = label.grab().toImage();
    // A pixel near the corner, away from the digits, shows the background.
    EXPECT_EQ(shown.pixelColor(1, 1), QColor(200, 30, 30));

    // 250 + 2 x 250 + 120 = 870 is above 384, so the new colour must also turn the text from white
    // to black.
    label.SetColor(Rgb(250, 250, 120));
    EXPECT_EQ(label.GetTextColor(), Rgb(0, 0, 0));
    EXPECT_EQ(label.palette().color(QPalette::WindowText), QColor(0, 0, 0));
    EXPECT_EQ(label.grab().toImage().pixelColor(1, 1), QColor(250, 250, 120));

    Click(&label, QPoint(3, 3));
    ASSERT_EQ(m_parent.Of(WM_COMMAND).size(), 1U);
    EXPECT_EQ(m_parent.Of(WM_COMMAND)[0].wParam, MAKEWPARAM(300, STN_CLICKED));
}

TEST_F(ColorLabelTest, NegativeNumberShowsNothing) {
    CMCColorLabel label;
    ASSERT_TRUE(label.Create(-1, Rgb(0, 0, 255), RECT{0, 0, 30, 18}, &m_parent, 301));
    // The label is still created; a negative number leaves just its text empty.
    EXPECT_TRUE(label.text().isEmpty());
}

}  // namespace
}  // namespace lyr::test
