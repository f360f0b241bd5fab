// The "MIDI To VOV" dialog driven offscreen: its opening state, the quanta
// kept of one kind, None, the note-off mode and its adjust radios, By MIDI
// Channel for one track only, and the choices handed back on OK.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>

#include "midi/playback/convert/MidiToScoreState.h"
#include "midi/views/dialogs/MidiToVovDlg.h"
#include "tests/support/QtTestApp.h"

namespace lyr::test {
namespace {

// Drives the conversion dialog and compares its widgets and its results with fixed expectations.
// ConversionChoices goes in with the limits and presets and is filled from the widgets on OK.
// While the dialog is up, a lambda takes snapshots of it with Look, changes widgets between them
// and finally accepts or rejects. The checks on the snapshots run after the modal call has
// returned, so each Shown holds copies and no pointers to widgets.
struct Shown {
    QString noteOn, duration, durationLabel, measures, systems;
    // Several defaults are the opposite of what the opening test expects, for example noteOff
    // false and tupletsEnabled true, so a snapshot that was never taken fails.
    bool noteOff = false, justify = false, justifyEnabled = true, tuplets = true, tupletsEnabled = true;
    bool byChannel = true, byChannelEnabled = true, smooth = false, divide = false;
    int systemsCount = 0, voices = -1;
};

// Button numbers are ids within their groups: mode 0 is note-off and mode 1 is note-on with
// duration, while adjust 2 is justify. The label is read as well, since its text changes with the
// mode.
Shown Look(const CMidiToVovDlg& dialog) {
    Shown shown;
    shown.noteOn = dialog.NoteOnCombo()->currentText();
    shown.duration = dialog.DurationCombo()->currentText();
    shown.durationLabel = dialog.DurationLabel()->text();
    shown.measures = dialog.MeasuresCombo()->currentText();
    shown.systems = dialog.SystemsCombo()->currentText();
    shown.systemsCount = dialog.SystemsCombo()->count();
    shown.noteOff = dialog.ModeButton(0)->isChecked();
    shown.justify = dialog.AdjustButton(2)->isChecked();
    shown.justifyEnabled = dialog.AdjustButton(2)->isEnabled();
    shown.tuplets = dialog.TupletsBox()->isChecked();
    shown.tupletsEnabled = dialog.TupletsBox()->isEnabled();
    shown.byChannel = dialog.ByChannelBox()->isChecked();
    shown.byChannelEnabled = dialog.ByChannelBox()->isEnabled();
    shown.smooth = dialog.SmoothVoicesBox()->isChecked();
    shown.divide = dialog.DivideBox()->isChecked();
    shown.voices = dialog.VoicesCombo()->currentIndex();
    return shown;
}

TEST(MidiToVovDlgTest, OpensOnSixteenthsNoteOffJustifyAndAuto) {
    QtTestApp qt;
    // Set before the dialog opens, which takes its voices from here: three voices are index 2 of a
    // list that starts at one.
    SetVoicesPerStaff(3);
    // Both passes expect the same state apart from By MIDI Channel, which is ticked and enabled
    // only when singleTrack is true.
    for (bool single : {false, true}) {
        ConversionChoices choices;
        choices.smoothVoices = 1;
        choices.divideByBeats = 0;
        choices.systemsPerPageChoices = 4;
        choices.singleTrack = single;
        Shown shown;
        QtTestApp::WhenModalShown([&](QWidget& modal) {
            shown = Look(static_cast<CMidiToVovDlg&>(modal));
            static_cast<CMidiToVovDlg&>(modal).reject();
        });
        EXPECT_FALSE(RunMidiToVovDialog(choices));
        EXPECT_EQ(shown.noteOn, QStringLiteral("1/16"));
        EXPECT_EQ(shown.duration, QStringLiteral("1/16"));
        EXPECT_EQ(shown.durationLabel, QStringLiteral("NoteOff"));
        EXPECT_TRUE(shown.noteOff);
        EXPECT_TRUE(shown.justify);
        // Justify is ticked but greyed, because the adjust radios apply only in the note-on and
        // duration mode.
        EXPECT_FALSE(shown.justifyEnabled);
        EXPECT_FALSE(shown.tuplets);
        EXPECT_FALSE(shown.tupletsEnabled);
        EXPECT_EQ(shown.measures, QStringLiteral("Auto"));
        EXPECT_EQ(shown.systems, QStringLiteral("Auto"));
        EXPECT_EQ(shown.systemsCount, 5);  // "Auto", "1" .. "4"
        EXPECT_EQ(shown.voices, 2);        // three voices
        EXPECT_TRUE(shown.smooth);
        EXPECT_FALSE(shown.divide);
        // By MIDI Channel only for a song of one track.
        EXPECT_EQ(shown.byChannel, single);
        EXPECT_EQ(shown.byChannelEnabled, single);
        // Cancel hands nothing back.
        EXPECT_EQ(choices.noteOnQuantum, -1);
    }
}

TEST(MidiToVovDlgTest, TheQuantaFollowEachOtherAndOkHandsTheChoicesBack) {
    QtTestApp qt;
    ConversionChoices choices;
    choices.systemsPerPageChoices = 3;
    Shown triplet, none, plain, duration;
    bool quantaEnabledWithNone = true;
    QtTestApp::WhenModalShown([&](QWidget& modal) {
        auto& dialog = static_cast<CMidiToVovDlg&>(modal);
        // "1/8 Triplet" for NoteOn with NoteOff at "1/16".
        dialog.NoteOnCombo()->setCurrentIndex(5);
        // Only the NoteOn list was changed, yet the snapshot must show the triplet in both lists:
        // the two quanta are always of one kind, plain or triplet.
        triplet = Look(dialog);
        // "1/128" is None: both at "1/128", the quanta disabled.
        dialog.DurationCombo()->setCurrentIndex(0);
        none = Look(dialog);
        // Joined with "or", so the result is false only if the list and the mode radio are both
        // disabled.
        quantaEnabledWithNone = dialog.NoteOnCombo()->isEnabled() || dialog.ModeButton(1)->isEnabled();
        EXPECT_TRUE(dialog.NoneBox()->isChecked());
        // Unticking None puts both quanta back to "1/16", not to the triplet chosen before it.
        dialog.NoneBox()->setChecked(false);
        plain = Look(dialog);
        // Note-on and duration: the adjust radios come alive.
        dialog.ModeButton(1)->setChecked(true);
        // Follows the mode change, since the adjust radios are disabled in the note-off mode.
        dialog.AdjustButton(1)->setChecked(true);
        duration = Look(dialog);
        EXPECT_TRUE(dialog.AdjustButton(0)->isEnabled());
        dialog.VoicesCombo()->setCurrentIndex(0);
        dialog.MeasuresCombo()->setCurrentIndex(3);
        dialog.SystemsCombo()->setCurrentIndex(2);
        dialog.DivideBox()->setChecked(true);
        dialog.accept();
    });
    // The choices are handed back only on OK, so the test stops here if the dialog did not end
    // that way.
    ASSERT_TRUE(RunMidiToVovDialog(choices));
    EXPECT_EQ(triplet.noteOn, QStringLiteral("1/8 Triplet"));
    EXPECT_EQ(triplet.duration, QStringLiteral("1/8 Triplet"));
    EXPECT_TRUE(triplet.tuplets);
    // The tuplets box only reports the kind of quantum: ticked for a triplet, yet not open to the
    // user.
    EXPECT_FALSE(triplet.tupletsEnabled);
    EXPECT_EQ(none.noteOn, QStringLiteral("1/128"));
    EXPECT_EQ(none.duration, QStringLiteral("1/128"));
    EXPECT_FALSE(quantaEnabledWithNone);
    EXPECT_EQ(plain.noteOn, QStringLiteral("1/16"));
    EXPECT_EQ(plain.duration, QStringLiteral("1/16"));
    EXPECT_EQ(duration.durationLabel, QStringLiteral("NoteDuration"));
    EXPECT_TRUE(duration.justifyEnabled);

    // 6 stands for the "1/16" that came back when None was unticked; the triplet chosen earlier
    // leaves no trace.
    EXPECT_EQ(choices.noteOnQuantum, 6);
    EXPECT_EQ(choices.noteDurationQuantum, 6);
    EXPECT_EQ(choices.none, 0);
    EXPECT_EQ(choices.noteOffMode, 1);
    EXPECT_EQ(choices.durationAdjust, 1);
    // The voices are handed back as the list's index, so the first item gives 0.
    EXPECT_EQ(choices.maximumVoices, 0);
    EXPECT_EQ(choices.measuresPerSystem, 3);
    // "Auto" is item 0, so index 2 is the item "2" and the number equals the index.
    EXPECT_EQ(choices.systemsPerPage, 2);
    EXPECT_EQ(choices.divideByBeats, 1);
}

TEST(MidiToVovDlgTest, TheProgramsOptionsAreThisDialog) {
    QtTestApp qt;
    ConversionChoices choices;
    choices.systemsPerPageChoices = 1;
    bool shown = false;
    QtTestApp::WhenModalShown([&](QWidget& modal) {
        // Records whether the options object opens this very dialog class; the accept that follows
        // ends the modal loop.
        shown = dynamic_cast<CMidiToVovDlg*>(&modal) != nullptr;
        static_cast<CMidiToVovDlg&>(modal).accept();
    });
    EXPECT_TRUE(ProgramConversionOptions().Run(choices));
    EXPECT_TRUE(shown);
    // Accepted untouched, the dialog hands back its opening mode, note-off, as 0.
    EXPECT_EQ(choices.noteOffMode, 0);
}

}  // namespace
}  // namespace lyr::test
