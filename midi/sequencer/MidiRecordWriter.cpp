/*
 * Fills the writer's caches from the sequencer hooks when a record first needs a track or channel.
 */
#include "midi/sequencer/MidiRecordWriter.h"

#include "midi/sequencer/MidiEvent.h"
#include "midi/sequencer/MidiSequencerHooks.h"
#include "midi/sequencer/MidiTrack.h"

namespace lyr {

void MidiRecordWriter::ResolveTrack(std::uint8_t track) {
    // The lookup of CMidiEvent::GetTrackObject.
    const CMidiTrack* owner = track == CMidiEvent::kNoTrack ? nullptr : MidiCalls().GetTrack(static_cast<std::int8_t>(track));
    // This points into the track's own array, so the track must outlive its use.
    m_routes[track] = owner ? owner->m_awRoutes.data() : nullptr;
    // Set even without a track, so the hooks are not asked again.
    m_resolvedTracks.set(track);
}

void MidiRecordWriter::ResolveChannel(unsigned channel) {
    m_transpositions[channel] =
        static_cast<std::int8_t>(MidiCalls().GetChannelEntry(static_cast<std::uint16_t>(channel)).scoreTranspose);
    m_resolvedChannels |= 1u << channel;
}

}  // namespace lyr
