// The Repeats dialog driven by keys on the offscreen platform: it refuses
// counts outside 1..10 and hands the count back on OK.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include "document/RepeatsDlg.h"
#include "platform/ui/WinDefs.h"
#include "tests/support/QtTestApp.h"
#include "tests/support/RecordingMessageSink.h"

namespace lyr::test {
namespace {

// Ctrl+A selects the old text, so the typed keys replace it. Without that, typing 7 over 2 would
// give 27.
void Type(QLineEdit* edit, const char* text) {
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, QString::fromLatin1(text));
}

TEST(RepeatsDlgTest, TypedCountsOutsideOneToTenAreRefused) {
    QtTestApp qt;
    RecordingMessageSink sink;
    int repeats = 2;
    QString shown;
    bool refusedStaysOpen = true;
    // Set up before the dialog runs, because RunRepeatsDialog does not return until the dialog
    // closes. The keys have to come from inside the modal loop.
    QtTestApp::WhenModalShown([&](QWidget& modal) {
        auto& dialog = static_cast<CRepeatsDlg&>(modal);
        QLineEdit* edit = dialog.CountEdit();
        shown = edit->text();
        // The nearest values outside the range on either side.
        for (const char* wrong : {"0", "11"}) {
            Type(edit, wrong);
            QTest::keyClick(edit, Qt::Key_Return);
            // Accumulates over both tries, so one wrong close is not hidden by a later success.
            refusedStaysOpen = refusedStaysOpen && dialog.isVisible();
        }
        Type(edit, "7");
        QTest::keyClick(edit, Qt::Key_Return);
    });
    EXPECT_TRUE(RunRepeatsDialog(repeats));
    EXPECT_EQ(shown, QStringLiteral("2"));
    EXPECT_TRUE(refusedStaysOpen);
    EXPECT_EQ(repeats, 7);
    // One message for each refused count and none for the accepted 7.
    ASSERT_EQ(sink.Messages().size(), 2u);
    EXPECT_EQ(sink.Messages()[0].text, "Please enter an integer between 1 and 10.");
}

// The up-down control and the arrow keys step the count within 1..10.
TEST(RepeatsDlgTest, TheUpDownControlStepsWithinTheRange) {
    QtTestApp qt;
    RecordingMessageSink sink;
    // Starts at 9: the Up key gives 10 and the up button stays there. Of the twelve clicks down,
    // nine reach 1 and three have no effect. The last Up key makes 2, which Return stores.
    CRepeatsDlg dialog(9);
    QStringList seen;
    QtTestApp::WhenModalShown([&](QWidget&) {
        QLineEdit* edit = dialog.CountEdit();
        QTest::keyClick(edit, Qt::Key_Up);
        seen << edit->text();
        dialog.UpButton()->click();
        seen << edit->text();
        for (int i = 0; i < 12; ++i) dialog.DownButton()->click();
        seen << edit->text();
        QTest::keyClick(edit, Qt::Key_Up);
        QTest::keyClick(edit, Qt::Key_Return);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(seen, (QStringList{"10", "10", "1"}));
    EXPECT_EQ(dialog.m_nRepeats, 2);
    EXPECT_TRUE(sink.Messages().empty());
}

TEST(RepeatsDlgTest, EscapeKeepsTheCount) {
    QtTestApp qt;
    int repeats = 3;
    QtTestApp::WhenModalShown([&](QWidget& modal) {
        auto& dialog = static_cast<CRepeatsDlg&>(modal);
        Type(dialog.CountEdit(), "5");
        QTest::keyClick(dialog.CountEdit(), Qt::Key_Escape);
    });
    // The typed 5 is dropped, and the caller's variable is written only on OK.
    EXPECT_FALSE(RunRepeatsDialog(repeats));
    EXPECT_EQ(repeats, 3);
}

}  // namespace
}  // namespace lyr::test
