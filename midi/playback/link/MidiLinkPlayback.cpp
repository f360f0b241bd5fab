/*
 * Forwards a score's transport, loop, solo, console and dialog requests to its linked MIDI
 * document. Functions given a score look its document up in the link table, then send it a command
 * or ask its player and recorder. That lookup also makes the document current and rebinds it to
 * non-null data, so even a state query has this effect. Results come in two styles: the document's
 * own answer, or 1 for having reached a document. Step time recording takes no score and uses the
 * document that is current at that moment.
 */
#include "midi/playback/link/MidiLinkPlayback.h"

#include "midi/playback/link/LinkedMidiDoc.h"
#include "midi/playback/link/MidiLinkTable.h"
#include "midi/sequencer/MidiPlayer.h"
#include "midi/sequencer/MidiRecording.h"

namespace lyr {
namespace {

// The document's answer, 0 without a link.
int Ask(ScoreHeader header, ScoreData data, LinkedCommand command, int argument = 0) {
    LinkedMidiDoc* doc = MidiLink_Find(header, data);
    // A 0 can mean no link or the document's own answer; the caller cannot tell the two apart.
    return doc ? doc->Command(command, argument) : 0;
}

// A command of the document; 1 when linked.
int Run(ScoreHeader header, ScoreData data, LinkedCommand command, int argument = 0) {
    LinkedMidiDoc* doc = MidiLink_Find(header, data);
    if (!doc) return 0;
    // The command's result is dropped, so the 1 returned below says that a document was reached,
    // not that the command took effect.
    doc->Command(command, argument);
    return 1;
}

bool PlaysUnpaused(LinkedMidiDoc& doc) { return doc.Player().IsPlaying() && !doc.Player().IsPaused(); }
bool RecordsUnpaused(LinkedMidiDoc& doc) { return doc.Recorder().IsRecording() && !doc.Recorder().IsPaused(); }

}  // namespace

int MidiLink_StartPlay(ScoreHeader header, ScoreData data) {
    LinkedMidiDoc* doc = MidiLink_Find(header, data);
    if (!doc) return 0;
    // Ports are validated before the start command, so playback begins with the tracks' ports
    // already brought up to date.
    doc->Command(LinkedCommand::ValidateTrackPorts, 0);
    doc->Command(LinkedCommand::StartPlay, 0);
    return 1;
}

int MidiLink_TogglePlay(ScoreHeader header, ScoreData data, int play) {
    LinkedMidiDoc* doc = MidiLink_Find(header, data);
    if (!doc) return 0;
    // Runs for a pause as well, since play is not looked at until the next command.
    doc->Command(LinkedCommand::ValidateTrackPorts, 0);
    doc->Command(LinkedCommand::TogglePlay, play);
    return 1;
}

int MidiLink_CanStartPlayback(ScoreHeader header, ScoreData data) {
    return Ask(header, data, LinkedCommand::CanStartPlayback);
}
int MidiLink_IsPlayEnabled(ScoreHeader header, ScoreData data) { return Ask(header, data, LinkedCommand::IsPlayEnabled); }

int MidiLink_IsRunningUnpaused(ScoreHeader header, ScoreData data) {
    LinkedMidiDoc* doc = MidiLink_Find(header, data);
    return doc && (PlaysUnpaused(*doc) || RecordsUnpaused(*doc)) ? 1 : 0;
}

int MidiLink_IsIdle(ScoreHeader header, ScoreData data) {
    LinkedMidiDoc* doc = MidiLink_Find(header, data);
    // Not the negation of MidiLink_IsRunningUnpaused: without a link both answer 0. A document
    // paused in playback counts as idle here but as busy in MidiLink_IsBusy.
    return doc && !PlaysUnpaused(*doc) && !RecordsUnpaused(*doc) ? 1 : 0;
}

int MidiLink_IsBusy(ScoreHeader header, ScoreData data) {
    LinkedMidiDoc* doc = MidiLink_Find(header, data);
    return doc && (doc->Player().IsPlaying() || doc->Recorder().IsRecording()) ? 1 : 0;
}

int MidiLink_IsRunning(ScoreHeader header, ScoreData data) { return Ask(header, data, LinkedCommand::IsRunning); }
int MidiLink_Rewind(ScoreHeader header, ScoreData data) { return Run(header, data, LinkedCommand::Rewind); }
int MidiLink_CanRewind(ScoreHeader header, ScoreData data) { return Ask(header, data, LinkedCommand::CanRewind); }
int MidiLink_PauseOrStop(ScoreHeader header, ScoreData data) { return Run(header, data, LinkedCommand::PauseOrStop); }
int MidiLink_Stop(ScoreHeader header, ScoreData data) { return Run(header, data, LinkedCommand::Stop); }
// Returns the document's answer to the toggle, unlike Rewind or Stop, which return whether a
// document was reached.
int MidiLink_ToggleSolo(ScoreHeader header, ScoreData data) { return Ask(header, data, LinkedCommand::ToggleSolo); }
int MidiLink_CanToggleSolo(ScoreHeader header, ScoreData data) { return Ask(header, data, LinkedCommand::CanToggleSolo); }
int MidiLink_IsSoloOn(ScoreHeader header, ScoreData data) { return Ask(header, data, LinkedCommand::IsSoloOn); }
int MidiLink_CanToggleLoop(ScoreHeader header, ScoreData data) { return Ask(header, data, LinkedCommand::CanToggleLoop); }
int MidiLink_IsLoopOn(ScoreHeader header, ScoreData data) { return Ask(header, data, LinkedCommand::IsLoopOn); }
int MidiLink_SetLoop(ScoreHeader header, ScoreData data, int on) {
    // A nonzero value is reduced to 1, so 5 reaches the document as 1.
    return Run(header, data, LinkedCommand::SetLoop, on != 0 ? 1 : 0);
}

int MidiLink_ToggleConsole(ScoreHeader header, ScoreData data, int which) {
    return Run(header, data, LinkedCommand::ToggleConsole, which);
}
int MidiLink_CanShowConsole(ScoreHeader header, ScoreData data, int which) {
    return Ask(header, data, LinkedCommand::CanShowConsole, which);
}
int MidiLink_IsConsoleShown(ScoreHeader header, ScoreData data, int which) {
    return Ask(header, data, LinkedCommand::IsConsoleShown, which);
}

int MidiLink_SetFollowWindow(ScoreHeader header, ScoreData data, CWnd* window) {
    LinkedMidiDoc* doc = MidiLink_Find(header, data);
    if (!doc) return 0;
    doc->SetFollowWindow(window);
    return 1;
}

int MidiLink_AckPlayerMessage(ScoreHeader header, ScoreData data) {
    LinkedMidiDoc* doc = MidiLink_Find(header, data);
    // FollowAnswered is the acknowledgement itself, not a plain query, so this belongs once to
    // each handled message.
    return doc && doc->FollowAnswered() ? 1 : 0;
}

int MidiLink_Reinitialise(ScoreHeader header, ScoreData data) {
    // Creating a link needs both header and data; with null data this works only for a header
    // already linked.
    LinkedMidiDoc* doc = MidiLink_FindOrCreate(header, data);
    if (!doc) return 0;
    doc->Command(LinkedCommand::Reinitialise, 0);
    return 1;
}

int MidiLink_StepTimeRecord() {
    LinkedMidiDoc* doc = MidiLink_Current();
    if (!doc) return 0;
    doc->Command(LinkedCommand::StepTimeRecord, 0);
    return 1;
}

int MidiLink_Update(ScoreHeader header, ScoreData data) { return Run(header, data, LinkedCommand::ValidateTrackPorts); }

int MidiLink_RunDevicesDialog(ScoreHeader header, ScoreData data) {
    return Run(header, data, LinkedCommand::RunDevicesDialog);
}

int MidiLink_InstrumentSettings(ScoreHeader header, ScoreData data) {
    LinkedMidiDoc* doc = MidiLink_FindOrCreate(header, data);
    return doc ? doc->Command(LinkedCommand::InstrumentSettings, 0) : 0;
}

int MidiLink_VirtualDrumKit(ScoreHeader header, ScoreData data, int track) {
    // Checked before the lookup, because MidiLink_Find accepts null data and would make the
    // document current.
    if (!header || !data) return 0;
    return Run(header, data, LinkedCommand::VirtualDrumKit, track);
}

int MidiLink_VirtualDrumKitDefinition(ScoreHeader header, ScoreData data) {
    if (!header || !data) return 0;
    return Run(header, data, LinkedCommand::VirtualDrumKitDefinition);
}

int MidiLink_QueryRecordState(ScoreHeader header, ScoreData data, int* canRecord, int* drumKitOn) {
    *canRecord = 0;
    *drumKitOn = 0;
    // Both outputs are already 0 here, so a caller may read them whatever is returned.
    LinkedMidiDoc* doc = MidiLink_Find(header, data);
    if (!doc) return 0;
    *canRecord = doc->Command(LinkedCommand::CanRecord, 0);
    *drumKitOn = doc->Command(LinkedCommand::IsDrumKitActive, 0);
    return 1;
}

}  // namespace lyr
