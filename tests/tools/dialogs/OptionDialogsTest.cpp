/*
 * Runs four small option dialogs, for arranging systems, auto save, print scope and pasting a
 * part, and checks what each returns and writes back to its choices. A test first registers the
 * user's actions with WhenShown and then makes the call that opens the dialog; that call blocks,
 * so the actions run inside it and the results are checked after it returns. The messages shown
 * when OK is refused are collected by the fixture's sink.
 */
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

#include "tests/support/QtTestApp.h"
#include "tests/support/RecordingMessageSink.h"
#include "tools/dialogs/ArrangeSystemsDlg.h"
#include "tools/dialogs/AutoSaveDlg.h"
#include "tools/dialogs/PastePartDlg.h"
#include "tools/dialogs/PrintScopeDlg.h"

namespace lyr {
namespace {

using test::QtTestApp;

// Clicks the buttons whose text equals `text` in full, searching nested widgets too. Without a
// match nothing is clicked and the dialog stays open.
void Click(QWidget& dialog, const char* text) {
    for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
        if (button->text() == QLatin1String(text)) button->click();
    }
}

// Call this before the function that opens the dialog, since that one blocks. The static_cast
// checks nothing, so `Dialog` has to be the type that is opened next.
template <class Dialog>
void WhenShown(std::function<void(Dialog&)> user) {
    QtTestApp::WhenModalShown([user = std::move(user)](QWidget& shown) { user(static_cast<Dialog&>(shown)); });
}

class OptionDialogsTest : public ::testing::Test {
protected:
    QtTestApp qt;
    test::RecordingMessageSink messages;
};

TEST_F(OptionDialogsTest, ArrangeSystemsEndsWithTheCheckedModeAndRefusesValuesOutOfRange) {
    // Mode, spacing and systems per page, in that order; the two numbers fill the edit fields
    // below.
    ArrangeChoices choices{0, 300, 4};
    bool stayedOpen = false;
    WhenShown<CArrangeSystemsDlg>([&](CArrangeSystemsDlg& dialog) {
        EXPECT_TRUE(dialog.SpacingButton()->isChecked());
        EXPECT_TRUE(dialog.SpacingEdit()->isEnabled());
        EXPECT_FALSE(dialog.PerPageEdit()->isEnabled());
        EXPECT_EQ(dialog.SpacingEdit()->text(), "300");
        EXPECT_EQ(dialog.PerPageEdit()->text(), "4");
        dialog.PerPageButton()->click();
        EXPECT_FALSE(dialog.SpacingEdit()->isEnabled());
        EXPECT_TRUE(dialog.PerPageEdit()->isEnabled());
        // 25 is above the limit of 20, so the first OK gives a message and leaves the dialog open;
        // the same dialog then accepts 6.
        dialog.PerPageEdit()->setText(QStringLiteral("25"));
        Click(dialog, "OK");
        // Saved while the dialog still exists, because the check is made after the call has
        // returned.
        stayedOpen = dialog.isVisible();
        dialog.PerPageEdit()->setText(QStringLiteral("6"));
        Click(dialog, "OK");
    });
    EXPECT_EQ(RunArrangeSystemsDialog(choices), kArrangeSystemsPerPage);
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, "Please enter an integer between 1 and 20.");
    EXPECT_EQ(choices.perPage, 6);
    EXPECT_EQ(choices.mode, kArrangeSystemsPerPage);

    // `choices` still holds the per-page mode from the first run. The spacing button is not
    // clicked here, and yet the run ends with fixed spacing.
    WhenShown<CArrangeSystemsDlg>([&](CArrangeSystemsDlg& dialog) {
        dialog.SpacingEdit()->setText(QStringLiteral("480"));
        Click(dialog, "OK");
    });
    EXPECT_EQ(RunArrangeSystemsDialog(choices), kArrangeFixedSpacing);
    EXPECT_EQ(choices.spacing, 480);

