#pragma once
// The commands the MIDI document answers from the keys of its windows (the
// menus and transport bar name them from here).

#include "platform/ui/WinDefs.h"

namespace lyr {

// Play/Pause (the space bar).
inline constexpr UINT kPlayPauseCommand = 32922;
// Back to the start (',' and Realtime > Rewind).
inline constexpr UINT kRewindCommand = 22441;

}  // namespace lyr

namespace lyr {

// The MIDI document's own commands (Edit, Options, View and Window items of
// the MIDI menus); the framework's ids (Save, Delete, Copy, Cut, Paste, Undo,
// Redo, New Window) are platform/ui's.
inline constexpr UINT kSnapNothingCommand = 22401;
inline constexpr UINT kSnapWholeCommand = 22402;
inline constexpr UINT kSnapHalfCommand = 22403;
inline constexpr UINT kSnapEighthCommand = 22404;
inline constexpr UINT kSnapEighthTripletCommand = 22405;
inline constexpr UINT kSnapQuarterCommand = 22406;
inline constexpr UINT kSnapSixteenthCommand = 22407;
inline constexpr UINT kSnapSixteenthTripletCommand = 22408;
inline constexpr UINT kSnap32ndCommand = 22409;
inline constexpr UINT kSnap32ndTripletCommand = 22410;
inline constexpr UINT kNewMidiViewCommand = 22411;
inline constexpr UINT kVelocityValueCommand = 22414;
inline constexpr UINT kVelocityPercentCommand = 22415;
inline constexpr UINT kTimeTicksCommand = 22416;
inline constexpr UINT kTimeMeasureCommand = 22417;
inline constexpr UINT kFileSettingsCommand = 22418;
inline constexpr UINT kMidiDevicesCommand = 22433;
inline constexpr UINT kMidiPasteSpecialCommand = 22457;
inline constexpr UINT kSelectCommand = 22458;
inline constexpr UINT kProgramChangeCommand = 22464;
inline constexpr UINT kVelocityDurationCommand = 22465;
inline constexpr UINT kDrumTrackPatternCommand = 22466;
inline constexpr UINT kInstrumentSettingsCommand = 22468;
inline constexpr UINT kMetronomeSettingsCommand = 22474;
inline constexpr UINT kShuttleCommand = 32924;
inline constexpr UINT kRefreshMidiCommand = 32937;
// Options > Keep Linked Notes: overlapping notes of a key stay as they are.
inline constexpr UINT kKeepLinkedNotesCommand = 57350;
// Window > Piano Roll, Event List, Overview, Karaoke View.
inline constexpr UINT kWindowPianoRollCommand = 33131;
inline constexpr UINT kWindowKaraokeCommand = 33134;

}  // namespace lyr
