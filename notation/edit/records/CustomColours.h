#pragma once
// The process-wide row of custom colours the colour dialog offers: 16 slots
// (0x00BBGGRR, 0xFFFFFFFF a free slot), seven pale colours at start. The
// dialog remembers in it the colour it opens with and the colour the user
// confirms, so recent colours come back next time. It lives as long as the
// process and is not written to the settings.

#include <array>
#include <cstdint>

namespace lyr {

inline constexpr int kCustomColourSlots = 16;
inline constexpr std::uint32_t kFreeColourSlot = 0xFFFFFFFF;
using CustomColourTable = std::array<std::uint32_t, kCustomColourSlots>;

// The table itself (the colour picker may change its slots).
CustomColourTable& CustomColours();
// The contents at start.
CustomColourTable StartCustomColours();

// 1 when the colour is in the table already (nothing changes); else 0, the
// colour put into the first free slot, or over slot 0 when none is free.
int RememberCustomColour(std::uint32_t colour);

}  // namespace lyr
