/*
 * Converts between ports and devices by counting set mask bits.
 */
#include "midi/sequencer/MidiPortMapping.h"

#include <bit>

namespace lyr {

int MidiPortToDevice(std::uint8_t enabledDevices, int port) {
    if (port < 0 || port >= std::popcount(enabledDevices)) return kNoMidiPort;
    int seen = 0;
    for (int device = 0; device < 8; ++device) {
        if ((enabledDevices >> device & 1) == 0) continue;
        // With mask 0b1101, port 1 is device 2.
        if (seen++ == port) return device;
    }
    return kNoMidiPort;
}

int MidiDeviceToPort(std::uint8_t enabledDevices, int device) {
    if (device < 0 || device >= 8 || (enabledDevices >> device & 1) == 0) return kNoMidiPort;
    // Counts the enabled devices below this one: for device 3 in 0b1101, two, so port 2.
    return std::popcount(static_cast<std::uint8_t>(enabledDevices & ((1u << device) - 1)));
}

}  // namespace lyr
