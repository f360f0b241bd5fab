// After start-up the MIDI document's commands run the MIDI menus' dialogs.

#include <gtest/gtest.h>

#include "app/CompositionRoot.h"
#include "midi/document/MidDoc.h"
#include "midi/document/MidiDialogs.h"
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

}  // namespace
}  // namespace lyr::test
