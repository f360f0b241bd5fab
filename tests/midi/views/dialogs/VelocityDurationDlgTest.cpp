// The Velocity and Duration dialog driven offscreen: typed percents are
// checked as they are typed and committed when the edit is left, widening
// the scroll bar; the bar never commits 0; OK hands the values back.

#include <gtest/gtest.h>

#include <QRadioButton>
#include <QScrollBar>
#include <QTest>

#include "midi/views/dialogs/CheckedEdit.h"
#include "midi/views/dialogs/VelocityDurationDlg.h"
#include "platform/ui/WinDefs.h"
#include "tests/midi/views/dialogs/DialogKeys.h"
#include "tests/support/QtTestApp.h"
#include "tests/support/RecordingMessageSink.h"

namespace lyr::test {
namespace {

// The callback only records what it sees at each stage, and the checks follow once the dialog has
// closed. The order of the steps matters, because each one starts from the text and focus the last
// one left.
TEST(VelocityDurationDlgTest, TypedPercentsAreCheckedThenCommittedOnLeaving) {
    QtTestApp qt;
    RecordingMessageSink sink;
    VelocityDurationFields fields;
    fields.velocity = 100;
    fields.duration = 80;
    fields.anchor = 1;
    QString shownDuration;
    bool centreChecked = false;
    int refusals = -1;
    QString afterZero;
    int barHigh = 0;
    int barValue = 0;
    QString afterEmpty;
    // Registered before RunVelocityDurationDialog is called further down, since that call blocks
    // until the dialog ends.
    QtTestApp::WhenModalShown([&](QWidget& modal) {
        auto& dialog = static_cast<CVelocityDurationDlg&>(modal);
        // Focus moves only within the active window.
        modal.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&modal));
        shownDuration = dialog.DurationEdit()->text();
        centreChecked = dialog.FixedPointButton(1)->isChecked();
        // "0" and a letter are taken back as they are typed.
        Retype(dialog.VelocityEdit(), "0");
        // The refused "0" brings back the text from before the retyping, "100", and not an empty
        // edit.
        afterZero = dialog.VelocityEdit()->text();
        QTest::keyClicks(dialog.VelocityEdit(), QStringLiteral("x"));
        // Read at this point so that the count covers just the "0" and the "x".
        refusals = dialog.VelocityEdit()->Refusals();
        Retype(dialog.VelocityEdit(), "250");
        // Moving the focus is what commits the 250. The bar's range and value are read only
        // afterwards, when both must have reached 250.
        dialog.DurationEdit()->setFocus(Qt::OtherFocusReason);  // leaves the velocity
        barHigh = dialog.VelocityBar()->maximum();
        barValue = dialog.VelocityBar()->value();
        // An emptied edit left is refused: the text before it returns.
        QTest::keyClick(dialog.DurationEdit(), Qt::Key_A, Qt::ControlModifier);
        // Emptying the edit is tolerated while the focus stays in it; the 80 comes back once the
        // focus moves to the velocity.
        QTest::keyClick(dialog.DurationEdit(), Qt::Key_Delete);
        dialog.VelocityEdit()->setFocus(Qt::OtherFocusReason);
        afterEmpty = dialog.DurationEdit()->text();
        dialog.FixedPointButton(2)->click();
        QTest::keyClick(dialog.VelocityEdit(), Qt::Key_Return);
        // If Return did not close the dialog, this ends it with a cancel, so the test fails on the
        // result below instead of waiting forever.
        if (dialog.isVisible()) dialog.reject();
    });
    EXPECT_TRUE(RunVelocityDurationDialog(fields));
    EXPECT_EQ(shownDuration, QStringLiteral("80"));
    EXPECT_TRUE(centreChecked);
    EXPECT_EQ(afterZero, QStringLiteral("100"));
    EXPECT_EQ(refusals, 2);
    EXPECT_EQ(barHigh, 250);
    EXPECT_EQ(barValue, 250);
    EXPECT_EQ(afterEmpty, QStringLiteral("80"));
    EXPECT_EQ(fields.velocity, 250);
    EXPECT_EQ(fields.duration, 80);
    EXPECT_EQ(fields.anchor, 2);
    // Refused input is corrected silently: none of the refusals above may have raised a message.
    EXPECT_TRUE(sink.Messages().empty());
}

// The dialog is built directly here, so its members are set before DoModal and read after it.
TEST(VelocityDurationDlgTest, TheScrollBarStepsAndNeverCommitsZero) {
    QtTestApp qt;
    RecordingMessageSink sink;
    CVelocityDurationDlg dialog;
    dialog.m_nVelocity = 100;
    dialog.m_nDuration = 100;
    dialog.m_nFixedPoint = 0;
    QStringList seen;
    QtTestApp::WhenModalShown([&](QWidget&) {
        QScrollBar* bar = dialog.DurationBar();
        // Starting at 100, a step gives 101 and a page back of 10 gives 91. The minimum leaves
        // both edit and bar at 1, and the maximum is 200. The edit is read after each action
        // because the bar must write through to it at once.
        bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        seen << dialog.DurationEdit()->text();
        bar->triggerAction(QAbstractSlider::SliderPageStepSub);
        seen << dialog.DurationEdit()->text();
        bar->triggerAction(QAbstractSlider::SliderToMinimum);
        seen << dialog.DurationEdit()->text() << QString::number(bar->value());
        bar->triggerAction(QAbstractSlider::SliderToMaximum);
        seen << dialog.DurationEdit()->text();
        dialog.accept();
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(seen, (QStringList{"101", "91", "1", "1", "200"}));
    EXPECT_EQ(dialog.m_nDuration, 200);
    EXPECT_EQ(dialog.m_nVelocity, 100);
}

// Escape is pressed while the 50 is still in the focused edit, and the caller's fields must keep
// their 100.
TEST(VelocityDurationDlgTest, CancelKeepsTheFields) {
    QtTestApp qt;
    RecordingMessageSink sink;
    VelocityDurationFields fields;
    QtTestApp::WhenModalShown([&](QWidget& modal) {
        auto& dialog = static_cast<CVelocityDurationDlg&>(modal);
        Retype(dialog.VelocityEdit(), "50");
        QTest::keyClick(dialog.VelocityEdit(), Qt::Key_Escape);
    });
    EXPECT_FALSE(RunVelocityDurationDialog(fields));
    EXPECT_EQ(fields.velocity, 100);
}

}  // namespace
}  // namespace lyr::test
