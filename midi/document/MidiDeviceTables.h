#pragma once
// The MIDI device tables every MIDI document and MIDI thru see: the inputs
// (at most 32) and the output slots (at most 32, slot 0 the built-in
// synthesizer, then the real-time module's outputs), and the enabled inputs
// and outputs (bit n: device n) from the profile.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace lyr {

struct MidiDeviceTables {
    static constexpr std::size_t kMaxDevices = 32;

    std::vector<std::string> inputs;
    std::vector<std::string> outputs;  // slot 0: the built-in synthesizer
    std::uint8_t inputMask = 1;
    std::uint8_t outputMask = 1;
    // Two bytes of each output slot's settings (80 when made); the larger
    // goes to a linked score as its device byte.
    std::array<std::array<std::uint8_t, 2>, kMaxDevices> outputDeviceBytes = [] {
        std::array<std::array<std::uint8_t, 2>, kMaxDevices> bytes{};
        for (auto& slot : bytes) slot = {80, 80};
        return bytes;
    }();
};

// Fills the tables from the devices and the "Midi Devs" profile keys.
void LoadMidiDeviceTables();
const MidiDeviceTables& GetMidiDeviceTables();
MidiDeviceTables& MutableMidiDeviceTables();

}  // namespace lyr
