#pragma once
// The console's skin: the pictures its scroll bars draw (the skinned
// controls' own) and the device item that stands for every output.

#include "platform/ui/WinDefs.h"

namespace lyr {

inline constexpr UINT kConsoleScrollTrack = 20817;
inline constexpr UINT kConsoleScrollThumb = 20819;
inline constexpr int kConsoleAllDevices = 255;

}  // namespace lyr
