/*
 * Stores volumes and a transposition in the linked document and sends the same values to the timer
 * as packed 32-bit words, so that the two agree.
 */
#include "midi/playback/link/MidiPortSetup.h"

#include "midi/playback/link/LinkedMidiDoc.h"
#include "midi/playback/link/MidiLinkTable.h"
#include "midi/sequencer/ChannelWords.h"
#include "platform/midi/TimerEntries.h"
#include "platform/midi/TimerEvent.h"

namespace lyr {
namespace {

// The command fills the top 8 bits, the key bits 12 to 23 and the value the low 8: command 0x83,
// key 2 and value 100 give 0x83002064.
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
    // `next` advances only for enabled devices: with device bits 0x05 and volumes 80 and 60,
    // device 0 takes 80 and device 2 takes 60.
    for (std::uint32_t device = 0; device < 8 && next < volumes.size(); ++device) {
        if ((devices >> device & 1) == 0) continue;
        const std::uint8_t volume = volumes[next++];
        doc->SetDeviceVolume(static_cast<int>(device), volume);
        for (std::uint32_t command : {timer_word::kLeftVolume, timer_word::kRightVolume, timer_word::kGeneralVolume})
            MidiMessage(Word(command, device, volume), 0);
    }
    doc->SetGeneralTransposition(transposition);
    MidiMessage(ChannelTransposeWord(timer_word::kEveryChannel, transposition), 0);
    return 1;
}

}  // namespace lyr
