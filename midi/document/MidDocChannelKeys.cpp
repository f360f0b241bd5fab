// A track slot's channel key when the slot is first used: moved off the
// keys other tracks play on, and its channel entry primed from the track's
// previous slot (or the previous track) so that it sounds the same. The
// tracks of a score's rendering keep the channels the score gives them.

#include <algorithm>

#include "midi/sequencer/ChannelWords.h"
#include "midi/document/MidDoc.h"

namespace lyr {
namespace {

constexpr std::uint8_t kKeyProgramHeld = 1;
constexpr std::uint8_t kKeyVolumeHeld = 2;
constexpr std::uint8_t kKeyPanHeld = 4;

bool KeyUsedElsewhere(const std::vector<CMidiTrack*>& tracks, const CMidiTrack& self, int selfSlot, int key) {
    for (const CMidiTrack* track : tracks) {
        if (!track) continue;
        for (int slot = 0; slot < 16; ++slot) {
            if (track == &self && slot == selfSlot) continue;
            if (track->m_channelUse.m_anCounts[static_cast<std::size_t>(slot)] != 0 &&
                track->m_awRoutes[static_cast<std::size_t>(slot)] == key)
                return true;
        }
    }
    return false;
}

// The highest used slot of the track; -1 when none is used.
int HighestUsedSlot(const CMidiTrack& track) {
    for (int slot = 15; slot >= 0; --slot)
        if (track.m_channelUse.m_anCounts[static_cast<std::size_t>(slot)] != 0) return slot;
    return -1;
}

}  // namespace

void CMidDoc::AllocateChannelKey(CMidiTrack& track, int slot) {
    if (slot < 0 || slot > 15) return;
    // A score's rendering routes its voices where the score says: two
    // staves of one instrument share their channel.
    if (m_bLinked) return;
    // A track being read from a file is not in the song yet: its channels
    // stay as the file has them (two drum tracks both play on channel 10).
    const bool inSong = track.m_nNumber >= 0 ? m_Song.GetTrack(track.m_nNumber) == &track
                                             : std::find(m_Song.m_specialTracks.begin(), m_Song.m_specialTracks.end(), &track) !=
                                                   m_Song.m_specialTracks.end();
    if (!inSong) return;
    int key = track.m_awRoutes[static_cast<std::size_t>(slot)];
    if (key == 255 || key >= kChannelKeys) return;
    while ((KeyUsedElsewhere(m_Song.m_tracks, track, slot, key) || KeyUsedElsewhere(m_Song.m_specialTracks, track, slot, key)) &&
           (key & 15) != 15)
        ++key;
    track.m_awRoutes[static_cast<std::size_t>(slot)] = static_cast<std::uint16_t>(key);
    MidiChannelEntry& entry = m_Channels[static_cast<std::size_t>(key)];
    if (entry.program != 255) return;

    int sourceKey = -1;
    for (int lower = slot - 1; lower >= 0 && sourceKey < 0; --lower)
        if (track.m_channelUse.m_anCounts[static_cast<std::size_t>(lower)] != 0) sourceKey = track.m_awRoutes[static_cast<std::size_t>(lower)];
    if (sourceKey < 0 && track.m_nNumber > 0) {
        const CMidiTrack* previous = m_Song.GetTrack(track.m_nNumber - 1);
        const int used = previous ? HighestUsedSlot(*previous) : -1;
        if (used >= 0) sourceKey = previous->m_awRoutes[static_cast<std::size_t>(used)];
    }
    if (sourceKey < 0 || sourceKey >= kChannelKeys || sourceKey == key) return;
    const MidiChannelEntry& source = m_Channels[static_cast<std::size_t>(sourceKey)];
    if (source.program == 255) return;

    entry.program = source.program;
    entry.heldFlags |= kKeyProgramHeld;
    TimerMidiMessage(ChannelKeyWord(key, 0xC0, static_cast<std::uint32_t>(entry.program), 0), 0);
    if (source.volume != entry.volume) {
        entry.volume = source.volume;
        entry.heldFlags |= kKeyVolumeHeld;
        TimerMidiMessage(ChannelKeyWord(key, 0xB0, 7, static_cast<std::uint32_t>(entry.volume)), 0);
    }
    if (source.pan != entry.pan) {
        entry.pan = source.pan;
        entry.heldFlags |= kKeyPanHeld;
        TimerMidiMessage(ChannelKeyWord(key, 0xB0, 10, static_cast<std::uint32_t>(entry.pan)), 0);
    }
    TimerMidiMessage(ChannelFlagsWord(key, entry.heldFlags), 0);
}

}  // namespace lyr
