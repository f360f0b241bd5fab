// Instrument and drum names of a track's channels: the channel's route picks
// the document's channel entry, whose instrument set (of the route's port)
// holds an instrument and a drum naming system and the port's drum channels.

#include <stdexcept>

#include "midi/sequencer/MidiSequencerHooks.h"
#include "midi/sequencer/MidiTrack.h"

namespace lyr {

// Resolves a channel to its instrument set, from which the other methods take a naming system or a
// name. A route holds the port above its low four bits and the MIDI channel in them, so 0x25 is
// port 2, channel 5. A set number past the port's count falls back to 0: entry 5 of 3 sets gives
// set 0. A negative number, or a port with no sets, throws, and a channel above 15 returns false.
bool CMidiTrack::InstrumentSetOf(std::uint8_t channel, MidiInstrumentSet& set) const {
    if (channel > 15) return false;
    MidiSequencerHooks& calls = MidiCalls();
    const std::uint16_t key = m_awRoutes[channel];
    const int port = key >> 4;
    const int count = calls.GetInstrumentSetCount(port);
    int number = calls.GetChannelEntry(key).instrumentSet;
    if (number >= count) number = 0;
    if (number < 0 || number >= count) throw std::invalid_argument("instrument set outside the port's sets");
    set = calls.GetInstrumentSet(port, number);
    return true;
}

// The drum mask is tested with the routed MIDI channel, not the track's own channel. A route
// ending in 9 tests bit 0x200.
int CMidiTrack::GetNameTable(std::uint8_t channel) const {
    MidiInstrumentSet set;
    if (!InstrumentSetOf(channel, set)) return -1;
    const int midiChannel = m_awRoutes[channel] & 0xF;
    return (set.drumChannels >> midiChannel & 1u) ? set.drumSystem : set.instrumentSystem;
}

int CMidiTrack::GetInstrumentNameTable(std::uint8_t channel) const {
    MidiInstrumentSet set;
    return InstrumentSetOf(channel, set) ? set.instrumentSystem : -1;
}

int CMidiTrack::GetDrumNameTable(std::uint8_t channel) const {
    MidiInstrumentSet set;
    return InstrumentSetOf(channel, set) ? set.drumSystem : -1;
}

int CMidiTrack::GetKeyNamingStyle(std::uint8_t channel) const {
    if (channel > 15) return 0;
    const MidiNamingSystem system = MidiCalls().GetNamingSystem(GetNameTable(channel));
    // One int carries two kinds of answer: the negated drum name base when the system has drum
    // names, otherwise its lastField unchanged.
    return system.drumNameCount != 0 ? -system.drumNameBase : system.lastField;
}

int CMidiTrack::NameOf(std::string& text, int capacity, std::uint8_t channel, int program, bool drums) const {
    MidiInstrumentSet set;
    // A channel above 15 leaves the text empty instead of keeping what the caller had in it.
    if (!InstrumentSetOf(channel, set)) {
        text.clear();
        return 0;
    }
    MidiSequencerHooks& calls = MidiCalls();
    // -1 asks for the program in the channel's document entry. GetDrumName comes through here as
    // well, so a key of -1 is replaced in the same way.
    if (program == -1) program = calls.GetChannelEntry(m_awRoutes[channel]).program;
    return calls.GetInstrumentNameText(text, capacity, drums ? set.drumSystem : set.instrumentSystem, program);
}

int CMidiTrack::GetProgramName(std::string& text, int capacity, std::uint8_t channel, int program) const {
    return NameOf(text, capacity, channel, program, false);
}

int CMidiTrack::GetDrumName(std::string& text, int capacity, std::uint8_t channel, int key) const {
    return NameOf(text, capacity, channel, key, true);
}

}  // namespace lyr
