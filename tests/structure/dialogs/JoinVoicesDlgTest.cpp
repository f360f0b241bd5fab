// The Join Voices dialog driven by keys on the offscreen platform: it offers
// the distance it is given, refuses distances outside 1..20 and hands the
// distance back on OK only.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

#include "structure/dialogs/JoinVoicesDlg.h"
#include "tests/support/QtTestApp.h"
#include "tests/support/RecordingMessageSink.h"

namespace lyr::test {
namespace {

// Replaces the whole text but sends no closing key, so each test chooses between Return and Escape
// itself.
void Type(QLineEdit* edit, const char* text) {
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, QString::fromLatin1(text));
}

TEST(JoinVoicesDlgTest, DistancesOutsideOneToTwentyAreRefused) {
    QtTestApp qt;
    RecordingMessageSink sink;
    // Passed by reference: the value offered at the start and, after OK, the result.
    int distance = 6;
    QString shown;
    bool refusedStaysOpen = true;
    QtTestApp::WhenModalShown([&](QWidget& modal) {
        auto& dialog = static_cast<CJoinVoicesDlg&>(modal);
        QLineEdit* edit = dialog.DistanceEdit();
        shown = edit->text();
        // The nearest integers on either side of the range 1 to 20. Each must leave the dialog
        // open, and the flag turns false for good if one of them closes it.
        for (const char* wrong : {"0", "21"}) {
            Type(edit, wrong);
            QTest::keyClick(edit, Qt::Key_Return);
            refusedStaysOpen = refusedStaysOpen && dialog.isVisible();
        }
        // The upper limit itself is accepted, so the dialog ends here with the third Return.
        Type(edit, "20");
        QTest::keyClick(edit, Qt::Key_Return);
    });
    EXPECT_TRUE(RunJoinVoicesDialog(distance));
    EXPECT_EQ(shown, QStringLiteral("6"));
    EXPECT_TRUE(refusedStaysOpen);
    EXPECT_EQ(distance, 20);
    // One message for each refused distance and none for 20.
    ASSERT_EQ(sink.Messages().size(), 2u);
    EXPECT_EQ(sink.Messages()[0].text, "Please enter an integer between 1 and 20.");
}

TEST(JoinVoicesDlgTest, CancelKeepsTheDistance) {
    QtTestApp qt;
    int distance = 9;
    QtTestApp::WhenModalShown([&](QWidget& modal) {
        auto& dialog = static_cast<CJoinVoicesDlg&>(modal);
        // A distance that would be valid is typed before Escape, so a write-back on Cancel would
        // show as 3 instead of 9.
        Type(dialog.DistanceEdit(), "3");
        QTest::keyClick(dialog.DistanceEdit(), Qt::Key_Escape);
    });
    EXPECT_FALSE(RunJoinVoicesDialog(distance));
    EXPECT_EQ(distance, 9);
}

}  // namespace
}  // namespace lyr::test
