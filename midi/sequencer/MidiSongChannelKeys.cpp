// Channel keys of the document's output ports that no track of the song uses.

#include <algorithm>
#include <array>
#include <bitset>

#include "midi/sequencer/MidiSequencerHooks.h"
#include "midi/sequencer/MidiSong.h"

namespace lyr {

namespace {
constexpr int kPorts = 32;
constexpr int kDrumChannel = 9;
}  // namespace

std::int32_t CMidiSong::FindFreeChannelKeys(std::uint16_t* keys, std::int32_t capacity) const {
    // used[p] bit c: channel c of port p is taken.
    std::array<std::bitset<16>, kPorts> used{};
    for (auto& port : used) port.set(kDrumChannel);

    for (const CMidiTrack* track : m_tracks) {
        if (!track) continue;
        const bool fromScore = (track->m_wFlags & CMidiTrack::kFromScore) != 0;
        const int slots = std::min(track->GetVoiceSlotCount(), static_cast<int>(track->m_awRoutes.size()));
        for (int j = 0; j < slots; ++j) {
            // A score-rendered track holds its channels even while they are empty.
            if (!fromScore && track->CountChannelObjects(static_cast<std::uint8_t>(j), false) == 0) continue;
            const std::uint16_t route = track->m_awRoutes[static_cast<std::size_t>(j)];
            const int port = route >> 4 & 0x7F;
            if (port < kPorts) used[static_cast<std::size_t>(port)].set(route & 0x0F);
        }
    }

    const std::uint32_t enabled = MidiCalls().OutputDeviceMask();
    std::int32_t written = 0;
    for (int port = 0; port < kPorts; ++port) {
        if ((enabled >> port & 1u) == 0) continue;
        for (int channel = 0; channel < 16; ++channel) {
            if (written >= capacity) return written;
            if (used[static_cast<std::size_t>(port)].test(static_cast<std::size_t>(channel))) continue;
            keys[written++] = static_cast<std::uint16_t>(channel | port << 4);
        }
    }
    return written;
}

}  // namespace lyr