    WhenShown<CArrangeSystemsDlg>([&](CArrangeSystemsDlg& dialog) { Click(dialog, "Cancel"); });
    EXPECT_EQ(RunArrangeSystemsDialog(choices), 0);
    // Cancel does not leave the choices as they were: the mode is set to 0, the same value that
    // the call returns.
    EXPECT_EQ(choices.mode, 0);
}

TEST_F(OptionDialogsTest, AutoSaveEnablesTheFieldsOfItsRule) {
    // Rule, minutes, number of changes and backup folder, in that order.
    const AutoSaveChoices choices{2, 15, 75, "/backups"};
    CAutoSaveDlg dialog(choices);
    WhenShown<CAutoSaveDlg>([&](CAutoSaveDlg& shown) {
        struct Case {
            int rule;
            bool minutes, actions, folder;
        };
        // Rule 0 goes by minutes, 1 by actions, 2 by both, and 3 is Never; the folder is enabled
        // for all but Never. The list starts with 3 because 2 is already checked, so each click
        // really changes the rule.
        const Case cases[] = {{3, false, false, false}, {2, true, true, true}, {0, true, false, true}, {1, false, true, true}};
        EXPECT_TRUE(shown.RuleButton(2)->isChecked());
        for (const Case& c : cases) {
            shown.RuleButton(c.rule)->click();
            EXPECT_EQ(shown.MinutesSpin()->isEnabled(), c.minutes) << c.rule;
            EXPECT_EQ(shown.ActionsSpin()->isEnabled(), c.actions) << c.rule;
            // The folder field can be tested while its group is hidden, since a hidden widget
            // still reports whether it is enabled.
            EXPECT_EQ(shown.FolderEdit()->isEnabled(), c.folder) << c.rule;
        }
        EXPECT_EQ(shown.MinutesSpin()->minimum(), 1);
        EXPECT_EQ(shown.MinutesSpin()->maximum(), 60);
        EXPECT_EQ(shown.ActionsSpin()->minimum(), 5);
        EXPECT_EQ(shown.ActionsSpin()->maximum(), 5000);
        // The Backup Folder group comes and goes with a double click.
        EXPECT_FALSE(shown.FileGroup()->isVisible());
        const int shortHeight = shown.height();
        // The double click is sent to the dialog itself, near its corner; the group's visibility
        // and the dialog's height have to change together.
        QTest::mouseDClick(&shown, Qt::LeftButton, {}, QPoint(5, 5));
        EXPECT_TRUE(shown.FileGroup()->isVisible());
        EXPECT_GT(shown.height(), shortHeight);
        QTest::mouseDClick(&shown, Qt::LeftButton, {}, QPoint(5, 5));
        EXPECT_FALSE(shown.FileGroup()->isVisible());
        Click(shown, "Cancel");
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

TEST_F(OptionDialogsTest, AutoSaveOkStoresAndCancelStoresNothing) {
    AutoSaveChoices choices{2, 15, 75, "/backups"};
    WhenShown<CAutoSaveDlg>([&](CAutoSaveDlg& dialog) {
        dialog.RuleButton(3)->click();
        // Never disables the minutes field, but setValue also works on a disabled spin box, so
        // there is a changed value for Cancel to drop.
        dialog.MinutesSpin()->setValue(40);
        Click(dialog, "Cancel");
    });
    EXPECT_FALSE(RunAutoSaveDialog(choices));
    EXPECT_EQ(choices.rule, 2);
    EXPECT_EQ(choices.minutes, 15);

    WhenShown<CAutoSaveDlg>([&](CAutoSaveDlg& dialog) {
        dialog.RuleButton(1)->click();
        dialog.ActionsSpin()->setValue(200);
        dialog.ToggleFullHeight();
        dialog.FolderEdit()->setText(QStringLiteral("/elsewhere"));
        Click(dialog, "OK");
    });
    EXPECT_TRUE(RunAutoSaveDialog(choices));
    EXPECT_EQ(choices.rule, 1);
    // Still 15: the 40 entered before Cancel did not reach `choices`, and this run was not given
    // new minutes.
    EXPECT_EQ(choices.minutes, 15);
    EXPECT_EQ(choices.changes, 200);
    EXPECT_EQ(choices.folder, "/elsewhere");

    // A rule past the four opens on Never.
    choices.rule = 7;
    WhenShown<CAutoSaveDlg>([&](CAutoSaveDlg& dialog) {
        EXPECT_TRUE(dialog.RuleButton(3)->isChecked());
        Click(dialog, "OK");
    });
    EXPECT_TRUE(RunAutoSaveDialog(choices));
    // OK writes back the rule that was shown, so the 7 is replaced by 3.
    EXPECT_EQ(choices.rule, 3);
}

TEST_F(OptionDialogsTest, PrintScopeAnswersTheChosenScope) {
    struct Case {
        int index;
        const char* button;
        int scope;
    };
    const Case cases[] = {{0, "OK", 0}, {1, "OK", 1}, {1, "Cancel", -1}};
    for (const Case& c : cases) {
        WhenShown<CPrintScopeDlg>([&](CPrintScopeDlg& dialog) {
            EXPECT_EQ(dialog.windowTitle(), "Print");
            EXPECT_EQ(dialog.ScopeCombo()->currentIndex(), 0);
            EXPECT_EQ(dialog.ScopeCombo()->itemText(1), "Print All Score Parts");
            dialog.ScopeCombo()->setCurrentIndex(c.index);
            Click(dialog, c.button);
        });
        EXPECT_EQ(RunPrintScopeDialog(), c.scope) << c.index << c.button;
    }
}

TEST_F(OptionDialogsTest, PastePartWantsAPlacement) {
    bool stayedOpen = false;
    WhenShown<CPastePartDlg>([&](CPastePartDlg& dialog) {
        // Add is preselected, but neither Above nor Below is, so the first OK is refused.
        EXPECT_TRUE(dialog.AddButton()->isChecked());
        EXPECT_FALSE(dialog.AboveButton()->isChecked());
        EXPECT_FALSE(dialog.BelowButton()->isChecked());
        Click(dialog, "OK");
        stayedOpen = dialog.isVisible();
        dialog.BelowButton()->click();
        dialog.OverlapButton()->click();
        EXPECT_TRUE(dialog.BelowButton()->isChecked());  // the groups are apart
        Click(dialog, "OK");
    });
    // The answer is made of bits: 0x1000 for Below plus 0x2000 for Overlap gives 0x3000.
    EXPECT_EQ(RunPastePartDialog(), 0x3000);
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, "Part placement not specified !");

    WhenShown<CPastePartDlg>([&](CPastePartDlg& dialog) {
        dialog.AboveButton()->click();
        Click(dialog, "OK");
    });
    // Above with the preselected Add sets no bit, so 0 is a valid answer and cancelling needs a
    // code of its own.
    EXPECT_EQ(RunPastePartDialog(), 0);
    WhenShown<CPastePartDlg>([&](CPastePartDlg& dialog) { Click(dialog, "Cancel"); });
    EXPECT_EQ(RunPastePartDialog(), IDCANCEL);
}

TEST_F(OptionDialogsTest, OnlyTheBelowBitPlacesThePaste) {
    using Place = ScoreToolDialogs::PastePlace;
    struct Case {
        int code;
        Place place;
    };
    // The cancel codes have to be told apart before the bit is tested: -1 has all its bits set,
    // 0x1000 included, and would otherwise count as Below.
    const Case cases[] = {{0, Place::kAbove}, {0x2000, Place::kAbove}, {0x1000, Place::kBelow},
                          {0x3000, Place::kBelow}, {IDCANCEL, Place::kCancel}, {-1, Place::kCancel}};
    for (const Case& c : cases) EXPECT_EQ(PastePlaceOf(c.code), c.place) << c.code;
}

}  // namespace
}  // namespace lyr
