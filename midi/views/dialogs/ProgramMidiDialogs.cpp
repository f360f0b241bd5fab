#include "midi/views/dialogs/ProgramMidiDialogs.h"

#include "midi/views/dialogs/PlayRangeDlg.h"
#include "midi/views/dialogs/ProgramChangeDlg.h"
#include "midi/views/dialogs/VelocityDurationDlg.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/Wnd.h"

namespace lyr {
namespace {

QWidget* MainWindow() {
    CWnd* main = AfxGetMainWnd();
    return main != nullptr ? main->GetWidget() : nullptr;
}

}  // namespace

bool ProgramMidiDialogs::HasDialog(MidiDialogKind kind) {
    switch (kind) {
    case MidiDialogKind::VelocityDuration:
    case MidiDialogKind::PlayRange:
    case MidiDialogKind::ProgramChange: return true;
    case MidiDialogKind::TrackProperties:
    case MidiDialogKind::FileSettings:
    case MidiDialogKind::PasteSpecial:
    case MidiDialogKind::Select:
    case MidiDialogKind::MeasureSettings: return false;
    }
    return false;
}

bool ProgramMidiDialogs::RunVelocityDuration(CMidDoc& /*document*/, VelocityDurationFields& fields) {
    return RunVelocityDurationDialog(fields, MainWindow());
}

bool ProgramMidiDialogs::RunPlayRange(CMidDoc& /*document*/, PlayRangeFields& fields) {
    return RunPlayRangeDialog(fields, MainWindow());
}

bool ProgramMidiDialogs::RunProgramChange(CMidDoc& document, ProgramChangeFields& fields) {
    return RunProgramChangeDialog(document, fields.track, fields, MainWindow());
}

ProgramMidiDialogs& ProgramMidiDialogSet() {
    static ProgramMidiDialogs dialogs;
    return dialogs;
}

}  // namespace lyr
