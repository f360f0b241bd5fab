// Channel-use accounting of a track and of its song.
//
// The song's counters change only when the track's own counter changed, so a
// release that finds the track's counter at 0 cannot take a use that another
// track counted off the song.

#include "midi/sequencer/MidiSequencerHooks.h"
#include "midi/sequencer/MidiTrack.h"

namespace lyr {
namespace {

constexpr int kTransportChannelUsed = 15;
constexpr int kTransportChannelFree = 16;

// (track number as a 16-bit value) << 16 | channel.
std::int32_t TransportValue(std::int8_t number, int channel) {
    const std::uint32_t track = static_cast<std::uint16_t>(number);
    return static_cast<std::int32_t>(track << 16 | static_cast<std::uint32_t>(channel));
}

}  // namespace

void CMidiTrack::AddChannelUse(std::uint8_t channel, bool flag) {
    if (channel > 15) return;
    MidiSequencerHooks& calls = MidiCalls();
    const bool first = m_channelUse.m_anCounts[channel] == 0;
    if (first) calls.AllocateChannelKey(*this, channel);
    m_channelUse.AddCount(channel);
    if (first && !calls.NotificationsSuspended()) {
        calls.NotifyTransport(0, kTransportChannelUsed, TransportValue(m_nNumber, channel));
    }
    MidiChannelUse* song = calls.SongChannelUse();
    if (song) song->AddCount(channel);
    if (flag) {
        m_channelUse.AddFlagged(channel);
        if (song) song->AddFlagged(channel);
    }
}

void CMidiTrack::ReleaseChannelUse(std::uint8_t channel, bool flag) {
    if (channel > 15) return;
    MidiSequencerHooks& calls = MidiCalls();
    MidiChannelUse* song = calls.SongChannelUse();
    if (m_channelUse.DropCount(channel)) {
        if (m_channelUse.m_anCounts[channel] == 0 && !calls.NotificationsSuspended()) {
            calls.NotifyTransport(0, kTransportChannelFree, TransportValue(m_nNumber, channel));
        }
        if (song) song->DropCount(channel);
    }
    if (flag && m_channelUse.DropFlagged(channel) && song) song->DropFlagged(channel);
}

std::int32_t CMidiTrack::CountChannelObjects(std::uint8_t channel, bool all) const {
    return m_channelUse.Count(channel, all);
}

}  // namespace lyr
