#pragma once
// MIDI ports and output devices: port n is the n-th enabled output device
// (the set bits of the 8-bit device mask, lowest first).

#include <cstdint>

namespace lyr {

inline constexpr int kNoMidiPort = 255;

// The device of a port; 255 for a port without one (and for 255, "none").
int MidiPortToDevice(std::uint8_t enabledDevices, int port);
// The port of a device; 255 for a device that is not enabled (and for 255).
int MidiDeviceToPort(std::uint8_t enabledDevices, int device);

}  // namespace lyr
