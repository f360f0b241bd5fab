#pragma once
// What the records of one chunk share while they are written: the file, the
// running status, the time of the last record, and the routes and
// transpositions of the tracks the records come from.
//
// A channel record is written on its track's route of its slot, and a note
// on that channel's transposition. Asking the sequencer hooks for them costs
// more than writing the record, so a chunk asks once per track and once per
// channel, the first time a record needs them, and keeps the answers for the
// rest of the chunk (nothing changes routes or channel entries meanwhile).

#include <array>
#include <bitset>
#include <cstdint>

namespace lyr {

class MidiChunkFile;

class MidiRecordWriter {
public:
    // `lastTime`: the tick the first record's delta counts from.
    explicit MidiRecordWriter(MidiChunkFile& file, std::int32_t lastTime = 0) : m_nLastTime(lastTime), m_file(file) {}
    MidiRecordWriter(const MidiRecordWriter&) = delete;
    MidiRecordWriter& operator=(const MidiRecordWriter&) = delete;

    MidiChunkFile& File() { return m_file; }

    // The route (port << 4 | channel) of a slot of the track with this index
    // byte, as CChannelEvent::GetPortChannel answers it; the slot itself in
    // no track and for a slot past 15.
    std::uint16_t Route(std::uint8_t track, std::uint8_t slot) {
        if (slot > 15) return slot & 0x0F;
        if (!m_resolvedTracks.test(track)) ResolveTrack(track);
        const std::uint16_t* routes = m_routes[track];
        return routes ? routes[slot] : slot;
    }
    // The semitones the score instrument of the route's MIDI channel
    // transposes notes by.
    int Transposition(std::uint16_t route) {
        const unsigned channel = route & 0x0Fu;
        if ((m_resolvedChannels >> channel & 1u) == 0) ResolveChannel(channel);
        return m_transpositions[channel];
    }

    std::uint8_t m_byRunningStatus = 0;  // 0: none yet
    std::int32_t m_nLastTime = 0;

private:
    void ResolveTrack(std::uint8_t track);
    void ResolveChannel(unsigned channel);

    MidiChunkFile& m_file;
    std::array<const std::uint16_t*, 256> m_routes{};
    std::bitset<256> m_resolvedTracks;
    std::array<std::int8_t, 16> m_transpositions{};
    std::uint32_t m_resolvedChannels = 0;
};

}  // namespace lyr
