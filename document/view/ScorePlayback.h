#pragma once
// The score view's Playback commands: they play the score through its
// linked MIDI document (MidiLinkHooks), name the view that follows the
// sounding notes and keep the view's play range.

#include "midi/document/MidiCommandIds.h"
#include "platform/ui/WinDefs.h"

namespace lyr::playcmd {

inline constexpr UINT kPlay = 32869;  // Play/Pause from the menu
inline constexpr UINT kStop = 32870;
inline constexpr UINT kRewind = 22441;
inline constexpr UINT kConsole = 32872;
inline constexpr UINT kMiniConsole = 32873;
inline constexpr UINT kSetPlayRange = 32881;
inline constexpr UINT kMidiDevices = 22433;
inline constexpr UINT kStepTimeRecord = 22459;
// The space bar of the main keys and the score bar's Play/Pause button.
inline constexpr UINT kSpacePlayPause = kPlayPauseCommand;

// The Play item's text while nothing plays, and while the score plays.
inline constexpr const char* kPlayText = "Play";
inline constexpr const char* kPauseText = "Pause";

}  // namespace lyr::playcmd
