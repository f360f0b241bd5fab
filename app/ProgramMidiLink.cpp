/*
 * Carries the score side's MIDI requests over to the MidiLink and ScoreMidi functions. A score's
 * song is addressed by its header and data together, so callers pass the same pair each time
 * instead of holding on to a song. The methods use no fields of their own; they mainly turn
 * integer results into bool and linked documents into CDocument, and add the few decisions noted
 * below.
 */
#include "app/ProgramMidiLink.h"

#include "document/EMFDoc.h"
#include "midi/document/MidDoc.h"
#include "midi/document/MidiDeviceDialogs.h"
#include "midi/document/MidiDocumentSeams.h"
#include "midi/playback/link/LinkedMidiDoc.h"
#include "midi/playback/link/MidiDocNames.h"
#include "midi/playback/link/MidiLinkPlayback.h"
#include "midi/playback/link/MidiLinkRendering.h"
#include "midi/playback/link/MidiLinkTable.h"
#include "midi/playback/link/MidiPlayRange.h"
#include "midi/playback/render/ScoreMidiTracks.h"
#include "midi/playback/render/SignaturesAndTempo.h"
#include "model/score/EditScore.h"

namespace lyr {
namespace {

// The virtual drum kit records into whichever track the recorder picks.
constexpr int kAnyTrack = 127;

// The link functions deal in LinkedMidiDoc, the callers in CDocument; CMidDoc joins the two.
CDocument* AsDocument(LinkedMidiDoc* linked) { return CMidDoc::FromLinked(linked); }

}  // namespace

CDocument* ProgramMidiLink::Create(CEMFDoc* doc, ScoreData data) {
    // Without a score document the song is created under an empty header and data, and is then
    // fetched as the current one rather than looked up.
    if (doc == nullptr) return MidiLink_Create({}, {}) ? AsDocument(MidiLink_Current()) : nullptr;
    const ScoreHeader header = doc->GetHeader();
    if (!MidiLink_Create(header, data)) return nullptr;
    // The song starts with its conductor track (120 a minute, 4/4) and the
    // first part's track; the rendering fills them.
    ScoreMidi_EnsureTrack(header, data, 0, 0);
    // Looked up by the same header and data it was created with, after its tracks have been added.
    return AsDocument(MidiLink_Find(header, data));
}

void ProgramMidiLink::CloseScore(ScoreHeader header) { MidiLink_CloseScore(header); }

CDocument* ProgramMidiLink::GetDoc(ScoreHeader header, ScoreData data) {
    return AsDocument(MidiLink_GetDoc(header, data));
}

int ProgramMidiLink::MatchTrackNames(ScoreHeader header, ScoreData data, const std::string& path,
                                     const std::string& title) {
    return MidiLink_SetDocNames(header, data, path, title);
}

int ProgramMidiLink::Update(ScoreHeader header, ScoreData data) { return MidiLink_Update(header, data); }

int ProgramMidiLink::SetModifiedFlag(ScoreHeader header, ScoreData data, bool modified) {
    return MidiLink_SetModifiedFlag(header, data, modified);
}

void ProgramMidiLink::RefreshDoc(ScoreHeader header, ScoreData data, bool fromCommand) {
    LinkedMidiDoc* linked = MidiLink_Find(header, data);
    // A closing score asks only about MIDI data edited on its own, not
    // about what the score's rendering wrote.
    if (!linked || (!fromCommand && linked->InSync())) return;
    CMidDoc::FromLinked(linked)->RefreshMidi(true, fromCommand);
}

bool ProgramMidiLink::WriteSong(ScoreHeader header, ScoreData data, const std::string& path, int mode) {
    // The link function reports success as a nonzero number.
    return MidiLink_SaveAsMidi(header, data, path, mode) != 0;
}

// An import starts from a reset song, so this belongs before the imported data is put in.
void ProgramMidiLink::PrepareImport(ScoreHeader header, ScoreData data) { MidiLink_ResetSong(header, data); }

int ProgramMidiLink::SetTempo(ScoreHeader header, ScoreData data, int bpm) {
    // At tick 0, without anchors.
    return ScoreMidi_SetTempo(header, data, 0, 0, 0, 0, 0, bpm, 0, true);
}

void ProgramMidiLink::OpenView(ScoreHeader header, ScoreData data, int kind, int track) {
    MidiLink_NewView(header, data, kind, track);
}

int ProgramMidiLink::PartTrack(ScoreHeader header, ScoreData data, int scorePart, int part) {
    return MidiLink_PartTrack(header, data, scorePart, part);
}

// These three ask what the program offers, not what state a song is in, and so need no header or
// data. ProgramMidiSeams answers true to the last two in every case.
bool ProgramMidiLink::CanOpenView(int kind) { return MidiDocumentCalls().HasView(kind); }
bool ProgramMidiLink::CanRefresh() { return MidiDocumentCalls().CanRenderScore(); }
bool ProgramMidiLink::CanEditDrumKit() { return MidiDocumentCalls().HasVirtualDrumKitDialog(); }

void ProgramMidiLink::ToggleDrumKitRecording(ScoreHeader header, ScoreData data, int track) {
    // Any negative track means no particular one: -1 becomes 127, while 0 and 9 are passed on as
    // they are.
    MidiLink_VirtualDrumKit(header, data, track < 0 ? kAnyTrack : track);
}

void ProgramMidiLink::EditDrumKit(ScoreHeader header, ScoreData data) {
    MidiLink_VirtualDrumKitDefinition(header, data);
}

void ProgramMidiLink::GetDrumKitState(ScoreHeader header, ScoreData data, bool* enabled, bool* checked) {
    // Starting at 0 makes both answers false if the query leaves them unset. The two output
    // pointers are written without a check, so callers must pass valid ones.
    int canRecord = 0;
    int drumKitOn = 0;
    MidiLink_QueryRecordState(header, data, &canRecord, &drumKitOn);
    *enabled = canRecord != 0;
    *checked = drumKitOn != 0;
}

void ProgramMidiLink::Stop(ScoreHeader header, ScoreData data) { MidiLink_Stop(header, data); }
void ProgramMidiLink::Rewind(ScoreHeader header, ScoreData data) { MidiLink_Rewind(header, data); }
bool ProgramMidiLink::CanRewind(ScoreHeader header, ScoreData data) { return MidiLink_CanRewind(header, data) != 0; }
// CanPlay below is the exact opposite of this query; keep the two in step.
bool ProgramMidiLink::IsBusy(ScoreHeader header, ScoreData data) { return MidiLink_IsBusy(header, data) != 0; }

bool ProgramMidiLink::CanPlayPause(ScoreHeader header, ScoreData data) {
    return MidiLink_IsPlayEnabled(header, data) != 0;
}

void ProgramMidiLink::ToggleConsole(ScoreHeader header, ScoreData data, int which) {
    MidiLink_ToggleConsole(header, data, which);
}

bool ProgramMidiLink::CanShowConsole(ScoreHeader header, ScoreData data) {
    // Asks about console 0 whichever one the caller means to show, unlike ToggleConsole and
    // IsConsoleShown, which pass the caller's choice on.
    return MidiLink_CanShowConsole(header, data, 0) != 0;
}

bool ProgramMidiLink::IsConsoleShown(ScoreHeader header, ScoreData data, int which) {
    return MidiLink_IsConsoleShown(header, data, which) != 0;
}

void ProgramMidiLink::SetPlayRange(ScoreHeader header, ScoreData data, int from, int to) {
    MidiLink_SetPlayRange(header, data, from, to);
}

bool ProgramMidiLink::IsLoopOn(ScoreHeader header, ScoreData data) { return MidiLink_IsLoopOn(header, data) != 0; }
void ProgramMidiLink::SetLoop(ScoreHeader header, ScoreData data, bool on) { MidiLink_SetLoop(header, data, on ? 1 : 0); }
void ProgramMidiLink::Reinitialise(ScoreHeader header, ScoreData data) { MidiLink_Reinitialise(header, data); }
void ProgramMidiLink::ShowDevicesDialog(ScoreHeader header, ScoreData data) { MidiLink_RunDevicesDialog(header, data); }

void ProgramMidiLink::OpenScoreInstrumentSettings(ScoreHeader header, ScoreData data) {
    MidiLink_InstrumentSettings(header, data);
}

bool ProgramMidiLink::CanChangeDevices(ScoreHeader header, ScoreData data) {
    // The dialog is tested first, so the song is queried only if there is a dialog to open. The
    // devices can be changed only while the song is idle.
    return MidiDeviceDialog().Has() && MidiLink_IsIdle(header, data) != 0;
}

// Takes no header or data, so the link function has to find the song to record into by itself.
void ProgramMidiLink::StepTimeRecord() { MidiLink_StepTimeRecord(); }

bool ProgramMidiLink::CanPlay(ScoreHeader header, ScoreData data) { return MidiLink_IsBusy(header, data) == 0; }

void ProgramMidiLink::SetFollowWindow(ScoreHeader header, ScoreData data, CWnd* window) {
    MidiLink_SetFollowWindow(header, data, window);
}

bool ProgramMidiLink::IsRunning(ScoreHeader header, ScoreData data) {
    // Asks for running and not paused together, so this must not be swapped for IsBusy.
    return MidiLink_IsRunningUnpaused(header, data) != 0;
}

void ProgramMidiLink::Play(ScoreHeader header, ScoreData data, int play) { MidiLink_TogglePlay(header, data, play); }

// The message number is ignored; the acknowledgement depends only on the song.
int ProgramMidiLink::AckPlayerMessage(ScoreHeader header, ScoreData data, unsigned /*message*/) {
    return MidiLink_AckPlayerMessage(header, data);
}

ProgramMidiLink& ProgramMidiLinkCalls() {
    // One object serves all callers. It is created at the first call and lives until the program
    // ends, so the reference may be kept.
    static ProgramMidiLink calls;
    return calls;
}

void MidiLink_RefreshScoreViews(CDocument* score) {
    // The cast gives null both for a null pointer and for a document of another kind, and either
    // way nothing is refreshed.
    auto* doc = dynamic_cast<CEMFDoc*>(score);
    if (doc == nullptr) return;
    // The controllers are refreshed before the views are told to update, so that the views show
    // the new values. A document without a score still has its views updated.
    if (CEMFEditScore* object = doc->GetScore()) object->RefreshControllersAlways();
    // The null sender means that no view is left out of the update.
    doc->UpdateAllViews(nullptr, 0, nullptr);
}

}  // namespace lyr
