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
