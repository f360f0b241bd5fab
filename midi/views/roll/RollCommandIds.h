#pragma once
// The commands the MIDI views serve themselves: the Realtime menu's
// transport, the track commands, the view options, the step-time keys and
// the transport commands that only controls send.

#include "platform/ui/WinDefs.h"

namespace lyr {

// Realtime menu.
inline constexpr UINT kPlayCommand = 22439;
inline constexpr UINT kStopCommand = 22440;
inline constexpr UINT kRecordCommand = 22442;
inline constexpr UINT kRecordNewTrackCommand = 33176;  // tool bar
inline constexpr UINT kSoloCommand = 22455;
inline constexpr UINT kExternalTimerCommand = 22450;
inline constexpr UINT kSynchroStartCommand = 22451;
inline constexpr UINT kMetronomeCommand = 22453;
inline constexpr UINT kStepTimeRecordCommand = 22459;
inline constexpr UINT kVirtualDrumKitCommand = 32883;
inline constexpr UINT kSetPlayRangeCommand = 32881;
inline constexpr UINT kPlaybackConsoleCommand = 32872;
inline constexpr UINT kMiniConsoleToggleCommand = 32873;

// Served for whatever control sends them; no menu carries them.
inline constexpr UINT kLoopCommand = 22456;
inline constexpr UINT kLoopOptionCommand = 22425;
inline constexpr UINT kPlayFromViewCommand = 22421;
inline constexpr UINT kResumePlayCommand = 22422;
inline constexpr UINT kPauseOrStartCommand = 22423;
inline constexpr UINT kStopPlayerCommand = 22424;
inline constexpr UINT kSoloOptionCommand = 22426;
inline constexpr UINT kStartRecordingCommand = 22427;
inline constexpr UINT kStopRecordingCommand = 22428;
inline constexpr UINT kExternalTimerOptionCommand = 22431;
inline constexpr UINT kSynchroStartOptionCommand = 22434;
inline constexpr UINT kMetronomeOptionCommand = 22436;
inline constexpr UINT kPauseRecordingCommand = 22437;
inline constexpr UINT kResumeRecordingCommand = 22438;

// Edit, Options and the tool bars.
inline constexpr UINT kDeleteTrackCommand = 22460;
inline constexpr UINT kTrackPropertiesCommand = 22419;
inline constexpr UINT kVirtualDrumKitDefinitionCommand = 22475;
inline constexpr UINT kSynchronizeCommand = 22400;
inline constexpr UINT kZoomModeCommand = 101;          // Ctrl+Q
inline constexpr UINT kNextTrackCommand = 32808;      // the main tool bar's Next Page
inline constexpr UINT kPreviousTrackCommand = 32807;  // and Previous Page

// The corner's channel picker (its selection-change notification).
inline constexpr UINT kChannelPickerControl = 20887;

// Step-time keys: 310 to 322 choose the step length, 323 to 327 move or undo.
inline constexpr UINT kStepFirstLengthCommand = 310;
inline constexpr UINT kStepLastLengthCommand = 322;
inline constexpr UINT kStepUndoCommand = 323;
inline constexpr UINT kStepBeatBackCommand = 324;
inline constexpr UINT kStepBeatForwardCommand = 325;
inline constexpr UINT kStepMeasureBackCommand = 326;
inline constexpr UINT kStepMeasureForwardCommand = 327;

}  // namespace lyr
