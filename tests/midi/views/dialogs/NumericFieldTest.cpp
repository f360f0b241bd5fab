// The dialogs' number texts, and the number field with its scroll bar: a
// count of zeros is refused while typed, leaving the field takes the value
// and widens the bar's range to it.

#include <cstring>

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include "midi/views/dialogs/CheckedEdit.h"
#include "midi/views/dialogs/NumericScrollField.h"
#include "midi/views/dialogs/NumericText.h"
#include "tests/support/QtTestApp.h"

namespace lyr::test {
namespace {

// Checks the text rules as plain functions, then drives a real field in a shown window by key
// presses, focus changes and scroll bar actions. The field tests share a window with a second line
// edit, which exists so that the focus has somewhere to go. Moving it there makes the field parse
// its text, rewrite it and pass the number to its bar. Each of these tests starts from 120 in a
// range of 20 to 300, and the expected numbers follow from that.
TEST(NumericTextTest, CountsDigitsSignedNumbersAndLeadingNumbers) {
    struct Case {
        const char* text;
        bool count;
        bool digits;
        bool transposition;  // -64 to 64
    };
    // The empty text counts as a number in progress, or a field could not be cleared before
    // retyping. "070" is a count because a digit other than zero follows, while "65" is well
    // formed but lies above 64.
    const Case cases[] = {
        {"", true, true, false},      {"0", false, true, true},    {"00", false, true, true},
        {"070", true, true, false},   {"12", true, true, true},    {"-12", false, false, true},
        {"-", false, false, false},   {"65", true, true, false},   {"-64", false, false, true},
        {"+3", false, false, true},   {"1a", false, false, false}, {"4 ", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(IsCountText(c.text), c.count);
        EXPECT_EQ(IsDigitText(c.text), c.digits);
        EXPECT_EQ(IsSignedText(c.text, -64, 64), c.transposition);
    }
    EXPECT_EQ(LeadingNumber("070"), 70);
    EXPECT_EQ(LeadingNumber("12:3"), 12);
    EXPECT_EQ(LeadingNumber("x12"), std::nullopt);
    EXPECT_EQ(LeadingNumber(""), std::nullopt);
    // A number too large for an int is held at the int maximum and does not wrap.
    EXPECT_EQ(LeadingNumber("99999999999999"), 2147483647);
    // Only the first 39 characters are read.
    EXPECT_TRUE(IsCountText(std::string(39, '1') + "x"));
}

class NumericFieldTest : public ::testing::Test {
protected:
    // The window must be active before the field takes the focus, since focus events depend on it.
    // If the wait fails, the fatal assertion keeps the test body from running.
    void SetUp() override {
        window.resize(300, 80);
        auto* layout = new QVBoxLayout(&window);
        field = new NumericScrollField(IntRange{20, 300}, &window);
        other = new QLineEdit(&window);
        layout->addWidget(field);
        layout->addWidget(other);
        field->SetValue(120);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        field->Edit()->setFocus();
        QApplication::processEvents();
    }
    // Types over the whole text, then leaves the field.
    void TypeAndLeave(const char* text) {
        // Selecting everything makes the first key replace the old text; without it "5" would be
        // added to the digits already there.
        field->Edit()->setFocus();
        field->Edit()->selectAll();
        QTest::keyClicks(field->Edit(), QString::fromLatin1(text));
        other->setFocus();
        QApplication::processEvents();
    }

    // Members are built in this order and destroyed in reverse. Qt needs its application object
    // before any widget, so qt stays ahead of window.
    QtTestApp qt;
    QWidget window;
    // Both widgets are children of window, which deletes them.
    NumericScrollField* field = nullptr;
    QLineEdit* other = nullptr;
};

TEST_F(NumericFieldTest, ZerosAreRefusedWhileTypedAndLeadingZerosAccepted) {
    CCheckedEdit* edit = field->Edit();
    for (const char* zeros : {"0", "00"}) {
        SCOPED_TRACE(zeros);
        edit->selectAll();
        // The counter runs on through the loop, so each round compares with its own start: one
        // more for "0", two more for "00".
        const int refusals = edit->Refusals();
        QTest::keyClicks(edit, QString::fromLatin1(zeros));
        // Each keystroke is refused: the whole text is selected again after each.
        EXPECT_EQ(edit->Refusals(), refusals + static_cast<int>(std::strlen(zeros)));
        EXPECT_NE(edit->text(), QString::fromLatin1(zeros));
    }
    // A lone "0" is refused as its first keystroke, so "070" comes pasted.
    edit->selectAll();
    edit->insert(QStringLiteral("070"));
    EXPECT_EQ(edit->text(), QStringLiteral("070"));
    // Leaving parses "070" as 70, rewrites the text without the zero and moves the bar.
    other->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(field->Value(), 70);
    EXPECT_EQ(edit->text(), QStringLiteral("70"));
    EXPECT_EQ(field->Bar()->value(), 70);
}

// Only the bound that was passed moves: 450 raises the maximum from 300 and leaves 20 alone, then
// 5 lowers the minimum.
TEST_F(NumericFieldTest, AValueOutsideTheBarsRangeWidensIt) {
    TypeAndLeave("450");
    EXPECT_EQ(field->Range().minimum, 20);
    EXPECT_EQ(field->Range().maximum, 450);
    EXPECT_EQ(field->Bar()->value(), 450);
    TypeAndLeave("5");
    EXPECT_EQ(field->Range().minimum, 5);
    EXPECT_EQ(field->Value(), 5);
}

TEST_F(NumericFieldTest, AnEmptiedFieldGetsItsValueBackWhenLeft) {
    field->Edit()->setFocus();
    field->Edit()->selectAll();
    // With the whole text selected, one Backspace empties the field. Nothing is left to parse on
    // leaving, so the last value taken, 120, is shown again.
    QTest::keyClick(field->Edit(), Qt::Key_Backspace);
    EXPECT_TRUE(field->Edit()->text().isEmpty());
    other->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(field->Edit()->text(), QStringLiteral("120"));
    EXPECT_EQ(field->Value(), 120);
}

TEST_F(NumericFieldTest, TheScrollBarStepsByOneAndByTenWithinItsRange) {
    QScrollBar* bar = field->Bar();
    struct Step {
        QAbstractSlider::SliderAction action;
        int value;
    };
    // The rows run in sequence on one bar, each starting from the previous result: 120 + 1 = 121,
    // then 121 - 10 = 111. A step beyond either end leaves the value at 300 or 20.
    const Step steps[] = {{QAbstractSlider::SliderSingleStepAdd, 121}, {QAbstractSlider::SliderPageStepSub, 111},
                          {QAbstractSlider::SliderToMaximum, 300},     {QAbstractSlider::SliderSingleStepAdd, 300},
                          {QAbstractSlider::SliderToMinimum, 20},      {QAbstractSlider::SliderSingleStepSub, 20}};
    for (const Step& step : steps) {
        bar->triggerAction(step.action);
        EXPECT_EQ(field->Value(), step.value);
        EXPECT_EQ(field->Edit()->text(), QString::number(step.value));
    }
}

}  // namespace
}  // namespace lyr::test
