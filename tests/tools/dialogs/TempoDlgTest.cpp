/*
 * Drives the tempo dialog offscreen, mostly by setting its record, opening it without a modal loop
 * and working its controls directly. Base note, spin box and slider all feed one stored tempo, and
 * the checks follow a change in one of them through to the others. Visibility is a separate
 * setting that also decides how the preview looks. A modal run through RunTempoDialog covers what
 * OK hands back, and a recording device context stands in for the screen when the preview is
 * drawn.
 */
#include "tools/dialogs/TempoDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "platform/gfx/RecordingDC.h"
#include "tests/support/QtTestApp.h"

namespace lyr {
namespace {

class TempoDlgTest : public ::testing::Test {
protected:
    // The record and the visibility have to be set before Open(), which fills the controls from
    // them.
    std::unique_ptr<CTempoDlg> Open(int beatUnit, int bpm, int visibility = 1) {
        auto dialog = std::make_unique<CTempoDlg>();
        dialog->SetRecord(beatUnit, bpm);
        dialog->visibility = visibility;
        EXPECT_TRUE(dialog->Open());
        return dialog;
    }
    test::QtTestApp qt;
};

TEST_F(TempoDlgTest, AnotherBaseNoteKeepsTheSpeedWithinTheRange) {
    struct Case {
        int line;
        const char* note;
        int shown;
    };
    // From quarter = 120, a half note lasts twice as long and gives 60, and a dotted quarter gives
    // 120 / 1.5 = 80. An eighth would give 240, which is held at the upper limit of 200.
    const Case cases[] = {{3, "half", 60}, {0, "eighth", 200}, {2, "dotted quarter", 80}};
    for (const Case& c : cases) {
        auto dialog = Open(CTempoDlg::kQuarter, 120);
        dialog->BaseNote()->setCurrentIndex(c.line);
        EXPECT_EQ(dialog->BaseNote()->currentText(), c.note);
        EXPECT_EQ(dialog->Spin()->value(), c.shown) << c.note;
        EXPECT_EQ(dialog->Bpm(), c.shown) << c.note << ": stored as shown";
        // The slider counts in tens, rounded to the nearest.
        EXPECT_EQ(dialog->Slider()->value(), (c.shown + 5) / 10) << c.note;
    }
}

TEST_F(TempoDlgTest, TypedValuesAreHeldWithinTheRangeAndMoveTheSlider) {
    auto dialog = Open(CTempoDlg::kQuarter, 120);
    QLineEdit* edit = dialog->Spin()->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    edit->selectAll();
    // 25 lies below the lowest tempo, so 30 is stored at once and the slider goes to 3. The box
    // itself is only checked after editing ends, since correcting it during typing would disturb
    // the user.
    QTest::keyClicks(edit, "25");
    EXPECT_EQ(dialog->Bpm(), 30);
    EXPECT_EQ(dialog->Slider()->value(), 3);
    dialog->Spin()->clearFocus();
    // The signal is sent by hand so that the check does not depend on the offscreen box ever
    // having had the focus.
    Q_EMIT dialog->Spin()->editingFinished();
    EXPECT_EQ(dialog->Spin()->value(), 30) << "the box shows what is stored once typing ends";
    dialog->Slider()->setValue(15);
    EXPECT_EQ(dialog->Spin()->value(), 150);
    EXPECT_EQ(dialog->Bpm(), 150);
}

TEST_F(TempoDlgTest, OpeningFillsGapsAndTheVisibilityBox) {
    auto zero = Open(0, 0);
    EXPECT_EQ(zero->BaseNote()->currentText(), "quarter") << "beat code 0";
    EXPECT_EQ(zero->Spin()->value(), 120);
    EXPECT_EQ(zero->Slider()->value(), 12);

    auto unknown = Open(6, 90);  // a sixteenth: no line of its own
    EXPECT_EQ(unknown->BaseNote()->currentText(), "quarter");

    // A visibility of -1 means there is no choice to make: the box is ticked but cannot be
    // changed.
    auto noChoice = Open(CTempoDlg::kHalf, 60, -1);
    EXPECT_TRUE(noChoice->Visible()->isChecked());
    EXPECT_FALSE(noChoice->Visible()->isEnabled());
    EXPECT_EQ(noChoice->BaseNote()->currentText(), "half");

    auto hidden = Open(CTempoDlg::kQuarter, 100, 0);
    EXPECT_FALSE(hidden->Visible()->isChecked());
    EXPECT_FALSE(hidden->Preview()->shown);
    hidden->Visible()->setChecked(true);
    EXPECT_EQ(hidden->visibility, 1);
    EXPECT_TRUE(hidden->Preview()->shown);

    CTempoDlg empty;
    EXPECT_FALSE(empty.Open()) << "no record: nothing to edit";
    // If DoModal() did start a loop for the empty dialog, this timer would end it after two
    // seconds instead of letting the test hang.
    QTimer::singleShot(2000, &empty, [&] { empty.reject(); });
    EXPECT_EQ(empty.DoModal(), IDCANCEL);
}

TEST_F(TempoDlgTest, OkHandsBackTheBaseNoteAndTempo) {
    int beatUnit = CTempoDlg::kQuarter, bpm = 120, visibility = 1;
    test::QtTestApp::WhenModalShown([](QWidget& shown) {
        auto& dialog = dynamic_cast<CTempoDlg&>(shown);
        dialog.BaseNote()->setCurrentIndex(3);
        dialog.Visible()->setChecked(false);
        dialog.accept();
    });
    ASSERT_TRUE(RunTempoDialog(beatUnit, bpm, visibility));
    EXPECT_EQ(beatUnit, CTempoDlg::kHalf);
    EXPECT_EQ(bpm, 60);
    EXPECT_EQ(visibility, 0);
}

TEST_F(TempoDlgTest, ThePreviewDrawsTheMarkInItsColour) {
    auto dialog = Open(CTempoDlg::kQuarter, 96);
    RecordingDC shown;
    dialog->Preview()->Draw(shown, 160, 64);
    const std::vector<std::string> texts = shown.CallsStartingWith("TextOut(");
    ASSERT_FALSE(texts.empty());
    EXPECT_NE(texts.back().find("= 96"), std::string::npos) << texts.back();

    dialog->Visible()->setChecked(false);
    RecordingDC grey;
    dialog->Preview()->Draw(grey, 160, 64);
    // Only a difference between the two lists of colour calls is required, so the colours
    // themselves may change without breaking the test.
    EXPECT_NE(grey.CallsStartingWith("SetTextColor"), shown.CallsStartingWith("SetTextColor"));
}

}  // namespace
}  // namespace lyr
