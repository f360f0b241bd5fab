// After start-up the MIDI document's commands run the MIDI menus' dialogs,
// and the score view's Set MIDI Play Range runs the play-range dialog.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>

#include "app/CompositionRoot.h"
#include "app/ViewColourChooser.h"
#include "document/view/ViewDialogs.h"
#include "midi/document/MidDoc.h"
#include "midi/document/MidiDialogs.h"
#include "midi/views/dialogs/PlayRangeDlg.h"
#include "midi/views/dialogs/ProgramMidiDialogs.h"
#include "midi/views/dialogs/VelocityDurationDlg.h"
#include "tests/support/QtTestApp.h"

namespace lyr::test {
namespace {

TEST(MidiEditDialogsWiringTest, VelocityAndDurationRunsItsDialog) {
    QtTestApp qt;
    EXPECT_FALSE(MidiDialogCalls().HasDialog(MidiDialogKind::VelocityDuration));
    auto hooks = InstallProgramHooks();
    EXPECT_EQ(MidiDialogSlot().Installed(), &ProgramMidiDialogSet());
    EXPECT_TRUE(MidiDialogCalls().HasDialog(MidiDialogKind::VelocityDuration));
    CMidDoc document;
    VelocityDurationFields fields;
    bool shown = false;
    QtTestApp::WhenModalShown([&](QWidget& modal) {
        auto* dialog = dynamic_cast<CVelocityDurationDlg*>(&modal);
        shown = dialog != nullptr;
        if (dialog) dialog->m_nFixedPoint = 2;
        static_cast<QDialog&>(modal).reject();
    });
    EXPECT_FALSE(MidiDialogCalls().RunVelocityDuration(document, fields));
    EXPECT_TRUE(shown);
}

// The piano roll's and the score view's Set MIDI Play Range both open the
// play-range dialog; the score view's choice comes back in its terms.
TEST(MidiEditDialogsWiringTest, BothSetPlayRangeCommandsRunThePlayRangeDialog) {
    QtTestApp qt;
    EXPECT_FALSE(ViewDialogsSlot().Get()->HasPlayRange());
    auto hooks = InstallProgramHooks();
    EXPECT_TRUE(MidiDialogCalls().HasDialog(MidiDialogKind::PlayRange));
    EXPECT_EQ(ViewDialogsSlot().Installed(), &ProgramViewColourChooser());
    EXPECT_TRUE(ViewDialogsSlot().Get()->HasPlayRange());

    CMidDoc document;
    PlayRangeFields fields;
    fields.last = 4;
    bool midiShown = false;
    QtTestApp::WhenModalShown([&](QWidget& modal) {
        midiShown = dynamic_cast<CPlayRangeDlg*>(&modal) != nullptr;
        static_cast<QDialog&>(modal).reject();
    });
    EXPECT_FALSE(MidiDialogCalls().RunPlayRange(document, fields));
    EXPECT_TRUE(midiShown);

    PlayRangeChoice choice;
    choice.first = 1;
    choice.last = 9;
    choice.from = 0;
    choice.wholeScore = true;
    QString shownTo;
    QtTestApp::WhenModalShown([&](QWidget& modal) {
        auto* dialog = dynamic_cast<CPlayRangeDlg*>(&modal);
        if (!dialog) return static_cast<void>(static_cast<QDialog&>(modal).reject());
        shownTo = dialog->ToEdit()->text();
        dialog->RangeButton()->click();
        dialog->FromEdit()->setText(QStringLiteral("2"));
        dialog->ToEdit()->setText(QStringLiteral("5"));
        dialog->LoopBox()->setChecked(true);
        dialog->accept();
    });
    EXPECT_TRUE(ViewDialogsSlot().Get()->PlayRange(choice));
    EXPECT_EQ(shownTo, QStringLiteral("9"));
    EXPECT_FALSE(choice.wholeScore);
    EXPECT_EQ(choice.from, 2);
    EXPECT_EQ(choice.to, 5);
    EXPECT_TRUE(choice.loop);
}

}  // namespace
}  // namespace lyr::test
