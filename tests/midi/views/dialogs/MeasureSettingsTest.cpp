// Measure Settings: the rules that keep its repeat, ending and jump
// controls consistent, headless as a table, then the dialog's numbers.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QListWidget>
#include <QRadioButton>
#include <QTest>

#include "midi/views/dialogs/CheckedEdit.h"
#include "midi/views/dialogs/MeasureSettingsDlg.h"
#include "midi/views/dialogs/MeasureSettingsRules.h"
#include "midi/views/dialogs/SpinBar.h"
#include "platform/ui/WinDefs.h"
#include "tests/support/QtTestApp.h"

namespace lyr::test {
namespace {

// A measure without repeat, ending or jump, as the measure's edit fills it.
MeasureSettingsFields PlainMeasure() {
    MeasureSettingsFields fields;
    // -1 means no target, the same value that switching a jump off leaves behind.
    fields.targetMeasure = -1;
    return fields;
}

// Each row names a rule, makes a change through the rule functions and then tests the fields that
// result. No widget is involved, so a failure here lies in the rules and not in the dialog's
// wiring.
TEST(MeasureSettingsRulesTest, EachChangeLeavesTheControlsConsistent) {
    using Fields = MeasureSettingsFields;
    struct Case {
        const char* name;
        std::function<void(Fields&)> change;
        std::function<bool(const Fields&)> holds;
    };
    const Case cases[] = {
        {"no repeat: the passes are not shown", [](Fields&) {},
         [](const Fields& f) {
             // With no repeat and no jump, none of the three numbers has a meaning, so all three
             // are hidden.
             return !IsShown(f, MeasureNumber::Passes) && !IsShown(f, MeasureNumber::OnPass) &&
                    !IsShown(f, MeasureNumber::Target);
         }},
        {"a repeat start plays twice", [](Fields& f) { SetRepeatStart(f, true); },
         [](const Fields& f) { return f.passes == 2 && IsShown(f, MeasureNumber::Passes); }},
        {"again after unchecking: twice again",
         [](Fields& f) {
             // The second check must set the count afresh: unchecking may clear it, but a repeat
             // start comes back with 2 passes.
             SetRepeatStart(f, true);
             SetRepeatStart(f, false);
             SetRepeatStart(f, true);
         },
         [](const Fields& f) { return f.passes == 2; }},
        {"an ending start plays on the first pass", [](Fields& f) { SetEndingStart(f, true); },
         [](const Fields& f) { return f.passesMask == 1u; }},
        {"a jump alone goes to measure 1", [](Fields& f) { SetJump(f, true); },
         [](const Fields& f) {
             // Switching a jump on picks a kind and a target at once, so the fields never hold a
             // jump that leads nowhere.
             return f.jumpKind == Fields::kToMeasure && f.targetMeasure == 1 && IsShown(f, MeasureNumber::Target);
         }},
        {"d. c. hides the target and offers al fine and al segno",
         [](Fields& f) {
             SetJump(f, true);
             SetJumpKind(f, Fields::kDaCapo);
         },
         [](const Fields& f) {
             // What may be ticked is derived from the fields by JumpEnablingOf and not stored in
             // them.
             const JumpEnabling e = JumpEnablingOf(f);
             return !IsShown(f, MeasureNumber::Target) && e.alFine && e.alSegno && !e.alCoda;
         }},
        {"d. coda offers al fine and al coda only, clearing al segno",
         [](Fields& f) {
             SetJump(f, true);
             SetJumpKind(f, Fields::kDaCapo);
             // Al segno is allowed under da capo, so it is really set before the kind changes. Dal
             // coda does not allow it, and the change has to clear the flag as well as disable it.
             SetAlTarget(f, AlTarget::Segno, true);
             SetJumpKind(f, Fields::kDalCoda);
         },
         [](const Fields& f) {
             const JumpEnabling e = JumpEnablingOf(f);
             return e.alFine && !e.alSegno && e.alCoda && !f.alSegno;
         }},
        {"the al targets exclude one another",
         [](Fields& f) {
             SetJump(f, true);
             SetJumpKind(f, Fields::kDaCapo);
             SetAlTarget(f, AlTarget::Fine, true);
             // Ticking the second target clears the first: Fine is set, then Segno, and only Segno
             // remains.
             SetAlTarget(f, AlTarget::Segno, true);
         },
         [](const Fields& f) { return !f.alFine && f.alSegno; }},
        {"on pass starts at 1", [](Fields& f) { SetJump(f, true), SetOnPass(f, true); },
         [](const Fields& f) { return f.onPass && f.onPassNumber == 1 && IsShown(f, MeasureNumber::OnPass); }},
        {"no jump: no pass, kind or target",
         [](Fields& f) {
             SetJump(f, true);
             SetOnPass(f, true);
             SetJump(f, false);
         },
         [](const Fields& f) {
             // Dropping the jump resets everything that hangs on it: the pass number to 0, the
             // kind to none and the target to -1. The on-pass box is disabled too.
             return !f.onPass && f.onPassNumber == 0 && f.jumpKind == Fields::kNoJump && f.targetMeasure == -1 &&
                    !JumpEnablingOf(f).onPass;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh fields for each row, so no row depends on the one before it.
        Fields fields = PlainMeasure();
        // Run ahead of every change; the first row, whose change is empty, therefore checks what
        // this call alone leaves.
        UpdateJump(fields);
        c.change(fields);
        EXPECT_TRUE(c.holds(fields));
    }
    // The same limit of 5 at which the dialog's field and up-down stop in the tests below.
    EXPECT_EQ(TypedBounds(MeasureNumber::OnPass).maximum, 5);
    // 65535 is the largest 16-bit number and stands for no target on the way out. Both -1 and 0
    // turn into it, while a real measure such as 12 passes unchanged.
    EXPECT_EQ(TargetOnOk(-1), 65535);
    EXPECT_EQ(TargetOnOk(0), 65535);
    EXPECT_EQ(TargetOnOk(12), 12);
}

// Runs the real dialog modally. The fields are copied in before it opens and read back after it
// closes, and ok records whether it ended with IDOK, so a test can tell OK from Cancel.
class MeasureSettingsDlgTest : public ::testing::Test {
protected:
    // Runs the dialog on `fields` with `act`; the fields after OK.
    MeasureSettingsFields Run(MeasureSettingsFields fields, const std::function<void(CMeasureSettingsDlg&)>& act) {
        CMeasureSettingsDlg dialog;
        dialog.fields = fields;
        // The lambda uses the local dialog and ignores the widget handed to it; the dialog lives
        // until Run returns, which is after the modal loop.
        QtTestApp::WhenModalShown([&](QWidget&) { act(dialog); });
        ok = dialog.DoModal() == IDOK;
        return dialog.fields;
    }
    // A fixture member, so it exists before Run builds a dialog and is destroyed after it.
    QtTestApp qt;
    bool ok = false;
};

TEST_F(MeasureSettingsDlgTest, APlainMeasureShowsItsNumbersEmptyAndDisabled) {
    Run(PlainMeasure(), [](CMeasureSettingsDlg& dialog) {
        for (MeasureNumber number : {MeasureNumber::Passes, MeasureNumber::OnPass, MeasureNumber::Target}) {
            EXPECT_TRUE(dialog.NumberEdit(number)->text().isEmpty());
            EXPECT_FALSE(dialog.NumberEdit(number)->isEnabled());
            EXPECT_FALSE(dialog.NumberSpin(number)->isEnabled());
        }
        EXPECT_EQ(dialog.PlayOnPasses()->count(), 0);
        EXPECT_FALSE(dialog.PlayOnPasses()->isEnabled());
        // click() acts as a user's click does and emits clicked, which setChecked alone would not.
        dialog.CheckBox(CMeasureSettingsDlg::kRepeatStart)->click();
        EXPECT_EQ(dialog.NumberEdit(MeasureNumber::Passes)->text(), QStringLiteral("2"));
        dialog.CheckBox(CMeasureSettingsDlg::kEndingStart)->click();
        // An ending start fills the empty list with ten passes and selects one, matching the mask
        // of 1 in the rules' table.
        EXPECT_EQ(dialog.PlayOnPasses()->count(), 10);
        EXPECT_EQ(dialog.PlayOnPasses()->selectedItems().size(), 1);
        dialog.reject();
    });
    EXPECT_FALSE(ok);
}

TEST_F(MeasureSettingsDlgTest, APassOfSixIsRefusedAndTheUpDownStopsAtFive) {
    MeasureSettingsFields chosen = Run(PlainMeasure(), [](CMeasureSettingsDlg& dialog) {
        // Focus moves between fields only in an active window, and the typed number is checked
        // when its field loses focus.
        dialog.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
        // The jump comes first, because the on-pass box is disabled without one.
        dialog.CheckBox(CMeasureSettingsDlg::kJump)->click();
        dialog.CheckBox(CMeasureSettingsDlg::kOnPass)->click();
        CCheckedEdit* pass = dialog.NumberEdit(MeasureNumber::OnPass);
        EXPECT_EQ(pass->text(), QStringLiteral("1"));
        pass->setFocus();
        pass->selectAll();
        QTest::keyClicks(pass, QStringLiteral("6"));
        // Leaving the field triggers the check: 6 is above the limit of 5, so the earlier 1
        // returns and one refusal is counted.
        dialog.NumberEdit(MeasureNumber::Target)->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(pass->text(), QStringLiteral("1"));
        EXPECT_EQ(pass->Refusals(), 1);
        // The Sub action raises the number here. Four steps lead from 1 to 5, and the last two
        // must leave it there.
        for (int i = 0; i < 6; ++i) dialog.NumberSpin(MeasureNumber::OnPass)->triggerAction(QAbstractSlider::SliderSingleStepSub);
        EXPECT_EQ(pass->text(), QStringLiteral("5"));
        dialog.accept();
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(chosen.onPassNumber, 5);
    EXPECT_EQ(chosen.jumpKind, MeasureSettingsFields::kToMeasure);
    EXPECT_EQ(chosen.targetMeasure, 1);
}

TEST_F(MeasureSettingsDlgTest, OkWithTheTargetDisabledHandsBack65535) {
    MeasureSettingsFields chosen = Run(PlainMeasure(), [](CMeasureSettingsDlg& dialog) {
        dialog.CheckBox(CMeasureSettingsDlg::kJump)->click();
        dialog.KindButton(MeasureSettingsFields::kDaCapo)->click();
        EXPECT_FALSE(dialog.NumberEdit(MeasureNumber::Target)->isEnabled());
        EXPECT_TRUE(dialog.CheckBox(CMeasureSettingsDlg::kAlSegno)->isEnabled());
        dialog.CheckBox(CMeasureSettingsDlg::kAlSegno)->click();
        dialog.accept();
    });
    EXPECT_TRUE(ok);
    // The jump first set the target to measure 1, but da capo disables that field, so OK hands
    // back 65535 instead of the leftover number.
    EXPECT_EQ(chosen.targetMeasure, 65535);
    EXPECT_EQ(chosen.jumpKind, MeasureSettingsFields::kDaCapo);
    EXPECT_TRUE(chosen.alSegno);
}

TEST_F(MeasureSettingsDlgTest, TheEndingsPassesComeFromTheList) {
    MeasureSettingsFields fields = PlainMeasure();
    fields.endingStart = true;
    // Bit 0 is the first pass, so 0x5 (binary 101) selects passes 1 and 3.
    fields.passesMask = 0x5;
    MeasureSettingsFields chosen = Run(fields, [](CMeasureSettingsDlg& dialog) {
        EXPECT_EQ(dialog.PlayOnPasses()->selectedItems().size(), 2);
        // Row 1 is pass 2, bit 1: 0x5 | 0x2 = 0x7. The other two stay selected, as the list allows
        // several.
        dialog.PlayOnPasses()->item(1)->setSelected(true);
        dialog.accept();
    });
    EXPECT_EQ(chosen.passesMask, 0x7u);
}

}  // namespace
}  // namespace lyr::test
