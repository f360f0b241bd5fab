// The MIDI document's command table: the command and update handler of each
// id its menus, tool bars and keys send (the views route them here).

#include "midi/document/MidDoc.h"
#include "midi/document/MidiCommandIds.h"
#include "midi/document/MidiDeviceDialogs.h"
#include "midi/document/MidiDialogs.h"
#include "midi/document/MidiDocumentSeams.h"
#include "midi/sequencer/items/MidiView.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/CommandIds.h"

namespace lyr {

// Binds command ids to the document's handlers, and to update handlers that enable or check their
// menu items. MapMidiCommands only fills the table; the conditions are lambdas that run at each
// update, so they see the selection, transport and clipboard of that moment. Many commands that
// need a dialog are also enabled only if the dialog hooks say they have it. Those hooks come from
// the slot here, which starts with a plain MidiDialogs object.
HookSlot<MidiDialogs>& MidiDialogSlot() {
    static MidiDialogs cancelling;
    static HookSlot<MidiDialogs> slot(&cancelling);
    return slot;
}

namespace {

bool HasDialog(MidiDialogKind kind) { return MidiDialogCalls().HasDialog(kind); }

}  // namespace

void CMidDoc::MapMidiCommands() {
    // The condition is captured by value because the update handler outlives this call. Handlers
    // that capture this must not outlive the document.
    const auto enableWhen = [this](UINT command, auto condition) {
        MapUpdate(command, [condition](CCmdUI& ui) { ui.Enable(condition()); });
    };
    const auto hasSelection = [this] { return !m_Song.m_selection.IsEmpty(); };

    // File.
    enableWhen(ID_FILE_SAVE_AS, [] { return true; });
    // Only the enabled state is set for this id; no command handler is mapped to it here.
    enableWhen(ID_FILE_SAVE, [this] { return IsModified(); });

    // Options: devices, instruments, shuttle.
    MapCommand(kMidiDevicesCommand, [this] { OnMidiDevices(); });
    enableWhen(kMidiDevicesCommand,
               [this] { return m_pTransport->CanChooseMidiDevices() && MidiDeviceDialog().Has(); });
    // Slot -1 is outside 0 to 15, so DoInstrumentSettings passes -1 for both port and set, and the
    // dialog opens without a preset.
    MapCommand(kInstrumentSettingsCommand, [this] { DoInstrumentSettings(GetActiveMidiView(), ActiveViewTrack(), -1); });
    enableWhen(kInstrumentSettingsCommand, [] { return MidiDeviceDialog().Has(); });
    MapCommand(kMetronomeSettingsCommand, [this] { OnMetronomeSettings(); });
    enableWhen(kMetronomeSettingsCommand, [] { return MidiDeviceDialog().Has(); });
    // Toggles by passing the opposite of the present value; the check mark below reads the same
    // field.
    MapCommand(kKeepLinkedNotesCommand, [this] { SetKeepLinkedNotes(!m_timeBase.keepLinkedNotes, true); });
    MapUpdate(kKeepLinkedNotesCommand, [this](CCmdUI& ui) { ui.SetCheck(m_timeBase.keepLinkedNotes ? 1 : 0); });
    MapCommand(kShuttleCommand, [this] { m_pTransport->OnShuttle(); });
    MapUpdate(kShuttleCommand, [this](CCmdUI& ui) {
        ui.Enable(m_pTransport->CanToggleShuttle());
        ui.SetCheck(m_pTransport->IsShuttleOn() ? 1 : 0);
    });

    // Edit.
    MapCommand(ID_EDIT_CLEAR, [this] { OnEditDelete(); });
    enableWhen(ID_EDIT_CLEAR, hasSelection);
    MapCommand(ID_EDIT_COPY, [this] { OnEditCopy(); });
    enableWhen(ID_EDIT_COPY, hasSelection);
    MapCommand(ID_EDIT_CUT, [this] { OnEditCut(); });
    enableWhen(ID_EDIT_CUT, hasSelection);
    MapCommand(ID_EDIT_PASTE, [this] { OnEditPaste(); });
    // Asks the clipboard and not the document, so events copied from another document can be
    // pasted too.
    enableWhen(ID_EDIT_PASTE, [] { return ClipboardHasMidi(); });
    MapCommand(ID_EDIT_UNDO, [this] { OnEditUndo(); });
    enableWhen(ID_EDIT_UNDO, [this] { return !m_Song.m_undoList.IsEmpty(); });
    MapCommand(ID_EDIT_REDO, [this] { OnEditRedo(); });
    enableWhen(ID_EDIT_REDO, [this] { return !m_Song.m_redoList.IsEmpty(); });
    MapCommand(kMidiPasteSpecialCommand, [this] { OnPasteSpecial(GetActiveMidiView(), ActiveViewTrack()); });
    enableWhen(kMidiPasteSpecialCommand, [] { return ClipboardHasMidi() && HasDialog(MidiDialogKind::PasteSpecial); });
    MapCommand(kVelocityDurationCommand, [this] { OnVelocityDuration(GetActiveMidiView()); });
    enableWhen(kVelocityDurationCommand,
               [this, hasSelection] { return hasSelection() && HasDialog(MidiDialogKind::VelocityDuration); });
    MapCommand(kSelectCommand, [this] { OnSelect(GetActiveMidiView(), ActiveViewTrack()); });
    // The song must have a length: an end time of 0, or one at or past kNoTime, leaves nothing to
    // select.
    enableWhen(kSelectCommand, [this] {
        const std::int32_t end = m_Song.GetEndTime();
        return end >= 1 && end < kNoTime && HasDialog(MidiDialogKind::Select);
    });
    MapCommand(kProgramChangeCommand, [this] { OnProgramChange(GetActiveMidiView()); });
    // The active view must show a track of this document, since OnProgramChange returns at once
    // without one.
    enableWhen(kProgramChangeCommand, [this] {
        return m_Song.GetTrack(ActiveViewTrack()) != nullptr && HasDialog(MidiDialogKind::ProgramChange);
    });
    MapCommand(kDrumTrackPatternCommand, [this] { OnCreateDrumTrackPattern(); });
    enableWhen(kDrumTrackPatternCommand, [] { return MidiDocumentCalls().HasDrumStyleDialog(); });

    // View and Window: new windows chosen in the New View dialog.
    for (const UINT command : {ID_WINDOW_NEW, kNewMidiViewCommand}) {
        // Both ids open the same window, with no track chosen beforehand.
        MapCommand(command, [this] { NewMidiView(false, 0, CMidiSong::kNoTrack); });
        enableWhen(command, [] {
            return MidiDocumentCalls().HasView(kPianoRollView) && MidiDocumentCalls().HasNewViewDialog();
        });
    }
    MapCommandRange(kWindowPianoRollCommand, kWindowKaraokeCommand, [this](UINT command) { OnWindowView(command); });
    MapUpdateRange(kWindowPianoRollCommand, kWindowKaraokeCommand, [](CCmdUI& ui) {
        // Turns the id into a view kind by its distance from the first id: the second id gives
        // kPianoRollView + 1. The ids must therefore stay consecutive and in the order of the
        // kinds.
        const int kind = static_cast<int>(ui.m_nID - kWindowPianoRollCommand) + kPianoRollView;
        // The overview and karaoke view open without the dialog.
        ui.Enable(MidiDocumentCalls().HasView(kind) && (kind > 2 || MidiDocumentCalls().HasNewViewDialog()));
    });

    // Options: file settings, snap grid, formats.
    MapCommand(kFileSettingsCommand, [this] { OnFileSettings(); });
    enableWhen(kFileSettingsCommand, [] { return HasDialog(MidiDialogKind::FileSettings); });
    // The range relies on the snap ids lying between these two. An id without a row in the snap
    // table does nothing in OnSnapTo.
    MapCommandRange(kSnapNothingCommand, kSnap32ndTripletCommand, [this](UINT command) { OnSnapTo(command); });
    MapUpdateRange(kSnapNothingCommand, kSnap32ndTripletCommand, [this](CCmdUI& ui) {
        ui.Enable(true);
        ui.SetCheck(IsSnapChecked(ui.m_nID) ? 1 : 0);
    });
    // One helper serves both display formats: time picks which of the two is set, and value is
    // what the command stands for. Both are captured by value, as the lambdas outlive this call.
    const auto format = [this](UINT command, bool time, int value) {
        MapCommand(command, [this, time, value] { time ? SetTimeFormat(value) : SetVelocityFormat(value); });
        MapUpdate(command, [this, time, value](CCmdUI& ui) {
            ui.Enable(true);
            // Checked when the format in force equals the command's value, so at most one command
            // of each pair is checked.
            ui.SetCheck((time ? TimeFormat() : VelocityFormat()) == value ? 1 : 0);
        });
    };
    // Measure format is 2, the value the time format has at program start.
    format(kTimeMeasureCommand, true, 2);
    format(kTimeTicksCommand, true, 1);
    format(kVelocityPercentCommand, false, 1);
    format(kVelocityValueCommand, false, 0);

    // The linked score's rendering again.
    MapCommand(kRefreshMidiCommand, [this] { OnRefreshMidi(); });
    // Needs both a linked score and something able to render it.
    enableWhen(kRefreshMidiCommand, [this] { return m_bLinked && MidiDocumentCalls().CanRenderScore(); });
}

}  // namespace lyr
