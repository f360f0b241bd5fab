#pragma once
// Playback and transport of a score's MIDI document: the score view's
// Playback and Realtime commands and their states go through here to the
// document. Without a link each answers 0 (the states: not enabled).

#include "store/blocks/ScoreBlocks.h"

namespace lyr {

class CWnd;

int MidiLink_StartPlay(ScoreHeader header, ScoreData data);
// Play/Pause: `play` 0 only pauses (or stops) what plays or records unpaused.
int MidiLink_TogglePlay(ScoreHeader header, ScoreData data, int play);
int MidiLink_CanStartPlayback(ScoreHeader header, ScoreData data);
int MidiLink_IsPlayEnabled(ScoreHeader header, ScoreData data);
// Plays or records, not paused.
int MidiLink_IsRunningUnpaused(ScoreHeader header, ScoreData data);
// Neither plays nor records unpaused.
int MidiLink_IsIdle(ScoreHeader header, ScoreData data);
// Plays or records, paused or not.
int MidiLink_IsBusy(ScoreHeader header, ScoreData data);
int MidiLink_IsRunning(ScoreHeader header, ScoreData data);
int MidiLink_Rewind(ScoreHeader header, ScoreData data);
int MidiLink_CanRewind(ScoreHeader header, ScoreData data);
int MidiLink_PauseOrStop(ScoreHeader header, ScoreData data);
int MidiLink_Stop(ScoreHeader header, ScoreData data);
int MidiLink_ToggleSolo(ScoreHeader header, ScoreData data);
int MidiLink_CanToggleSolo(ScoreHeader header, ScoreData data);
int MidiLink_IsSoloOn(ScoreHeader header, ScoreData data);
int MidiLink_CanToggleLoop(ScoreHeader header, ScoreData data);
int MidiLink_IsLoopOn(ScoreHeader header, ScoreData data);
// The player loops the play range (on) or not; 1 when linked.
int MidiLink_SetLoop(ScoreHeader header, ScoreData data, int on);
int MidiLink_ToggleConsole(ScoreHeader header, ScoreData data, int which);
int MidiLink_CanShowConsole(ScoreHeader header, ScoreData data, int which);
int MidiLink_IsConsoleShown(ScoreHeader header, ScoreData data, int which);
// The score window that follows playback.
int MidiLink_SetFollowWindow(ScoreHeader header, ScoreData data, CWnd* window);
// The score view handled a follow message: following switches on again
// once 20 or fewer are pending. Whether following is on; 0 without a link.
int MidiLink_AckPlayerMessage(ScoreHeader header, ScoreData data);
// The document (made when missing) starts afresh: its song rendered from
// the score again, its players' channel states sent anew and its console
// refreshed; 1 when there is one.
int MidiLink_Reinitialise(ScoreHeader header, ScoreData data);
// Step Time Record on the current document.
int MidiLink_StepTimeRecord();
// The tracks' ports brought onto enabled output devices.
int MidiLink_Update(ScoreHeader header, ScoreData data);
int MidiLink_RunDevicesDialog(ScoreHeader header, ScoreData data);
// The INSTRUMENT SETTINGS dialog for every device and bank (the link made
// when missing).
int MidiLink_InstrumentSettings(ScoreHeader header, ScoreData data);
// Both header and data must be set.
int MidiLink_VirtualDrumKit(ScoreHeader header, ScoreData data, int track);
int MidiLink_VirtualDrumKitDefinition(ScoreHeader header, ScoreData data);
// Whether the document can record and whether its virtual drum kit is on
// (both 0 without a link); 1 when linked.
int MidiLink_QueryRecordState(ScoreHeader header, ScoreData data, int* canRecord, int* drumKitOn);

}  // namespace lyr
