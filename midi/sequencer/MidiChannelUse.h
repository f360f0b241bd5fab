#pragma once
// Per-channel object counters of a track, and their song-wide twins: how many
// counted objects use each MIDI channel, how many of them were counted with
// the flag set, and a mask of the channels in use.

#include <array>
#include <cstdint>

namespace lyr {

struct MidiChannelUse {
    std::uint32_t m_nMask = 0;  // bit c set while m_anCounts[c] is not 0
    std::array<std::uint32_t, 16> m_anCounts{};
    std::array<std::uint32_t, 16> m_anFlagged{};

    // One more object of channel c (0 to 15); true when it is the channel's first.
    bool AddCount(int c);
    // One object less; false (nothing changed) when the count is already 0.
    bool DropCount(int c);
    void AddFlagged(int c);
    bool DropFlagged(int c);
    // Channel c alone (0 to 15), or every channel of the mask (16 and above);
    // with `all` clear the flagged objects are left out.
    std::int32_t Count(int c, bool all) const;
};

}  // namespace lyr
