#pragma once
// The timer module's notifications, handed by the main frame to the current
// MIDI document: WM_USER+262 position, +263 (score following first) and
// +264 event taken (refill),
// +265 input, +266 play cursor, +267 tempo or meter, +268 to +270 program,
// volume and pan played, +272 the console's channel key.

#include <cstdint>

namespace lyr {

inline constexpr std::uint32_t kFirstTimerMessage = 0x0400 + 262;
inline constexpr std::uint32_t kLastTimerMessage = 0x0400 + 272;

// Runs the notification on the current MIDI document; false when there is
// none or the message is not one of the module's.
bool HandleMidiTimerMessage(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam);

}  // namespace lyr
