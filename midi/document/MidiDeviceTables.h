#pragma once
// The MIDI device tables every MIDI document and MIDI thru see: the inputs
// (at most 32) and the output slots (at most 32, slot 0 the built-in
// synthesizer, then the real-time module's outputs), and the enabled inputs
// and outputs (bit n: device n) from the profile.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "midi/sequencer/InstrumentNames.h"

namespace lyr {

struct MidiDeviceTables {
    static constexpr std::size_t kMaxDevices = 32;

    std::vector<std::string> inputs;
    std::vector<std::string> outputs;  // slot 0: the built-in synthesizer
    std::uint8_t inputMask = 1;
    std::uint8_t outputMask = 1;
    // The instrument settings of each output slot (kept when the tables are
    // loaded again).
    std::vector<CMidiOutDeviceSettings> outputSettings;

    // The settings of a slot; a slot outside the table reads slot 0.
    const CMidiOutDeviceSettings& SlotSettings(int slot) const;
};

// Fills the tables from the devices and the "Midi Devs" profile keys.
void LoadMidiDeviceTables();
// Sends every enabled output's kept volumes (its left and right bytes, and
// the larger as its general volume) to the timer module, so that the
// outputs play at the volume the console shows before it is ever moved.
void SendOutputVolumes();
const MidiDeviceTables& GetMidiDeviceTables();
MidiDeviceTables& MutableMidiDeviceTables();

}  // namespace lyr
