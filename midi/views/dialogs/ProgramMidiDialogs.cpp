/*
 * Connects the MIDI document's dialog requests to the concrete dialogs. A Run method either loads
 * a local dialog from the fields, shows it modally and copies the result back on IDOK, or passes
 * the fields to a helper that runs the dialog. In the first group the fields are written after the
 * IDOK test, so a cancel leaves them as they came in. The true or false result tells the caller
 * whether there is a choice to carry out.
 */
#include "midi/views/dialogs/ProgramMidiDialogs.h"

#include "midi/document/MidDoc.h"
#include "midi/document/MidiTransport.h"
#include "midi/views/dialogs/FileSettingsDlg.h"
#include "midi/views/dialogs/MeasureSettingsDlg.h"
#include "midi/views/dialogs/PasteOptionsDlg.h"
#include "midi/views/dialogs/PlayRangeDlg.h"
#include "midi/views/dialogs/ProgramChangeDlg.h"
#include "midi/views/dialogs/SelectDlg.h"
#include "midi/views/dialogs/TrackPropertiesDlg.h"
#include "midi/views/dialogs/VelocityDurationDlg.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/WinDefs.h"
#include "platform/ui/Wnd.h"

namespace lyr {
namespace {

// Gives nullptr while there is no main window, so the dialogs then open without a parent.
QWidget* MainWindow() {
    CWnd* main = AfxGetMainWnd();
    return main != nullptr ? main->GetWidget() : nullptr;
}

}  // namespace

bool ProgramMidiDialogs::HasDialog(MidiDialogKind kind) {
    // There is no default case: a kind that is not listed falls out of the switch to the false
    // below, so a new dialog kind has to be added here to be reported.
    switch (kind) {
    case MidiDialogKind::FileSettings:
    case MidiDialogKind::TrackProperties:
    case MidiDialogKind::Select:
    case MidiDialogKind::MeasureSettings:
    case MidiDialogKind::VelocityDuration:
    case MidiDialogKind::PlayRange:
    case MidiDialogKind::ProgramChange:
    case MidiDialogKind::PasteSpecial: return true;
    }
    return false;
}

bool ProgramMidiDialogs::RunFileSettings(CMidDoc& /*document*/, FileSettingsFields& fields) {
    CFileSettingsDlg dialog(MainWindow());
    dialog.keyIndex = fields.keyIndex;
    dialog.mode = fields.mode;
    dialog.numeratorIndex = fields.numeratorIndex;
    dialog.denominatorIndex = fields.denominatorIndex;
    dialog.tempo = fields.tempo;
    dialog.timeBase = fields.timeBase;
    // The dialog works with a list item, not the naming system itself, so the value is converted
    // here and converted back on OK, where the previous system is passed along too.
    dialog.namingIndex = NamingItemOfSystem(fields.namingSystem);
    if (dialog.DoModal() != IDOK) return false;
    fields.keyIndex = dialog.keyIndex;
    fields.mode = dialog.mode;
    fields.numeratorIndex = dialog.numeratorIndex;
    fields.denominatorIndex = dialog.denominatorIndex;
    fields.tempo = dialog.tempo;
    fields.timeBase = dialog.timeBase;
    fields.namingSystem = NamingSystemOfItem(dialog.namingIndex, fields.namingSystem);
    return true;
}

bool ProgramMidiDialogs::RunTrackProperties(CMidDoc& document, TrackPropertiesFields& fields) {
    CTrackPropertiesDlg dialog(MainWindow());
    dialog.name = fields.name;
    dialog.muted = fields.muted ? 1 : 0;
    dialog.tempoTrack = fields.tempoTrack ? 1 : 0;
    // The track number, noTrackZero and playing are inputs and are not copied back. The transport
    // is asked once, before the dialog opens.
    dialog.noTrackZero = fields.formatZero;
    dialog.track = fields.track;
    dialog.transposition = fields.transposition;
    dialog.playing = document.Transport().IsRunning();
    if (dialog.DoModal() != IDOK) return false;
    fields.name = dialog.name;
    fields.muted = dialog.muted != 0;
    fields.tempoTrack = dialog.tempoTrack != 0;
    fields.transposition = dialog.transposition;
    // The command chosen in the dialog is handed to the caller as an action; it is not carried out
    // here.
    fields.action = dialog.command;
    return true;
}

bool ProgramMidiDialogs::RunSelect(CMidDoc& document, SelectFields& fields) {
    CSelectDlg dialog(document, fields.endTime, MainWindow());
    dialog.fromText = fields.from;
    dialog.toText = fields.to;
    // The track goes in but does not come back: the dialog writes the track selection into the
    // song itself.
    dialog.currentTrack = fields.track;
    dialog.voiceMask = fields.voices;
    if (dialog.DoModal() != IDOK) return false;
    fields.from = dialog.fromText;
    fields.to = dialog.toText;
    fields.voices = dialog.voiceMask;
    return true;
}

bool ProgramMidiDialogs::RunMeasureSettings(CMidDoc& /*document*/, MeasureSettingsFields& fields) {
    CMeasureSettingsDlg dialog(MainWindow());
    dialog.fields = fields;
    if (dialog.DoModal() != IDOK) return false;
    fields = dialog.fields;
    return true;
}

bool ProgramMidiDialogs::RunVelocityDuration(CMidDoc& /*document*/, VelocityDurationFields& fields) {
    return RunVelocityDurationDialog(fields, MainWindow());
}

bool ProgramMidiDialogs::RunPlayRange(CMidDoc& /*document*/, PlayRangeFields& fields) {
    return RunPlayRangeDialog(fields, MainWindow());
}

bool ProgramMidiDialogs::RunPasteSpecial(CMidDoc& document, PasteSpecialFields& fields) {
    return RunPasteSpecialDialog(document, fields, MainWindow());
}

bool ProgramMidiDialogs::RunProgramChange(CMidDoc& document, ProgramChangeFields& fields) {
    return RunProgramChangeDialog(document, fields.track, fields, MainWindow());
}

ProgramMidiDialogs& ProgramMidiDialogSet() {
    static ProgramMidiDialogs dialogs;
    return dialogs;
}

}  // namespace lyr
