#include "midi/playback/link/MidiPortSetup.h"

#include "midi/playback/link/LinkedMidiDoc.h"
#include "midi/playback/link/MidiLinkTable.h"
#include "platform/midi/TimerEntries.h"

namespace lyr {
namespace {

constexpr std::uint32_t kLeftVolume = 0x83;
constexpr std::uint32_t kRightVolume = 0x84;
constexpr std::uint32_t kGeneralVolume = 0x85;
constexpr std::uint32_t kTransposition = 0x82;
constexpr std::uint32_t kEveryChannel = 0xFFF;

std::uint32_t Word(std::uint32_t command, std::uint32_t key, std::uint8_t value) {
    return command << 24 | (key & 0xFFF) << 12 | value;
}

}  // namespace

int MidiLink_SendPortSetup(ScoreHeader header, ScoreData data, std::span<const std::uint8_t> volumes,
                           std::int8_t transposition) {
    LinkedMidiDoc* doc = MidiLink_FindOrCreate(header, data);
    if (!doc) return 0;
    const std::uint32_t devices = doc->OutputDevices() & 0xFF;
    std::size_t next = 0;
    for (std::uint32_t device = 0; device < 8 && next < volumes.size(); ++device) {
        if ((devices >> device & 1) == 0) continue;
        const std::uint8_t volume = volumes[next++];
        doc->SetDeviceVolume(static_cast<int>(device), volume);
        for (std::uint32_t command : {kLeftVolume, kRightVolume, kGeneralVolume})
            MidiMessage(Word(command, device, volume), 0);
    }
    doc->SetGeneralTransposition(transposition);
    MidiMessage(Word(kTransposition, kEveryChannel, static_cast<std::uint8_t>(transposition)), 0);
    return 1;
}

}  // namespace lyr
