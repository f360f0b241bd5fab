// The Titles, Go To and Starting Measure dialogs.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include "platform/ui/DlgItems.h"
#include "platform/ui/WinDefs.h"
#include "tests/support/QtTestApp.h"
#include "tests/support/RecordingMessageSink.h"
#include "tests/tools/dialogs/ModalHelpers.h"
#include "tools/dialogs/GoToDlg.h"
#include "tools/dialogs/StartMeasureDlg.h"
#include "tools/dialogs/TitlesDlg.h"

namespace lyr {
namespace {

using test::QtTestApp;
using test::WhenModal;

// The tick depends on the field going from empty to filled, so the steps visit both sides of that
// change: the title is emptied, typed into while empty, and typed into again while it already
// holds text.
TEST(TitlesDlgTest, TheFirstCharacterTypedIntoAnEmptyFieldTicksItsBox) {
    QtTestApp qt;
    // The chooser is shared beyond this test, so the previous one is kept and put back after
    // DoModal. This one answers at once, with a colour and one font byte that can be recognised in
    // the results.
    TextFontChooser previous = SetTextFontChooser([](TextFontChoice& choice, QWidget*) {
        choice.colour = 0x123456;
        choice.logFont[28] = 'X';
        return true;
    });
    CTitlesDlg dialog;
    dialog.m_title = "Sonata";
    dialog.m_composer = "Anon";
    dialog.m_useTitle = 0;
    dialog.m_usePartName = 0;
    // The steps are handed over before DoModal is called, because DoModal returns only once the
    // dialog has closed.
    WhenModal<CTitlesDlg>([](CTitlesDlg& shown) {
        auto* title = dynamic_cast<QLineEdit*>(GetDlgItem(&shown, 1152));
        auto* partName = dynamic_cast<QLineEdit*>(GetDlgItem(&shown, 1154));
        auto* titleBox = dynamic_cast<QCheckBox*>(GetDlgItem(&shown, 1040));
        title->selectAll();
        QTest::keyClick(title, Qt::Key_Backspace);
        EXPECT_FALSE(titleBox->isChecked()) << "clearing ticks nothing";
        QTest::keyClicks(title, "S");
        EXPECT_TRUE(titleBox->isChecked());
        // The box is unticked by hand so that a second automatic tick would show. The field holds
        // "S" at this point, so "ong" goes into a filled field and the title ends as "Song" with
        // its box off.
        titleBox->setChecked(false);
        QTest::keyClicks(title, "ong");
        EXPECT_FALSE(titleBox->isChecked()) << "only the first character";
        QTest::keyClicks(partName, "V");
        dynamic_cast<QAbstractButton*>(GetDlgItem(&shown, 2016))->click();  // the composer's font
        shown.accept();
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    SetTextFontChooser(previous);
    EXPECT_EQ(dialog.m_title, "Song");
    EXPECT_EQ(dialog.m_useTitle, 0);
    EXPECT_EQ(dialog.m_partName, "V");
    EXPECT_EQ(dialog.m_usePartName, 1);
    EXPECT_EQ(dialog.m_composerFont.colour, 0x123456u);
    EXPECT_EQ(dialog.m_composerFont.logFont[28], 'X');
    EXPECT_EQ(dialog.m_titleFont.colour, 0u) << "the title's font untouched";
}

// Kind() outlives a single dialog, so the second half of the test depends on the first having
// closed with OK on measures.
TEST(GoToDlgTest, NumbersAreHeldToTheirRangeAndTheKindIsKeptForTheNextDialog) {
    QtTestApp qt;
    CGoToDlg::Kind() = CGoToDlg::kPage;  // as the program starts
    // Both dialogs get the same limits, so only the remembered kind can make them open
    // differently. Measures run from 11 to 40, which lets a number be wrong on either side.
    const auto ranges = [](CGoToDlg& dialog) {
        dialog.m_max[CGoToDlg::kScorePart] = 2;
        dialog.m_max[CGoToDlg::kPage] = 5;
        dialog.m_value[CGoToDlg::kPage] = 3;
        dialog.m_min[CGoToDlg::kMeasure] = 11;
        dialog.m_max[CGoToDlg::kMeasure] = 40;
        dialog.m_value[CGoToDlg::kMeasure] = 12;
        dialog.m_newView = 0;
    };
    CGoToDlg first;
    ranges(first);
    WhenModal<CGoToDlg>([](CGoToDlg& shown) {
        EXPECT_TRUE(shown.Radio(CGoToDlg::kPage)->isChecked()) << "pages the first time";
        EXPECT_EQ(shown.NumberEdit()->text(), QStringLiteral("3"));
        EXPECT_FALSE(GetDlgItem(&shown, 1040)->isEnabled()) << "no new view";
        // The page number is typed but not confirmed with OK. Switching to measures has to store
        // it first, or the 4 would be lost when the edit field is refilled with 12.
        shown.NumberEdit()->setText(QStringLiteral("4"));
        shown.Radio(CGoToDlg::kMeasure)->click();
        EXPECT_EQ(GetDlgItem(&shown, 1089)->property("text").toString(), QStringLiteral("11 ... 40"));
        EXPECT_EQ(shown.NumberEdit()->text(), QStringLiteral("12"));
        // Nothing is refused here: on OK 999 becomes the upper limit 40, and in the second dialog
        // -5 becomes the lower limit 11.
        shown.NumberEdit()->setText(QStringLiteral("999"));
        shown.accept();
    });
    EXPECT_EQ(first.DoModal(), IDOK);
    EXPECT_EQ(CGoToDlg::Kind(), CGoToDlg::kMeasure);
    EXPECT_EQ(first.m_value[CGoToDlg::kMeasure], 40) << "above the last measure: the last";
    EXPECT_EQ(first.m_value[CGoToDlg::kPage], 4) << "read when the kind changed";
    EXPECT_EQ(first.m_newView, 0);

    CGoToDlg second;
    ranges(second);
    WhenModal<CGoToDlg>([](CGoToDlg& shown) {
        EXPECT_TRUE(shown.Radio(CGoToDlg::kMeasure)->isChecked()) << "the kind used last";
        shown.NumberEdit()->setText(QStringLiteral("-5"));
        shown.accept();
    });
    EXPECT_EQ(second.DoModal(), IDOK);
    EXPECT_EQ(second.m_value[CGoToDlg::kMeasure], 11) << "below the first: the first";
}

// Both limits belong to the range: 10000 and -10000 pass, one step further is refused, and so is
// text that is no number. A refusal shows a message and leaves the dialog open.
TEST(StartMeasureDlgTest, NumbersOutsideTheRangeAreRefused) {
    QtTestApp qt;
    test::RecordingMessageSink sink;
    struct Case {
        const char* typed;
        bool accepted;
        int number;
    };
    for (const Case c : {Case{"10001", false, 0}, Case{"-10001", false, 0}, Case{"10000", true, 10000},
                         Case{"-10000", true, -10000}, Case{"x", false, 0}}) {
        CStartMeasureDlg dialog;
        bool stayed = false;
        WhenModal<CStartMeasureDlg>([&](CStartMeasureDlg& shown) {
            EXPECT_EQ(shown.NumberEdit()->text(), QStringLiteral("1"));
            shown.NumberEdit()->setText(QString::fromLatin1(c.typed));
            shown.accept();
            stayed = shown.isVisible();
            // A refused number leaves the dialog up, so it has to be cancelled here or DoModal
            // would not return and the loop would hang.
            if (stayed) shown.reject();
        });
        // The sink serves all the cases, so messages from the case before must go before this one
        // is counted.
        sink.Clear();
        const int result = dialog.DoModal();
        EXPECT_EQ(result == IDOK, c.accepted) << c.typed;
        EXPECT_EQ(stayed, !c.accepted) << c.typed;
        EXPECT_EQ(sink.Messages().empty(), c.accepted) << c.typed;
        // The number in a refused case is only a filler and is not compared.
        if (c.accepted) {
            EXPECT_EQ(dialog.m_firstNumber, c.number);
        }
    }
}

}  // namespace
}  // namespace lyr
