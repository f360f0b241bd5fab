// Channel settings across the song: the program and controllers in force on
// a channel key of the document, and the slot a new recording takes.

#include <algorithm>
#include <array>

#include "midi/sequencer/MidiChannelEvent.h"
#include "midi/sequencer/MidiSequencerHooks.h"
#include "midi/sequencer/MidiSong.h"

namespace lyr {
namespace {

constexpr std::uint8_t kSongDrumChannel = 9;

// A key packs the port above a four-bit channel, so 0x23 is port 2, channel 3. The mask test comes
// first so that a route left in a slot not marked in use doesn't match.
bool RoutesTo(const CMidiTrack& track, int channel, std::uint16_t key) {
    return (track.m_channelUse.m_nMask >> channel & 1u) != 0 && track.m_awRoutes[static_cast<std::size_t>(channel)] == key;
}

}  // namespace

// Each track gives at most one candidate per slot routed to the key, and the latest of these wins.
// The comparison is strict, so on equal times the earlier track or slot is kept. Null means no
// slot gave a match.
CMidiEvent* CMidiSong::FindLatestController(std::uint8_t controller, std::uint16_t key, std::int32_t tick) const {
    CMidiEvent* latest = nullptr;
    for (const CMidiTrack* track : m_tracks) {
        if (!track) continue;
        for (std::uint8_t c = 0; c < 16; ++c) {
            if (!RoutesTo(*track, c, key)) continue;
            const CControlChangeEvent probe(c, controller, 0);
            CMidiEvent* found = track->EventAt(probe.FindSameSetting(*track, true, false, tick, kEndNode));
            if (found && (!latest || found->GetAbsTime() > latest->GetAbsTime())) latest = found;
        }
    }
    return latest;
}

// A program before the tick wins over one after it, however near the later one is. With programs
// at 0 and 960 and a tick of 480 the result is the one at 0; with only the one at 960, that one is
// returned.
CMidiEvent* CMidiSong::FindLatestProgram(std::uint16_t key, std::int32_t tick) const {
    CMidiEvent* before = nullptr;  // the latest at or before the tick
    CMidiEvent* after = nullptr;   // the earliest after it
    for (const CMidiTrack* track : m_tracks) {
        if (!track) continue;
        for (std::uint8_t c = 0; c < 16; ++c) {
            if (!RoutesTo(*track, c, key)) continue;
            const CProgramChangeEvent probe(c, 0);
            CMidiEvent* found = track->EventAt(probe.FindSameSetting(*track, true, false, tick, kEndNode));
            // The time is checked here, so a hit past the tick can't count as the program in force
            // and the second search runs instead.
            if (found && found->GetAbsTime() <= tick) {
                if (!before || found->GetAbsTime() > before->GetAbsTime()) before = found;
                continue;
            }
            found = track->EventAt(probe.FindSameSetting(*track, false, false, tick, kEndNode));
            if (found && (!after || found->GetAbsTime() < after->GetAbsTime())) after = found;
        }
    }
    return before ? before : after;
}

// Slots are chosen by their object count, not by the use mask that RoutesTo tests. The result is
// the length of the track list, null entries included, not the number of insertions.
std::int32_t CMidiSong::SendControllerToKey(std::uint16_t key, std::int32_t tick, std::uint8_t controller,
                                            std::uint8_t value) {
    for (CMidiTrack* track : m_tracks) {
        if (!track) continue;
        for (std::uint8_t c = 0; c < 16; ++c)
            if (track->CountChannelObjects(c, true) != 0 && track->m_awRoutes[c] == key)
                track->InsertControlChange(c, tick, controller, value);
    }
    return static_cast<std::int32_t>(m_tracks.size());
}

// Several slots may share the key, even within one track, and each one marked in use gets its own
// program change.
void CMidiSong::SetProgramForKey(std::uint16_t key, std::int32_t tick, std::uint8_t program) {
    for (CMidiTrack* track : m_tracks) {
        if (!track) continue;
        for (std::uint8_t c = 0; c < 16; ++c)
            if (RoutesTo(*track, c, key)) track->InsertProgramChange(c, tick, program);
    }
}

// Returns the slot counted from 1. It stays at the first slot if neither search finds an empty
// one.
int CMidiSong::AssignChannelSlot(int number, std::uint16_t key) {
    MidiSequencerHooks& calls = MidiCalls();
    const int colours = std::min(calls.ColorSlotCount(), 16);
    CMidiTrack* track = GetTrack(number);
    const int mode = calls.ColorMode();
    int slot = 0;
    // These modes look for an empty slot within the track; otherwise the search covers the whole
    // song and passes over the drum channel.
    if (track && key != 0 && (mode == 1 || mode == 2 || mode == 4 || mode == 5)) {
        const int slots = std::min(colours, track->GetVoiceSlotCount());
        for (int s = 0; s < slots; ++s) {
            if (track->CountChannelObjects(static_cast<std::uint8_t>(s), true) == 0) {
                slot = s;
                break;
            }
        }
    } else {
        for (int c = 0; c < colours; ++c) {
            if (c != kSongDrumChannel && m_channelUse.Count(c, false) == 0) {
                slot = c;
                break;
            }
        }
    }
    if (!track) return slot + 1;
    // The lower bound of 1 keeps the modulo from dividing by zero. With 8 voice slots, slot 12
    // wraps to 4.
    const int slotCount = std::clamp(track->GetVoiceSlotCount(), 1, 16);
    slot %= slotCount;
    const auto s = static_cast<std::uint8_t>(slot);
    // Emptiness is tested again because the wrap or the default of 0 can land on a slot that holds
    // objects, whose route must stay.
    if (key != 0 && (track->m_wFlags & CMidiTrack::kFromScore) == 0 && track->CountChannelObjects(s, true) == 0) {
        // 32 ports of 16 channels make 512 keys, so the list is never cut short.
        std::array<std::uint16_t, 512> free{};
        const std::int32_t count = FindFreeChannelKeys(free.data(), static_cast<std::int32_t>(free.size()));
        // Drum channel keys and those of disabled ports are never listed, so asking for one leaves
        // the route unchanged.
        if (std::find(free.begin(), free.begin() + count, key) != free.begin() + count) {
            track->m_awRoutes[s] = key;
            track->AllocateAllChannelKeys();
            calls.ConsoleRefresh(0, 13, 0, number, slot);
        }
    }
    return slot + 1;
}

}  // namespace lyr
