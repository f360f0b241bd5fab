// After start-up the MIDI document's commands run the MIDI menus' dialogs,
// and the score view's Set MIDI Play Range runs the play-range dialog.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include "app/CompositionRoot.h"
#include "app/ViewColourChooser.h"
#include "document/view/ViewDialogs.h"
#include "midi/document/MidDoc.h"
#include "midi/document/MidiDialogs.h"
#include "midi/playback/convert/ConversionOptions.h"
#include "midi/playback/link/InstrumentCombo.h"
#include "midi/sequencer/ColumnEditor.h"
#include "midi/views/dialogs/InstrumentComboBox.h"
#include "midi/views/dialogs/MidiToVovDlg.h"
#include "midi/views/dialogs/PlayRangeDlg.h"
#include "midi/views/dialogs/ProgramChangeDlg.h"
#include "midi/views/dialogs/ProgramMidiDialogs.h"
#include "midi/views/dialogs/VelocityDurationDlg.h"
#include "tests/support/QtTestApp.h"

namespace lyr::test {
namespace {

// Checks that installing the program's hooks puts its dialog sets into the slots through which
// documents and score windows ask for them. A test keeps the returned hooks object alive while it
// calls through a slot, and some tests first check that the slot offers nothing, so hooks must not
// outlast the test that installed them. Each call that opens a modal dialog blocks until a
// callback registered beforehand accepts or rejects it; that answer becomes the call's return
// value, and accepted entries come back in the structure passed in.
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
    // Even before the hooks are installed the slot hands out an object to call, one that says it
    // has no play-range dialog.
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
        // Whatever modal window appeared is closed, so a wrong one fails the check on midiShown
        // instead of leaving the call waiting.
        static_cast<QDialog&>(modal).reject();
    });
    EXPECT_FALSE(MidiDialogCalls().RunPlayRange(document, fields));
    EXPECT_TRUE(midiShown);

    // The choice starts as the whole score with 9 as its last measure and leaves its end unset;
    // the dialog is expected to show that 9 in its To field.
    PlayRangeChoice choice;
    choice.first = 1;
    choice.last = 9;
    choice.from = 0;
    choice.wholeScore = true;
    QString shownTo;
    QtTestApp::WhenModalShown([&](QWidget& modal) {
        auto* dialog = dynamic_cast<CPlayRangeDlg*>(&modal);
        // A window of another type is cancelled untouched; shownTo then stays empty and the checks
        // after the call fail.
        if (!dialog) return static_cast<void>(static_cast<QDialog&>(modal).reject());
        // Read before the field is overwritten below, since this is the dialog's own starting
        // value.
        shownTo = dialog->ToEdit()->text();
        // Choosing the range button is what turns wholeScore from true to false in the result.
        dialog->RangeButton()->click();
        dialog->FromEdit()->setText(QStringLiteral("2"));
        dialog->ToEdit()->setText(QStringLiteral("5"));
        dialog->LoopBox()->setChecked(true);
        dialog->accept();
    });
    EXPECT_TRUE(ViewDialogsSlot().Get()->PlayRange(choice));
    EXPECT_EQ(shownTo, QStringLiteral("9"));
    EXPECT_FALSE(choice.wholeScore);
    // The typed 2 and 5 come back as 2 and 5, so this caller's measure numbers are not shifted on
    // the way.
    EXPECT_EQ(choice.from, 2);
    EXPECT_EQ(choice.to, 5);
    EXPECT_TRUE(choice.loop);
}

// Program Change runs its dialog; the instrument picker edits program
// numbers in place and is the picker score windows are offered.
TEST(MidiEditDialogsWiringTest, TheInstrumentPickerEditsProgramsAndServesScoreWindows) {
    QtTestApp qt;
    auto hooks = InstallProgramHooks();
    EXPECT_TRUE(MidiDialogCalls().HasDialog(MidiDialogKind::ProgramChange));
    EXPECT_EQ(InstrumentComboSlot().Installed(), &ProgramInstrumentCombos());

    CMidDoc document;
    // Gives the song a track, so that the track number 0 asked for below has something to refer
    // to.
    document.m_Song.AddTrack(false, CMidiSong::kNoTrack, false, false);
    ProgramChangeFields fields;
    fields.track = 0;
    bool shown = false;
    QtTestApp::WhenModalShown([&](QWidget& modal) {
        shown = dynamic_cast<CProgramChangeDlg*>(&modal) != nullptr;
        static_cast<QDialog&>(modal).reject();
    });
    EXPECT_FALSE(MidiDialogCalls().RunProgramChange(document, fields));
    EXPECT_TRUE(shown);

    CWndOn<QWidget> window;
    // The picker is made as a child of the window, which therefore destroys it; the test must not
    // delete it.
    CWnd* picker = InstrumentComboSlot().Get()->Make(document.Linked(), window);
    auto* combo = dynamic_cast<CInstrumentComboBox*>(picker);
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->parentWidget(), &window);
    // One entry for each MIDI program number, 0 to 127.
    EXPECT_EQ(combo->count(), 128);

    ColumnEditorPlace place;
    place.parent = &window;
    place.rect = RECT{0, 0, 120, 20};
    // Create receives only a kind and a place, no document, so this one is made current before the
    // call.
    document.MakeCurrent();
    std::unique_ptr<ColumnEditor> editor = ColumnEditorSlot().Get()->Create(ColumnEditorKind::Program, place);
    EXPECT_NE(dynamic_cast<CInstrumentComboBox*>(editor.get()), nullptr);
    editor.release();  // the window's child
}

// A conversion of a MIDI file into notation asks its options in the
// "MIDI To VOV" dialog; without the program's hooks it is cancelled.
TEST(MidiEditDialogsWiringTest, TheConversionAsksItsOptionsInTheMidiToVovDialog) {
    QtTestApp qt;
    ConversionChoices choices;
    EXPECT_FALSE(ConversionOptionsSlot().Get()->Run(choices));
    auto hooks = InstallProgramHooks();
    EXPECT_EQ(ConversionOptionsSlot().Installed(), &ProgramConversionOptions());
    bool shown = false;
    QtTestApp::WhenModalShown([&](QWidget& modal) {
        auto* dialog = dynamic_cast<CMidiToVovDlg*>(&modal);
        shown = dialog != nullptr;
        // The combo's index is itself the stored value: picking index 8, the ninth entry, must
        // give a noteOnQuantum of 8.
        if (dialog) dialog->NoteOnCombo()->setCurrentIndex(8);
        // Any modal window is accepted, so Run can return true for a wrong one; the separate check
        // on shown catches that.
        static_cast<QDialog&>(modal).accept();
    });
    // The choices mean something only after an accepted run, so a cancelled one ends the test
    // here.
    ASSERT_TRUE(ConversionOptionsSlot().Get()->Run(choices));
    EXPECT_TRUE(shown);
    EXPECT_EQ(choices.noteOnQuantum, 8);  // "1/32"
}

}  // namespace
}  // namespace lyr::test
