#pragma once
// The outputs the program plays to: slot 0 the General MIDI synthesizer,
// then one slot per ALSA sequencer port. A port that cannot play gets a null
// output, and start-up goes on. The synthesizer opens in the background
// (DeferredOutput); when it cannot, its slot plays nothing.

#include <memory>
#include <string>
#include <vector>

namespace lyr {

class MidiOutput;

std::vector<std::shared_ptr<MidiOutput>> OpenDefaultOutputs();
// The names of the output slots, in mask order, as the device lists show them.
std::vector<std::string> OutputDeviceNames();
std::vector<std::string> InputDeviceNames();

}  // namespace lyr
