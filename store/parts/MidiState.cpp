/*
 * Reads and writes the MIDI bookkeeping that lives inside a score's data block; nothing is cached
 * here. Use counts are reached through CountAt, one byte per port and channel pair. Solo is a
 * single stored pair: StoreSoloMark writes it, SoloMark decides whether it stands for a solo, and
 * the entry tests build on that answer. A voice's own mute is checked ahead of the solo.
 */
#include "store/parts/MidiState.h"

#include <cstring>

#include "store/blocks/BlockFields.h"
#include "store/blocks/BlockLayouts.h"
#include "store/parts/PartTables.h"
#include "store/parts/VoiceLayout.h"

namespace lyr::parts {

using namespace layout;

namespace {

constexpr std::size_t At(std::size_t field) { return data::kMidiState + field; }

// Counts lie port by port: with 16 channels, port 1 channel 2 is byte 18 of the table. Callers
// check IsCountedPair first.
std::size_t CountAt(int port, int channel) {
    return At(midistate::kUseCounts) + static_cast<std::size_t>(port * kMidiChannels + channel);
}

}  // namespace

OutputChannel Allocator(Bytes dataBytes) {
    return {fld::U8(dataBytes, At(midistate::kAllocPort)), fld::U8(dataBytes, At(midistate::kAllocChannel)),
            fld::I16(dataBytes, At(midistate::kAllocStep))};
}

void SetAllocator(Bytes dataBytes, OutputChannel at) {
    fld::SetU8(dataBytes, At(midistate::kAllocPort), static_cast<std::uint8_t>(at.port));
    fld::SetU8(dataBytes, At(midistate::kAllocChannel), static_cast<std::uint8_t>(at.channel));
    fld::SetI16(dataBytes, At(midistate::kAllocStep), static_cast<std::int16_t>(at.step));
}

int UseCount(Bytes dataBytes, int port, int channel) {
    return IsCountedPair(port, channel) ? fld::U8(dataBytes, CountAt(port, channel)) : 0;
}

void CountUse(Bytes dataBytes, int port, int channel, bool more) {
    if (!IsCountedPair(port, channel)) return;
    const int count = fld::U8(dataBytes, CountAt(port, channel));
    // Stopping at 255 keeps the byte from wrapping to 0, which would read as an unused pair.
    if (more && count < 255) fld::SetU8(dataBytes, CountAt(port, channel), static_cast<std::uint8_t>(count + 1));
    if (!more && count > 0) fld::SetU8(dataBytes, CountAt(port, channel), static_cast<std::uint8_t>(count - 1));
}

void ClearUseCounts(Bytes dataBytes) {
    // The memset below bypasses the fld accessors, so the block size has to be checked here.
    if (dataBytes.size() < data::kMidiState + data::kMidiStateSize) return;
    std::memset(dataBytes.data() + At(midistate::kUseCounts), 0, kMidiPorts * kMidiChannels);
}

bool SoloMark(Bytes dataBytes, int* port, int* channel) {
    if (dataBytes.size() < data::kMidiState + data::kMidiStateSize) return false;
    const int markPort = fld::U8(dataBytes, At(midistate::kSoloPort));
    const int markChannel = fld::U8(dataBytes, At(midistate::kSoloChannel));
    // A stored pair without a count slot means no solo, which is how ClearSolo's unassigned pair
    // is meant to read. The outputs are then left untouched.
    if (!IsCountedPair(markPort, markChannel)) return false;
    if (port) *port = markPort;
    if (channel) *channel = markChannel;
    return true;
}

void StoreSoloMark(Bytes dataBytes, int port, int channel) {
    fld::SetU8(dataBytes, At(midistate::kSoloPort), static_cast<std::uint8_t>(port));
    fld::SetU8(dataBytes, At(midistate::kSoloChannel), static_cast<std::uint8_t>(channel));
}

void ClearSolo(Bytes dataBytes) { StoreSoloMark(dataBytes, kUnassigned, kUnassigned); }

bool IsSoloPair(Bytes dataBytes, int port, int channel) {
    int markPort = 0;
    int markChannel = 0;
    return SoloMark(dataBytes, &markPort, &markChannel) && markPort == port && markChannel == channel;
}

bool EntryIsSolo(Bytes dataBytes, Bytes entry) {
    return HasPair(entry) && IsSoloPair(dataBytes, entry[voiceentry::kPort], entry[voiceentry::kChannel]);
}

bool EntryIsSilenced(Bytes dataBytes, Bytes entry) {
    if (entry.size() < voiceentry::kSize) return false;
    if (entry[voiceentry::kMute] != 0) return true;
    // While a solo is on, an entry without a pair is silenced too, because EntryIsSolo is false
    // for it.
    return SoloMark(dataBytes, nullptr, nullptr) && !EntryIsSolo(dataBytes, entry);
}

}  // namespace lyr::parts
