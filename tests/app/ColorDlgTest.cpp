// The colour dialog, driven offscreen as a user would: it remembers the
// colour it opens with and the colour confirmed with OK in the custom colours.

#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTest>

#include "app/ColorDlg.h"
#include "notation/edit/records/CustomColours.h"
#include "platform/ui/WinDefs.h"
#include "tests/support/QtTestApp.h"

namespace lyr::test {
namespace {

class ColorDlgTest : public ::testing::Test {
protected:
    void SetUp() override { CustomColours() = StartCustomColours(); }
    void TearDown() override { CustomColours() = StartCustomColours(); }

    // Picks the colour and presses a button of the dialog once it shows.
    static void WhenShown(QColor pick, QDialogButtonBox::StandardButton button) {
        QtTestApp::WhenModalShown([pick, button](QWidget& modal) {
            auto* dialog = qobject_cast<QColorDialog*>(&modal);
            ASSERT_NE(dialog, nullptr);
            dialog->setCurrentColor(pick);
            QPushButton* press = modal.findChild<QDialogButtonBox*>()->button(button);
            ASSERT_NE(press, nullptr);
            QTest::mouseClick(press, Qt::LeftButton);
        });
    }

    QtTestApp qt;
};

TEST_F(ColorDlgTest, RemembersTheStartAndTheChosenColour) {
    CColorDlg dialog(0x00123456);
    EXPECT_EQ(CustomColours()[7], 0x123456u) << "the start colour, on opening";
    EXPECT_EQ(QColorDialog::customColor(7), QColor(0x56, 0x34, 0x12)) << "the picker shows the table";

    WhenShown(QColor(0x21, 0x43, 0x65), QDialogButtonBox::Ok);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.GetColor(), 0x00654321u);
    EXPECT_EQ(CustomColours()[8], 0x654321u) << "the chosen colour";
}

TEST_F(ColorDlgTest, CancelKeepsTheChoiceOut) {
    CColorDlg dialog(0xFFF0FFFF);  // pale yellow, already there; the top byte is no colour
    EXPECT_EQ(CustomColours(), StartCustomColours());
    WhenShown(QColor(1, 2, 3), QDialogButtonBox::Cancel);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(dialog.GetColor(), 0x00F0FFFFu);
    EXPECT_EQ(CustomColours(), StartCustomColours());
}

}  // namespace
}  // namespace lyr::test
